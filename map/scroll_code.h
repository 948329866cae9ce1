// HandleScrollCode: carries out a scroll bar command (line, page, thumb, top, bottom) on a
// window's own scroll bar; shared by the map window and the hover tip.
#pragma once

#include <windows.h>

class CWnd;

// Sets the bar's new position with redraw; the thumb position comes from the bar itself
// (SIF_TRACKPOS), since the message's 16 bits cannot carry positions past 65535. True when
// the position changed.
bool HandleScrollCode(CWnd* window, int bar, UINT code);
