/*
 * Makes owned heap copies of texts and counts the fields of a text split by a separator.
 */
#include "storage/files/text_helpers.h"

#include <mbstring.h>

#include <cstring>

char* DupString(const char* text) {
    if (!text) return nullptr;
    // The size includes the terminator, which is copied with the rest.
    const size_t size = std::strlen(text) + 1;
    char* copy = new char[size];
    std::memcpy(copy, text, size);
    return copy;
}

int CDelimitedText::CountFields(char separator) const {
    const auto* text = reinterpret_cast<const unsigned char*>(text_.GetString());
    const int length = text_.GetLength();
    int count = 0;
    int position = 0;
    if (separator == '\0') return 1;  // the terminator is no separator
    for (;;) {
        ++count;
        // Each search starts one past the last find, so a separator at index 0 is never counted.
        if (position + 1 >= length) break;
        const unsigned char* found = _mbschr(text + position + 1, static_cast<unsigned char>(separator));
        if (!found) break;
        position = static_cast<int>(found - text);
    }
    return count;
}
