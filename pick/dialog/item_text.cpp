#include "pick/dialog/item_text.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

namespace {

const char* OrEmpty(const char* text) { return text ? text : ""; }

// Position of the first ch in text, stepping over double-byte characters; -1 when none.
int FindChar(const char* text, int length, char ch) {
    for (int i = 0; i < length; ++i) {
        if (text[i] == ch) return i;
        if (IsDBCSLeadByte(static_cast<BYTE>(text[i])) && i + 1 < length) ++i;
    }
    return -1;
}

}  // namespace

void FormatItemText(CString& out, const char* first, const char* second) {
    out.Format("%s  :  %s", OrEmpty(first), OrEmpty(second));
}

void SplitItemText(const char* text, CString& first, CString& second) {
    first.Empty();
    second.Empty();
    if (!text) return;
    const int length = static_cast<int>(std::strlen(text));
    const int colon = FindChar(text, length, ':');
    if (colon < 2) {
        second = text;
        return;
    }
    int separator = colon;
    // A colon with two blanks on each side is the separator itself; only another colon (a
    // time's, inside a data-set span) hands over to the one behind the closing brace. A name
    // whose brace happens to lie six places after the separator is split at the separator.
    const bool joined = colon + 2 < length && text[colon - 2] == ' ' && text[colon - 1] == ' ' &&
                        text[colon + 1] == ' ' && text[colon + 2] == ' ';
    const int brace = FindChar(text, length, '}');
    if (!joined && brace >= 0 && brace == colon + 6) separator = brace + 3;
    const int firstEnd = std::clamp(separator - 2, 0, length);
    const int secondStart = std::clamp(separator + 3, 0, length);
    first = CString(text, firstEnd);
    second = CString(text + secondStart);
}
