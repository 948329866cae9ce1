#include "ftpkit/ftp_names.h"

#include <array>
#include <cctype>
#include <string>

bool MatchesFtpPattern(std::string_view pattern, std::string_view name) {
    // Greedy match with one backtrack point: the last '*' seen and where it started matching.
    size_t p = 0;
    size_t n = 0;
    size_t starAt = std::string_view::npos;
    size_t starMatch = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starAt = p++;
            starMatch = n;
        } else if (starAt != std::string_view::npos) {
            p = starAt + 1;
            n = ++starMatch;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

namespace {

bool IsDeviceName(std::string_view name) {
    const std::string_view base = name.substr(0, name.find('.'));
    std::string upper;
    for (char ch : base) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    static constexpr std::array<std::string_view, 4> kPlain = {"CON", "PRN", "AUX", "NUL"};
    for (std::string_view device : kPlain) {
        if (upper == device) return true;
    }
    return upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) &&
           upper[3] >= '1' && upper[3] <= '9';
}

}  // namespace

bool IsPlainRemoteName(std::string_view name) {
    if (name.empty() || name.find("..") != std::string_view::npos) return false;
    for (char ch : name) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte < 0x20 || byte == 0x7F) return false;
        if (std::string_view("/\\:<>\"|?*").find(ch) != std::string_view::npos) return false;
    }
    if (name.back() == '.' || name.back() == ' ') return false;
    return !IsDeviceName(name);
}
