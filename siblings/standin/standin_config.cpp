#include "siblings/standin/standin_config.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr DWORD kTextLimit = 4096;
// Default handed to GetPrivateProfileStringA: getting it back means the key is missing, so an
// empty value still counts as found.
constexpr char kAbsent[] =
    "\x01"
    "absent"
    "\x01";

std::string EnvironmentFolder() {
    char buffer[MAX_PATH + 1] = {};
    const DWORD length = GetEnvironmentVariableA(kStandInFolderVariable, buffer, sizeof buffer);
    // Zero means unset or empty, and a length at or above the buffer size means the value did not
    // fit; both leave no folder.
    if (length == 0 || length >= sizeof buffer) return std::string();
    return std::string(buffer, length);
}

}  // namespace

StandInConfig::StandInConfig(const char* function) : function_(function), folder_(EnvironmentFolder()) {
    if (!folder_.empty()) file_ = folder_ + "\\" + kStandInConfigFile;
}

std::string StandInConfig::Text(const char* key, bool* found) const {
    if (found) *found = false;
    if (file_.empty()) return std::string();
    std::vector<char> buffer(kTextLimit, '\0');
    GetPrivateProfileStringA(function_.c_str(), key, kAbsent, buffer.data(), kTextLimit, file_.c_str());
    std::string text(buffer.data());
    if (text == kAbsent) return std::string();
    if (found) *found = true;
    return text;
}

bool StandInConfig::Has(const char* key) const {
    bool found = false;
    Text(key, &found);
    return found;
}

int StandInConfig::Int(const char* key, int fallback) const {
    bool found = false;
    const std::string text = Text(key, &found);
    if (!found || text.empty()) return fallback;
    // Base 0 accepts 0x hex and leading-zero octal; trailing text is ignored, so "12abc" gives 12.
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 0));
}

double StandInConfig::Double(const char* key, double fallback) const {
    bool found = false;
    const std::string text = Text(key, &found);
    if (!found || text.empty()) return fallback;
    return std::strtod(text.c_str(), nullptr);
}

void WriteOutText(const StandInConfig& config, char* buffer, int size) {
    bool found = false;
    const std::string text = config.Text("text", &found);
    if (!found || !buffer || size <= 0) return;
    if (config.Int("terminate", 1) == 0 && !text.empty()) {
        // With text "ab" and size 5 the buffer holds "ababa", unterminated.
        for (int i = 0; i < size; ++i) buffer[i] = text[static_cast<size_t>(i) % text.size()];
        return;
    }
    // Size 1 copies nothing and writes only the terminator.
    const size_t length = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}
