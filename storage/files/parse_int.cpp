/*
 * Parses a typed number strictly. Leading white space is removed from the buffer in place, then an
 * optional sign, at least one digit and only trailing white space are accepted. The buffer is cut
 * after the digits, and the value must fit the 32-bit range, or maximum + 1 is returned. The
 * CString overload lends its buffer to the char* version.
 */
#include "storage/files/parse_int.h"

#include <cstring>

namespace {

bool IsSpace(char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r'; }
bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

constexpr int64_t kLongMin = INT32_MIN;  // the range of "%ld" in this 32-bit build
constexpr int64_t kLongMax = INT32_MAX;

}  // namespace

int64_t ParseStrictInt(char* text, int32_t maximum) {
    // This is computed in 64 bits, so a maximum of INT32_MAX gives 2147483648 without overflow.
    const int64_t rejected = static_cast<int64_t>(maximum) + 1;
    if (!text) return rejected;

    size_t lead = 0;
    while (IsSpace(text[lead])) ++lead;
    std::memmove(text, text + lead, std::strlen(text + lead) + 1);

    char* p = text;
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    char* const digits = p;
    while (IsDigit(*p)) ++p;
    char* const digitsEnd = p;
    if (digitsEnd == digits) return rejected;
    while (IsSpace(*p)) ++p;
    if (*p != '\0') return rejected;
    *digitsEnd = '\0';

    int64_t magnitude = 0;
    for (const char* d = digits; *d; ++d) {
        magnitude = magnitude * 10 + (*d - '0');
        // The check stops a long run of digits before int64_t could overflow; "-2147483648" passes
        // here as 2147483648 and is then in range.
        if (magnitude > kLongMax + 1) return rejected;  // past the range whatever the sign
    }
    const int64_t value = negative ? -magnitude : magnitude;
    return (value < kLongMin || value > kLongMax) ? rejected : value;
}

int64_t ParseStrictInt(CString& text, int32_t maximum) {
    char* buffer = text.GetBuffer(text.GetLength());
    const int64_t value = ParseStrictInt(buffer, maximum);
    text.ReleaseBuffer();
    return value;
}
