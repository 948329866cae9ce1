// CControlAnchor: keeps a child control in place when the window it lies in is resized. It
// remembers the layout of the moment it is made (the control's window rectangle and the
// window's client area, on the screen) and places the control from that memory at every
// resize, by a horizontal and a vertical mode, so repeated resizing never adds up rounding.
#pragma once

#include "classlib/crect.h"

class CWnd;

class CControlAnchor {
public:
    // Horizontal modes: 0 place and width scale, 1 left edge fixed and right edge scales,
    // 2 left edge scales and the right edge keeps its distance to the right, 3 stretches with
    // the width, 4 stays, 5 (and any other value) keeps its width and follows the right edge.
    // Vertical modes: 3 stretches with the height, 4 stays, 1 top fixed and bottom scales,
    // 2 top scales and the bottom keeps its distance, 0 (and any other value) keeps its height
    // and follows the bottom edge.
    CControlAnchor(CWnd* control, CWnd* window, int horizontalMode, int verticalMode);
    virtual ~CControlAnchor() = default;
    CControlAnchor(const CControlAnchor&) = delete;
    CControlAnchor& operator=(const CControlAnchor&) = delete;

    // Remembers the control's window rectangle and the window's client area as they are now.
    void Remember();
    // Places the control for the window's current client size (control and window replace
    // the ones kept); the extras widen and heighten it. At the remembered size the control
    // goes back exactly where it was, whatever the modes.
    void Reposition(CWnd* control, CWnd* window, int extraHeight = 0, int extraWidth = 0);

    // The rectangle the control gets for a client size of width x height, relative to the
    // window's client area (without extras).
    CRect PlaceFor(int width, int height) const;

private:
    CWnd* control_;
    CWnd* window_;
    CRect controlRect_;  // screen
    CRect windowRect_;   // the window's client area on the screen
    int horizontalMode_;
    int verticalMode_;
};
