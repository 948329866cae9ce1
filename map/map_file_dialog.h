// The map file dialog: the file-open dialog in which a linked map (or a picture to make a map
// of) is chosen, starting in the maps folder.
#pragma once

#include "classlib/cstring.h"

class CWnd;

// True with the chosen path when the user pressed OK and the maps folder holds (or now holds)
// the map file of the chosen name.
bool ChooseMapFile(CWnd* parent, const char* mapsFolder, CString& chosen);
