// Icons and bitmaps from the resource module (GetResourceHandle()).
#pragma once

#include <windows.h>

// The icon resource with this id at the given size (0: the system's large-icon size); null when
// there is none. A sized icon is the caller's to destroy (DestroyIcon).
HICON LoadResourceIcon(UINT id, int size = 0);
// The bitmap resource with this id, or null; the caller deletes it.
HBITMAP LoadResourceBitmap(UINT id);
