/*
 * Keeps one lazily loaded table of Farsi date texts and one flag for the whole process.
 * FormatFarsiDate loads the table on demand, builds a "dd/mm/yyyy" key from the UTC breakdown and
 * returns the first matching text. ReleaseFarsiDates empties the table, so the next lookup reads
 * the file again.
 */
#include "storage/loggerdata/farsi_dates.h"

#include <new>
#include <string>
#include <utility>
#include <vector>

#include "storage/files/file_bytes.h"
#include "storage/loggerdata/farsi_table.h"

namespace {

constexpr const char* kFarsiFileName = "farsi.csv";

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
    // The table is marked loaded before the read, so a missing or failed file is not read again
    // until ReleaseFarsiDates.
    table.loaded = true;
    // A file too large for any date table is taken as no table; a missing one leaves it empty.
    std::vector<uint8_t> bytes;
    if (ReadFileBytes(kFarsiFileName, kLargestFarsiFile, kLargestFarsiFile, bytes) != FileBytes::Read) return;
    try {
        table.dates = ParseFarsiTable(bytes);
    } catch (const std::bad_alloc&) {
        // Running out of memory while parsing leaves an empty table, so every date then gives
        // kNoFarsiDate.
        table.dates.clear();
    }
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
    // The search runs in file order, so with duplicate keys the first line wins.
    for (const auto& [dateKey, text] : Table().dates) {
        if (dateKey == key.str()) return CString(text);
    }
    return CString(kNoFarsiDate);
}
