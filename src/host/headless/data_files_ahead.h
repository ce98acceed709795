#pragma once
// The game's files read ahead, once, before the run, where a build's file calls are dear: the
// DOS then serves its opens and reads of them from memory (as it does a recording's files)
// instead of going to the folder at each one. What is found is what the folders held at the
// start: a name the writable folder holds, or that stands in front already, is left to the
// folders, and so is anything but a plain file of modest size. Only the build for node does
// this (every file call there is a trip out of the WebAssembly into JavaScript); the native
// zarn-sim reads the folders as it goes.
#include "machine/folder_map.h"

void holdDataFilesAhead(FolderMap& folders);
