// FormatText and FormatWord: printf-style formatting for formats that come from outside the
// program, above all word texts. A format is formatted only when its conversions take exactly
// the arguments given; otherwise it is shown as it stands with the arguments after it, so a
// damaged or foreign word can never read an argument that was not passed. Results are bounded.
//
// The rule. A conversion is '%', flags from "-+ #0", a width (digits or '*'), a precision ('.'
// and digits or '*'; '.' alone is 0), a length (hh, h, l, ll, I64) and one of these:
//
//   conversion       length            argument
//   d i u x X o      none, h, hh, l    Int: any integral type of up to 32 bits, signed or not
//   d i u x X o      ll, I64           Int64: any 64-bit integral type
//   c                none              Int
//   s                none              Text: const char*, CString or std::string; null shows "(null)"
//   f e E g G        none, l           Double: double or float
//   p                none              Pointer: any other object pointer
//   '*' (width or precision)           Int, taken before the conversion's own argument
//   %%                                 none
//
// Anything else is a mismatch: another conversion character (%n is never supported), another
// length, a length where the table allows none, '%' at the end of the format, an argument of
// another kind, or a number of arguments other than the conversions take.
//
// When all conversions match, each is formatted as printf formats it (h and hh first cut the
// value to short or char); a negative '*' width left-justifies, a negative '*' precision counts
// as none. On a mismatch the result is the format as it stands followed, for each argument, by
// one space and the argument's plain text: integers in decimal (unsigned ones as unsigned),
// doubles as "%g", texts as they are ("(null)" for null), pointers as "%p". Either way the
// result is cut after maxLength characters.
#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <type_traits>

#include "classlib/cstring.h"

inline constexpr int kFormatTextLimit = 1024;

// One argument of FormatText: its kind and value. Built implicitly from the argument.
class FormatArg {
public:
    enum class Kind { Int, Int64, Double, Text, Pointer };

    template <std::integral T>
    requires(sizeof(T) <= 4) FormatArg(T value)
        : kind_(Kind::Int),
          unsigned_(std::is_unsigned_v<T>),
          integer_(std::is_unsigned_v<T> ? int64_t{static_cast<uint32_t>(value)}
                                         : int64_t{static_cast<int32_t>(value)}) {}
    template <std::integral T>
    requires(sizeof(T) == 8) FormatArg(T value)
        : kind_(Kind::Int64), unsigned_(std::is_unsigned_v<T>), integer_(static_cast<int64_t>(value)) {}
    template <std::floating_point T>
    FormatArg(T value) : kind_(Kind::Double), double_(static_cast<double>(value)) {}
    FormatArg(const char* text) : kind_(Kind::Text), text_(text) {}
    FormatArg(const CString& text) : kind_(Kind::Text), text_(text.GetString()) {}
    FormatArg(const std::string& text) : kind_(Kind::Text), text_(text.c_str()) {}
    FormatArg(const void* pointer) : kind_(Kind::Pointer), pointer_(pointer) {}

    Kind kind() const { return kind_; }
    bool IsUnsigned() const { return unsigned_; }
    // The integer as the 32- or 64-bit value it was given as, read signed or unsigned.
    int32_t AsInt32() const { return static_cast<int32_t>(integer_); }
    uint32_t AsUInt32() const { return static_cast<uint32_t>(integer_); }
    int64_t AsInt64() const { return integer_; }
    uint64_t AsUInt64() const { return static_cast<uint64_t>(integer_); }
    double AsDouble() const { return double_; }
    const char* AsText() const { return text_; }
    const void* AsPointer() const { return pointer_; }

private:
    Kind kind_;
    bool unsigned_ = false;
    int64_t integer_ = 0;
    double double_ = 0;
    const char* text_ = nullptr;
    const void* pointer_ = nullptr;
};

// Formats by the rule above; a null format counts as an empty one. The result holds at most
// maxLength characters (a negative bound counts as 0).
CString FormatText(const char* format, std::span<const FormatArg> args, int maxLength = kFormatTextLimit);
inline CString FormatText(const char* format, std::initializer_list<FormatArg> args, int maxLength = kFormatTextLimit) {
    return FormatText(format, std::span<const FormatArg>(args.begin(), args.size()), maxLength);
}

// FormatText with the arguments written out, bounded by kFormatTextLimit:
// FormatWord(GetWord(735), name, count).
template <typename... Args>
CString FormatWord(const char* format, const Args&... args) {
    return FormatText(format, {FormatArg(args)...});
}
