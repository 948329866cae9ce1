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

bool IsDeviceName(std::string_view name) {
    // Windows takes the part before the first dot, less its trailing blanks, as the device
    // name: "CON .dat" and "LPT1  " open devices just as "CON" and "LPT1" do.
    std::string_view base = name.substr(0, name.find('.'));
    while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
    std::string upper;
    for (char ch : base) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    static constexpr std::array<std::string_view, 6> kPlain = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    for (std::string_view device : kPlain) {
        if (upper == device) return true;
    }
    if (upper.size() != 4 || !(upper.starts_with("COM") || upper.starts_with("LPT"))) return false;
    // The port digit 1-9, or one of the superscripts 1, 2 and 3 (Windows-1252 B9, B2, B3),
    // which Windows counts as digits here.
    const auto digit = static_cast<unsigned char>(upper[3]);
    return (digit >= '1' && digit <= '9') || digit == 0xB9 || digit == 0xB2 || digit == 0xB3;
}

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
