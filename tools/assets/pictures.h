#pragma once
// The game's seven screens, painted in full colour; main.cpp turns them into palette pictures.
#include "canvas.h"

Canvas paintBoard();         // picture 1
Canvas paintPassage();       // picture 2
Canvas paintResultPanels();  // picture 3
Canvas paintIntro();         // picture 4
Canvas paintTitle();         // picture 5
Canvas paintSetup();         // picture 6
Canvas paintSaved();         // picture 7
