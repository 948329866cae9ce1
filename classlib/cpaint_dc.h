// CPaintDC: the device context of a WM_PAINT handler (BeginPaint on construction, EndPaint
// with the object).
#pragma once

#include "classlib/cdc.h"

class CWnd;

class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* window);
    ~CPaintDC() override;

    PAINTSTRUCT m_ps{};

private:
    HWND window_;
};
