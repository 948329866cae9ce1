// Two small text helpers: DupString makes a heap copy of a text that the receiver owns, and
// CDelimitedText counts the fields of a text split by a separator character.
#pragma once

#include "classlib/cstring.h"

// Null for null; otherwise a new copy (a one-byte empty text for an empty one). The receiver
// frees it with delete[].
char* DupString(const char* text);

class CDelimitedText {
public:
    explicit CDelimitedText(const CString& text) : text_(text) {}
    virtual ~CDelimitedText() = default;

    // 1 plus the number of separators found after the first character ("a,b" and ",a,b" both
    // give 2; a text without a separator, or an empty one, gives 1). The search is
    // multibyte-aware.
    int CountFields(char separator) const;

private:
    CString text_;
};
