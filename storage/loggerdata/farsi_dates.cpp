#include "storage/loggerdata/farsi_dates.h"

#include <string>
#include <utility>
#include <vector>

#include "storage/files/retry_file.h"

namespace {

constexpr const char* kFarsiFileName = "farsi.csv";
constexpr UINT kPieceSize = 254;  // 253 characters and the terminating zero

struct FarsiTable {
    bool loaded = false;
    std::vector<std::pair<std::string, std::string>> dates;  // key, text; in file order
};

FarsiTable& Table() {
    static FarsiTable table;
    return table;
}

bool g_farsiEnabled = false;

}  // namespace

void EnableFarsiDates() { g_farsiEnabled = true; }
bool FarsiDatesEnabled() { return g_farsiEnabled; }

void LoadFarsiDates() {
    FarsiTable& table = Table();
    if (table.loaded) return;
    table.loaded = true;
    CRetryFile file;
    if (!file.OpenWithRetries(kFarsiFileName, CFile::modeRead | CFile::shareDenyNone | CFile::typeText)) {
        return;
    }
    char piece[kPieceSize];
    while (file.ReadString(piece, kPieceSize)) {
        std::string line;
        for (const char* p = piece; *p; ++p) {
            if (*p != ' ' && *p != '\r' && *p != '\n') line += *p;
        }
        const size_t comma = line.find(',');
        if (comma == std::string::npos) continue;
        table.dates.emplace_back(line.substr(0, comma), line.substr(comma + 1));
    }
    file.Close();
}

void ReleaseFarsiDates() {
    FarsiTable& table = Table();
    table.dates.clear();
    table.dates.shrink_to_fit();
    table.loaded = false;
}

CString FormatFarsiDate(LocalSeconds seconds) {
    LoadFarsiDates();
    CivilTime t;
    if (!BreakDown(seconds, t)) return CString(kNoFarsiDate);
    CString key;
    key.Format("%02d/%02d/%04d", t.day, t.month, t.year);
    for (const auto& [dateKey, text] : Table().dates) {
        if (dateKey == key.str()) return CString(text);
    }
    return CString(kNoFarsiDate);
}
