#include "host/headless/data_files_ahead.h"

// Native file calls are cheap: the DOS reads the folders as it goes.
void holdDataFilesAhead(FolderMap&) {}
