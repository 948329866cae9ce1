// OutTextBuffer: a text buffer of fixed size that a sibling library writes into. It starts
// zeroed, Terminate puts a terminator into its last byte whatever the callee wrote, and Text
// reads it only up to the first terminator, so a callee that fills it to the end cannot make a
// reader run past it.
#pragma once

#include <cstring>

#include "classlib/cstring.h"

template <int N>
class OutTextBuffer {
public:
    static_assert(N > 0);
    static constexpr int kSize = N;

    char* data() { return bytes_; }
    void Terminate() { bytes_[N - 1] = '\0'; }
    CString Text() const {
        const void* end = std::memchr(bytes_, 0, N);
        const int length = end ? static_cast<int>(static_cast<const char*>(end) - bytes_) : N;
        return CString(bytes_, length);
    }

private:
    char bytes_[N] = {};
};
