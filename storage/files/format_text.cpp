/*
 * Formats a printf-style format only when every conversion takes exactly one argument of the kind
 * it needs, and otherwise falls back to the raw format followed by each argument's plain text.
 * Formatter walks the format from left to right. Parse reads the flags, width, precision and
 * length of one conversion, and Render takes the matching argument and appends snprintf's output
 * for a rebuilt spec. All output goes to one BoundedText, which cuts every append at the limit, so
 * once it is full the remaining conversions still take and check their arguments but add nothing.
 * FormatText tries the Formatter first and builds the fallback only when Run returns nothing.
 */
#include "storage/files/format_text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

namespace {

// Widths and precisions beyond these cannot change the first maxLength characters (a number's
// own text is at most about 1400 characters: a double's 309 integer digits and its exact binary
// fraction of at most 1074 digits), so they are cut to keep every piece small.
constexpr int64_t kNumberSlack = 1500;

// A text being built, cut after its limit.
class BoundedText {
public:
    explicit BoundedText(size_t limit) : limit_(limit) {}

    bool Full() const { return text_.size() >= limit_; }
    // Append and AppendRepeated never let the text grow past limit_, so this subtraction cannot
    // wrap.
    size_t Room() const { return limit_ - text_.size(); }
    void Append(std::string_view piece) { text_.append(piece.substr(0, std::min(piece.size(), Room()))); }
    void AppendRepeated(size_t count, char ch) { text_.append(std::min(count, Room()), ch); }
    std::string Take() { return std::move(text_); }

private:
    size_t limit_;
    std::string text_;
};

// snprintf of one conversion into a piece of text (the measured length, NUL characters of %c
// included).
template <typename T>
std::string PrintOne(const std::string& spec, T value) {
    // With a null buffer and size 0, snprintf returns the length it would write. A negative result
    // (error) and a zero result both give an empty piece.
    const int needed = std::snprintf(nullptr, 0, spec.c_str(), value);
    if (needed <= 0) return std::string();
    std::vector<char> buffer(static_cast<size_t>(needed) + 1);
    std::snprintf(buffer.data(), buffer.size(), spec.c_str(), value);
    return std::string(buffer.data(), static_cast<size_t>(needed));
}

// Used only by the fallback. Integers print by their own signedness, so an unsigned 32-bit
// 4294967295 shows as 4294967295, not -1.
std::string PlainText(const FormatArg& arg) {
    switch (arg.kind()) {
    case FormatArg::Kind::Int: return arg.IsUnsigned() ? std::to_string(arg.AsUInt32()) : std::to_string(arg.AsInt32());
    case FormatArg::Kind::Int64:
        return arg.IsUnsigned() ? std::to_string(arg.AsUInt64()) : std::to_string(arg.AsInt64());
    case FormatArg::Kind::Double: return PrintOne("%g", arg.AsDouble());
    case FormatArg::Kind::Text: return arg.AsText() ? arg.AsText() : "(null)";
    case FormatArg::Kind::Pointer: return PrintOne("%p", arg.AsPointer());
    }
    return std::string();
}

enum class Length { None, Char, Short, Long, LongLong };

// One parsed conversion.
struct Conversion {
    std::string flags;
    std::optional<int64_t> width;
    std::optional<int64_t> precision;
    Length length = Length::None;
    char type = 0;
};

// Walks a format and its arguments; Run gives the formatted text, or nothing on a mismatch.
class Formatter {
public:
    Formatter(std::string_view format, std::span<const FormatArg> args, size_t limit)
        : format_(format), args_(args), limit_(limit), out_(limit) {}

    std::optional<std::string> Run() {
        while (at_ < format_.size()) {
            const size_t percent = format_.find('%', at_);
            // When no '%' is left, percent is npos, and substr clamps the huge count to the end of
            // the format, so the trailing text is appended before the break.
            out_.Append(format_.substr(at_, percent - at_));
            if (percent == std::string_view::npos) break;
            at_ = percent + 1;
            if (Peek() == '%') {
                ++at_;
                out_.Append("%");
                continue;
            }
            Conversion conversion;
            if (!Parse(conversion) || !Render(conversion)) return std::nullopt;
        }
        // An argument that no conversion took is a mismatch: "%d" given two Int arguments returns
        // nothing, and the caller falls back.
        if (next_ != args_.size()) return std::nullopt;
        return out_.Take();
    }

private:
    char Peek() const { return at_ < format_.size() ? format_[at_] : '\0'; }

