// CWindowDC: a device context of a whole window (frame included), released with the object.
#pragma once

#include "classlib/cdc.h"

class CWnd;

class CWindowDC : public CDC {
public:
    explicit CWindowDC(CWnd* window);  // null: the screen
    ~CWindowDC() override;

private:
    HWND window_;
};
