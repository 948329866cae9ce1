// CMemoryDC: an off-screen device context that is deleted with the object (the tip window and
// the map draw into one and copy the result to the screen in one operation).
#pragma once

#include "classlib/cdc.h"

class CMemoryDC : public CDC {
public:
    // Compatible with the given device context (the screen's when null).
    explicit CMemoryDC(const CDC* like = nullptr) { CreateCompatibleDC(like); }
    ~CMemoryDC() override { DeleteDC(); }
};
