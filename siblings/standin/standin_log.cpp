#include "siblings/standin/standin_log.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

#include "boundary/rights_table.h"
#include "classlib/cwnd.h"
#include "siblings/standin/standin_config.h"
#include "storage/hostside/host_database.h"

namespace standin {

namespace {

// Zone or group record: the code bounded to 8 bytes at offset 0 and the name to 41 bytes from
// offset 8.
constexpr size_t kCodeWidth = 8;
constexpr size_t kCodeNameOffset = 8;
constexpr size_t kCodeNameWidth = 41;
constexpr size_t kCodeRecordSize = DORVANE_ZONE_RECORD_SIZE;
// Location record: byte 0 as a decimal number, an 8-byte ID from offset 1, a 51-byte name from
// offset 9.
constexpr size_t kLocationIdOffset = 1;
constexpr size_t kLocationIdWidth = 8;
constexpr size_t kLocationNameOffset = 9;
constexpr size_t kLocationNameWidth = 51;
constexpr size_t kLocationRecordSize = DORVANE_LOCATION_RECORD_SIZE;

std::string Hex(uint32_t value, int digits) {
    char text[16];
    // Upper-case and zero-padded to `digits`: Hex(10, 2) gives "0A".
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

std::string Bounded(const uint8_t* bytes, size_t width) {
    const void* end = std::memchr(bytes, 0, width);
    // Without a zero byte the whole width is taken, so a full field is never read past its end.
    const size_t length = end ? static_cast<size_t>(static_cast<const uint8_t*>(end) - bytes) : width;
    return std::string(reinterpret_cast<const char*>(bytes), length);
}

struct DialogScan {
    int enabled = 0;
    int disabled = 0;
};

BOOL CALLBACK ScanDialog(HWND window, LPARAM context) {
    auto* scan = reinterpret_cast<DialogScan*>(context);
    char name[16] = {};
    GetClassNameA(window, name, sizeof name);
    // #32770 is the system dialog class; hidden dialogs are counted in neither tally.
    if (std::strcmp(name, "#32770") == 0 && IsWindowVisible(window)) {
        (IsWindowEnabled(window) ? scan->enabled : scan->disabled) += 1;
    }
    return TRUE;
}

}  // namespace

// a"b becomes "a\"b" and a tab becomes \x09; a null pointer becomes the bare word null.
std::string Quote(const char* text) {
    if (!text) return "null";
    std::string out = "\"";
    for (const char* p = text; *p; ++p) {
        const auto byte = static_cast<unsigned char>(*p);
        if (byte == '"' || byte == '\\') {
            out += '\\';
            out += static_cast<char>(byte);
        } else if (byte < 0x20 || byte > 0x7E) {
            out += "\\x" + Hex(byte, 2);
        } else {
            out += static_cast<char>(byte);
        }
    }
    return out + "\"";
}

std::string QuoteField(const uint8_t* bytes, size_t width) { return Quote(Bounded(bytes, width).c_str()); }

uint32_t Hash(const uint8_t* bytes, size_t size) {
    // The whole record size is hashed, bytes after a name's terminator included, so any changed
    // byte shows in the hash.
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < size; ++i) {
        hash ^= bytes[i];
        hash *= 16777619u;
    }
    return hash;
}

std::string CodeRecord(const uint8_t* record) {
    if (!record) return "null";
    return Bounded(record, kCodeWidth) + "/" + QuoteField(record + kCodeNameOffset, kCodeNameWidth) + "/#" +
           Hex(Hash(record, kCodeRecordSize), 8);
}

std::string LocationRecordText(const uint8_t* record) {
    if (!record) return "null";
    return std::to_string(record[0]) + ":" + Bounded(record + kLocationIdOffset, kLocationIdWidth) + "/" +
           QuoteField(record + kLocationNameOffset, kLocationNameWidth) + "/#" +
           Hex(Hash(record, kLocationRecordSize), 8);
}

std::string ThreadDialogState() {
    DialogScan scan;
    EnumThreadWindows(GetCurrentThreadId(), ScanDialog, reinterpret_cast<LPARAM>(&scan));
    // One enabled visible dialog outweighs any disabled ones, so "disabled" means every visible
    // dialog of the thread was disabled.
    if (scan.enabled) return "enabled";
    return scan.disabled ? "disabled" : "none";
}

}  // namespace standin

namespace {

std::string DeniedRights(const uint8_t* rights) {
    if (!rights) return "all-allowed";
    std::string denied;
    for (int group = 0; group < rights_table::kGroups; ++group) {
        for (int item = 0; item < rights_table::kItemsPerGroup; ++item) {
            // A zero byte denies item `item` of group `group`, logged as group/item, e.g. 1/5.
            if (rights[group * rights_table::kItemsPerGroup + item]) continue;
            if (!denied.empty()) denied += ',';
            denied += std::to_string(group) + "/" + std::to_string(item);
        }
    }
    return denied.empty() ? "none" : denied;
}

std::string ContextWords(const HostContext* context) {
    if (!context) return "null";
    std::string words;
    for (int i = 0; i < 5; ++i) {
        if (i) words += ',';
        words += std::to_string(context->words[i]);
    }
    return words;
}

}  // namespace

CallLogLine::CallLogLine(const char* function, const SiblingCallHead& head) : line_(function) {
    char window[32];
    // Printed as hex, 0x0 when there is no parent.
    std::snprintf(window, sizeof window, "0x%lX",
                  static_cast<unsigned long>(reinterpret_cast<uintptr_t>(head.parent ? head.parent->m_hWnd : nullptr)));
    line_ += " | parent=";
    line_ += head.parent ? "object" : "null";
    line_ += " window=";
    line_ += window;
    line_ += " context=" + ContextWords(head.context);
    line_ += " denied=" + DeniedRights(head.rights);
    line_ += " data=" + (head.database ? standin::Quote(head.database->DataFolder()) : std::string("null"));
    line_ += " |";
}

CallLogLine& CallLogLine::Arg(const char* name, const std::string& value) {
    line_ += ' ';
    line_ += name;
    line_ += '=';
    line_ += value;
    return *this;
}

CallLogLine& CallLogLine::Pointer(const char* name, const void* pointer) {
    return Arg(name, pointer ? "object" : "null");
}

CallLogLine& CallLogLine::Out(const char* name, const std::string& value) {
    out_ += ' ';
    out_ += name;
    out_ += '=';
    out_ += value;
    return *this;
}

void CallLogLine::Write(const std::string& folder, int result, const std::string& dialogState) {
    if (folder.empty()) return;
    std::string line = line_;
    // The out section appears only after at least one Out call.
    if (!out_.empty()) line += " | out" + out_;
    line += " | result=" + std::to_string(result) + " | dialogs=" + dialogState + "\r\n";
    const std::string path = folder + "\\" + kStandInLogFile;
    // FILE_APPEND_DATA makes each write land at the end, OPEN_ALWAYS creates the log on first use,
    // and the sharing flags let other processes hold it open.
    HANDLE file = CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    // A log that cannot be opened is skipped silently; the call's result does not depend on it.
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    CloseHandle(file);
}
