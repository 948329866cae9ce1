// CClientDC: a device context of a window's client area, released with the object; CWindowDC
// covers the whole window.
#pragma once

#include "classlib/cdc.h"

class CWnd;

class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* window);  // null: the screen
    ~CClientDC() override;

private:
    HWND window_;
};