    // The kind must match exactly, with no conversion between kinds, so an Int64 passed to %d
    // fails instead of being narrowed.
    bool TakeArg(FormatArg::Kind kind, const FormatArg*& arg) {
        if (next_ >= args_.size() || args_[next_].kind() != kind) return false;
        arg = &args_[next_++];
        return true;
    }

    // Digits (saturating) or '*' with an Int argument.
    bool Number(int64_t& value) {
        if (Peek() == '*') {
            ++at_;
            const FormatArg* arg = nullptr;
            if (!TakeArg(FormatArg::Kind::Int, arg)) return false;
            // A '*' value is read as signed 32 bits and may be negative; Parse turns a negative
            // width into a '-' flag and drops a negative precision.
            value = arg->AsInt32();
            return true;
        }
        value = 0;
        while (Peek() >= '0' && Peek() <= '9') {
            // Saturates rather than overflows: "99999999999" stops at 2147483647, and Spec cuts it
            // further.
            value = std::min<int64_t>(value * 10 + (Peek() - '0'), INT32_MAX);
            ++at_;
        }
        return true;
    }

    bool Parse(Conversion& c) {
        while (Peek() != '\0' && std::string_view("-+ #0").find(Peek()) != std::string_view::npos) {
            c.flags += format_[at_++];
        }
        // A width never starts with '0', because the flag loop above has already taken any leading
        // '0'.
        if (Peek() == '*' || (Peek() >= '1' && Peek() <= '9')) {
            int64_t width = 0;
            if (!Number(width)) return false;
            if (width < 0) {
                c.flags += '-';
                // The value came through AsInt32 into an int64_t, so even INT32_MIN negates
                // without overflow.
                width = -width;
            }
            c.width = width;
        }
        if (Peek() == '.') {
            ++at_;
            int64_t precision = 0;
            if (!Number(precision)) return false;
            // A '.' with no digits after it leaves Number's 0, the same as printf's '.' alone.
            if (precision >= 0) c.precision = precision;
        }
        static constexpr struct {
            std::string_view text;
            Length length;
        } kLengths[] = {{"hh", Length::Char},
                        {"h", Length::Short},
                        {"ll", Length::LongLong},
                        {"l", Length::Long},
                        {"I64", Length::LongLong}};
        // The longer prefixes come first. If "l" were tried before "ll", "%lld" would leave 'l' as
        // the type and be a mismatch.
        for (const auto& length : kLengths) {
            if (format_.substr(at_).starts_with(length.text)) {
                c.length = length.length;
                at_ += length.text.size();
                break;
            }
        }
        // A '%' at the end of the format, or a length with nothing after it, has no type character
        // and is a mismatch.
        if (at_ >= format_.size()) return false;
        c.type = format_[at_++];
        return true;
    }

    // Writes the spec back with the clamped numbers and no '*', so snprintf takes exactly the one
    // value passed. Only "ll" is written back as a length, because Render has already applied h
    // and hh by casting. With a limit of 1024, a width of 1000000000 becomes 2048 + 3000 = 5048.
    std::string Spec(const Conversion& c, int64_t precisionCap, bool longLong) const {
        const int64_t limit = static_cast<int64_t>(limit_);
        std::string spec = "%" + c.flags;
        if (c.width) spec += std::to_string(std::min(*c.width, 2 * limit + 2 * kNumberSlack));
        if (c.precision) spec += "." + std::to_string(std::min(*c.precision, limit + precisionCap));
        if (longLong) spec += "ll";
        spec += c.type;
        return spec;
    }

    bool Render(const Conversion& c) {
        const FormatArg* arg = nullptr;
        switch (c.type) {
        case 'd':
        case 'i':
        case 'u':
        case 'x':
        case 'X':
        case 'o': {
            const bool isSigned = c.type == 'd' || c.type == 'i';
            if (c.length == Length::LongLong) {
                if (!TakeArg(FormatArg::Kind::Int64, arg)) return false;
                // The argument is taken before the Full check, so a full output still checks the
                // remaining conversions, and Run's final count stays exact.
                if (out_.Full()) return true;
                const std::string spec = Spec(c, kNumberSlack, true);
                out_.Append(isSigned ? PrintOne(spec, static_cast<long long>(arg->AsInt64()))
                                     : PrintOne(spec, static_cast<unsigned long long>(arg->AsUInt64())));
                return true;
            }
            if (!TakeArg(FormatArg::Kind::Int, arg)) return false;
            // The conversion, not the argument, chooses the signedness: -1 under %u prints
            // 4294967295.
            int value = arg->AsInt32();
            unsigned uvalue = arg->AsUInt32();
            if (c.length == Length::Short) {
                // This matches printf's h: 70000 under %hd becomes 4464.
                value = static_cast<short>(value);
                uvalue = static_cast<unsigned short>(uvalue);
            } else if (c.length == Length::Char) {
                value = static_cast<signed char>(value);
                uvalue = static_cast<unsigned char>(uvalue);
            }
            if (!out_.Full()) {
                const std::string spec = Spec(c, kNumberSlack, false);
                out_.Append(isSigned ? PrintOne(spec, value) : PrintOne(spec, uvalue));
            }
            return true;
        }
        case 'c':
            if (c.length != Length::None || !TakeArg(FormatArg::Kind::Int, arg)) return false;
            if (!out_.Full()) out_.Append(PrintOne(Spec(c, 0, false), arg->AsInt32()));
            return true;
        case 's':
            if (c.length != Length::None || !TakeArg(FormatArg::Kind::Text, arg)) return false;
            // This is called even when the output is full; Append then adds nothing.
            RenderText(c, arg->AsText() ? arg->AsText() : "(null)");
            return true;
        case 'f':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
            // The 'l' length is accepted for doubles because printf treats %lf as %f.
            if ((c.length != Length::None && c.length != Length::Long) || !TakeArg(FormatArg::Kind::Double, arg)) {
                return false;
            }
            if (!out_.Full()) out_.Append(PrintOne(Spec(c, kNumberSlack, false), arg->AsDouble()));
            return true;
        case 'p':
            if (c.length != Length::None || !TakeArg(FormatArg::Kind::Pointer, arg)) return false;
            if (!out_.Full()) out_.Append(PrintOne(Spec(c, kNumberSlack, false), arg->AsPointer()));
            return true;
        default: return false;
        }
    }

    // %s by hand: the text up to the precision, padded with spaces to the width, so that a long
    // text is never copied beyond the bound.
    void RenderText(const Conversion& c, const char* text) {
        // Only the first Room() characters are kept, after at most width characters of padding,
        // so the text is never measured further than that.
        const size_t width = c.width ? static_cast<size_t>(*c.width) : 0;
        size_t most = out_.Room() + width;
        if (c.precision) most = std::min(most, static_cast<size_t>(*c.precision));
        const size_t length = strnlen(text, most);
        // The padding counts only the characters kept: width 10, precision 3 and "abcdef" give 3
        // characters and 7 spaces.
        const size_t pad = width > length ? width - length : 0;
        const bool left = c.flags.find('-') != std::string::npos;
        if (!left) out_.AppendRepeated(pad, ' ');
        out_.Append(std::string_view(text, length));
        if (left) out_.AppendRepeated(pad, ' ');
    }

    std::string_view format_;
    std::span<const FormatArg> args_;
    size_t limit_;
    BoundedText out_;
    // at_ is the read position in the format; next_ is the index of the first argument not yet
    // taken.
    size_t at_ = 0;
    size_t next_ = 0;
};

}  // namespace

CString FormatText(const char* format, std::span<const FormatArg> args, int maxLength) {
    // A zero or negative maxLength gives a limit of 0 and therefore an empty result.
    const size_t limit = maxLength > 0 ? static_cast<size_t>(maxLength) : 0;
    const std::string_view text = format ? format : "";
    if (auto formatted = Formatter(text, args, limit).Run()) return CString(std::move(*formatted));
    BoundedText out(limit);
    out.Append(text);
    for (const FormatArg& arg : args) {
        // Once the fallback text is full, the remaining arguments are not turned into text.
        if (out.Full()) break;
        out.Append(" ");
        out.Append(PlainText(arg));
    }
    return CString(out.Take());
}
