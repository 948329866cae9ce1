/*
 * Turns a text settings file into the host's settings block and a HostOptions record, and writes
 * such a file. ReadSettingsFile clears both targets and splits each meaningful line at its first
 * '='. It looks the name up in the key table and passes the trimmed value to a SettingsReader,
 * whose Apply dispatches on the key's kind to range-checked writers into the block or to option
 * fields. The first bad line ends the read, reported with its line number. WriteSettingsFile lists
 * every table key under its help line, with a given or a neutral value.
 */
#include "host/settings_file.h"

#include <charconv>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string_view>

#include "boundary/rights_table.h"
#include "host/host_files.h"
#include "host/settings_keys.h"
#include "storage/recdb/byte_image.h"
#include "storage/hostside/host_settings.h"

namespace {

constexpr int kRightsItems = 1000;

// Never a view without data: an empty result still points into the text (the byte-image text
// helper copies from the view's data).
std::string_view Trim(std::string_view text) {
    // Only blanks, tabs and '\r' are cut, so the lines of a CRLF file lose their '\r' here; " \t"
    // gives an empty view at its start.
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return text.substr(0, 0);
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// A whole decimal number within [low, high].
bool ReadInteger(std::string_view text, long long low, long long high, long long& value) {
    // A leading '+' is dropped because from_chars accepts only '-'. The number must fill the
    // trimmed text, so " 42 " reads as 42 while "42x" or "" fail, and values outside long long
    // fail through the status.
    text = Trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    const auto [stop, status] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && status == std::errc() && stop == text.data() + text.size() && value >= low && value <= high;
}

// The numbers of a list separated by blanks or commas, each read by `read`.
template <typename Read>
bool ReadList(std::string_view text, Read read) {
    // Commas become blanks, so "1,2 3" gives three items. An empty text succeeds without calling
    // `read`, and the first rejected item ends the walk with false.
    std::string items(text);
    for (char& ch : items) {
        if (ch == ',') ch = ' ';
    }
    std::istringstream in(items);
    std::string item;
    while (in >> item) {
        if (!read(item)) return false;
    }
    return true;
}

// A folder value: empty stays empty, a relative one is taken from the base folder.
std::string ResolveFolder(std::string_view value, const std::string& base) {
    // A relative value such as "maps" is joined to the base folder first; absolute and joined
    // values both pass through FullPath.
    if (value.empty()) return {};
    const std::string folder(value);
    return FullPath(IsAbsolutePath(folder) ? folder : JoinPath(base, folder));
}

// Keeps a pointer into the settings block and a reference to the options, so both must outlive the
// reader; base_ is the settings file's folder.
class SettingsReader {
public:
    SettingsReader(HostSettings& settings, HostOptions& options, std::string base)
        : block_(settings.Image()), options_(options), base_(std::move(base)) {}

    // Applies one value; false with the reason.
    bool Apply(const SettingsKey& key, std::string_view value, std::string& reason) {
        long long number = 0;
        switch (key.kind) {
        case KeyKind::Number: return PutNumber<uint8_t>(key, value, 0, 255, reason);
        case KeyKind::SignedNumber: return PutNumber<int8_t>(key, value, -128, 127, reason);
        case KeyKind::Switch: return PutNumber<uint8_t>(key, value, 0, 1, reason);
        // Stored inverted: 1 writes 0 into the "zones not in use" byte, so a cleared block means
        // zones are in use.
        case KeyKind::ZonesInUse:
            if (!ReadInteger(value, 0, 1, number)) return Fail(reason, "expected 0 or 1");
            image::Put<uint8_t>(block_, key.position, number == 1 ? 0 : 1);
            return true;
        case KeyKind::Number16: return PutNumber<uint16_t>(key, value, 0, 65535, reason);
        case KeyKind::Signed16: return PutNumber<int16_t>(key, value, -32768, 32767, reason);
        case KeyKind::Number32: return PutNumber<int32_t>(key, value, INT32_MIN, INT32_MAX, reason);
        case KeyKind::Letter:
            if (value.size() > 1) return Fail(reason, "expected one character");
            image::Put<char>(block_, key.position, value.empty() ? '\0' : value.front());
            return true;
        case KeyKind::Text: return PutText(key, value, reason);
        case KeyKind::Folder: {
            std::string folder = ResolveFolder(value, base_);
            // Only data-folder falls back: an empty value there becomes the settings file's
            // folder, while other empty folders stay empty.
            if (folder.empty() && key.position == HostSettings::kDataFolder) folder = base_;
            return PutText(key, folder, reason);
        }
        // Each office sets the flag byte at position plus its number, so "3, 7" sets position+3
        // and position+7. Flags are only ever set here, so repeated chosen-offices lines add up.
        case KeyKind::OfficeList:
            return ReadList(value, [&](const std::string& item) {
                if (!ReadInteger(item, 0, HostSettings::kOfficeCount - 1, number))
                    return Fail(reason, "expected office numbers 0-99");
                image::Put<uint8_t>(block_, key.position + static_cast<size_t>(number), 1);
                return true;
            });
        case KeyKind::Address: return PutAddress(key, value, reason);
        // The width counts a terminating zero, so the table's 260 allows at most 259 characters.
        case KeyKind::ConfigFolder:
            options_.configFolder = ResolveFolder(value, base_);
            if (options_.configFolder.size() >= key.width) return Fail(reason, "folder too long");
            return true;
        case KeyKind::SiblingsFolder:
            options_.siblingsFolder = ResolveFolder(value, base_);
            if (options_.siblingsFolder.size() >= key.width) return Fail(reason, "folder too long");
            return true;
        case KeyKind::LoadStoredText:
            if (!ReadInteger(value, 0, 1, number)) return Fail(reason, "expected 0 or 1");
            options_.loadStoredText = static_cast<uint8_t>(number);
            return true;
        case KeyKind::HostContext: return PutContext(value, reason);
        case KeyKind::DeniedRights: return PutDeniedRights(value, reason);
        }
        // Reached only for a kind without a case above, so a new KeyKind fails on every line until
        // it gets one.
        return Fail(reason, "unknown kind of key");
    }

private:
    static bool Fail(std::string& reason, const char* text) {
        reason = text;
        return false;
    }

    // Every caller passes exactly the range of T, so the cast never changes the number read.
    template <typename T>
    bool PutNumber(const SettingsKey& key, std::string_view value, long long low, long long high, std::string& reason) {
        long long number = 0;
        if (!ReadInteger(value, low, high, number)) {
            reason = "expected a whole number from " + std::to_string(low) + " to " + std::to_string(high);
            return false;
        }
        image::Put<T>(block_, key.position, static_cast<T>(number));
        return true;
    }

    // The width counts the terminating zero; a longer text is refused rather than cut.
    bool PutText(const SettingsKey& key, std::string_view text, std::string& reason) {
        if (text.size() >= key.width) {
            reason = "longer than the field's " + std::to_string(key.width - 1) + " characters";
            return false;
        }
        image::PutText(block_, key.position, key.width, text);
        return true;
    }

    bool PutAddress(const SettingsKey& key, std::string_view value, std::string& reason) {
        std::string parts(Trim(value));
        if (parts.empty()) return true;
        for (char& ch : parts) {
            if (ch == '.') ch = ' ';
        }
        std::istringstream in(parts);
        std::string part;
        int count = 0;
        uint8_t octets[4] = {};
        while (in >> part) {
            long long number = 0;
            if (count == 4 || !ReadInteger(part, 0, 255, number)) return Fail(reason, "expected an address a.b.c.d");
            octets[count++] = static_cast<uint8_t>(number);
        }
        if (count != 4) return Fail(reason, "expected an address a.b.c.d");
        // The first number is the highest byte of the field.
        for (int i = 0; i < 4; ++i) image::Put<uint8_t>(block_, key.position + 3 - static_cast<size_t>(i), octets[i]);
        return true;
    }

    // An empty value leaves the context as it was; otherwise exactly five numbers are needed, and
    // a sixth stops the list.
    bool PutContext(std::string_view value, std::string& reason) {
        int count = 0;
        const bool read = ReadList(value, [&](const std::string& item) {
            long long number = 0;
            if (count == 5 || !ReadInteger(item, 0, UINT32_MAX, number)) return false;
            options_.context[count++] = static_cast<uint32_t>(number);
            return true;
        });
        if (!read || (count != 0 && count != 5)) return Fail(reason, "expected five whole numbers");
        return true;
    }

    // Each denied-rights line replaces the pairs of earlier ones. "1/3" splits at the first '/'
    // into group 1 and item 3, while "1/" or "1-3" fail. The table is switched on exactly when at
    // least one pair was read.
    bool PutDeniedRights(std::string_view value, std::string& reason) {
        options_.deniedRights.clear();
        const bool read = ReadList(value, [&](const std::string& item) {
            const size_t slash = item.find('/');
            long long group = 0;
            long long entry = 0;
            if (slash == std::string::npos ||
                !ReadInteger(std::string_view(item).substr(0, slash), 0, rights_table::kGroups - 1, group) ||
                !ReadInteger(std::string_view(item).substr(slash + 1), 0, kRightsItems - 1, entry)) {
                return false;
            }
            options_.deniedRights.emplace_back(static_cast<int>(group), static_cast<int>(entry));
            return true;
        });
        if (!read) return Fail(reason, "expected group/item pairs such as 1/3 (groups 0-11, items 0-999)");
        options_.rightsTable = !options_.deniedRights.empty();
        return true;
    }

    uint8_t* block_;
    HostOptions& options_;
    std::string base_;
};

// The value a key has when the file does not set it.
const char* NeutralValue(KeyKind kind) {
    switch (kind) {
    case KeyKind::Number:
    case KeyKind::SignedNumber:
    case KeyKind::Switch:
    case KeyKind::Number16:
    case KeyKind::Signed16:
    case KeyKind::Number32:
    case KeyKind::LoadStoredText: return "0";
    case KeyKind::ZonesInUse: return "1";
    case KeyKind::HostContext: return "0 0 0 0 0";
    default: return "";
    }
}

}  // namespace

bool ReadSettingsFile(const std::string& path, HostSettings& settings, HostOptions& options, std::string& error) {
    // Both targets are reset before the file is opened, so a failure leaves nothing of the
    // caller's earlier contents, though lines before a bad one stay applied.
    std::memset(settings.Image(), 0, HostSettings::kSize);
    options = HostOptions{};
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    const std::string base = FolderOf(FullPath(path));
    SettingsReader reader(settings, options, base);
    // Dereferenced without a check, so "data-folder" must stay in the key table; its address later
    // tells whether a line set it.
    const SettingsKey& dataFolderKey = *FindSettingsKey("data-folder");
    bool dataFolderGiven = false;
    std::string reason;

    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        const std::string_view text = Trim(line);
        // A '#' or ';' counts only as the first non-blank character; after a value it is part of
        // the value.
        if (text.empty() || text.front() == '#' || text.front() == ';') continue;
        // Split at the first '=', so a value may itself contain '='.
        const size_t equals = text.find('=');
        const auto where = [&] { return path + ":" + std::to_string(lineNumber) + ": "; };
        if (equals == std::string_view::npos) {
            error = where() + "expected key = value";
            return false;
        }
        const std::string_view name = Trim(text.substr(0, equals));
        const SettingsKey* key = FindSettingsKey(name);
        if (!key) {
            error = where() + "unknown key '" + std::string(name) + "'";
            return false;
        }
        if (!reader.Apply(*key, Trim(text.substr(equals + 1)), reason)) {
            error = where() + std::string(name) + ": " + reason;
            return false;
        }
        // FindSettingsKey returns pointers into the static table, so comparing addresses
        // identifies the data-folder key.
        if (key == &dataFolderKey) dataFolderGiven = true;
    }
    // Without a data-folder line the data folder is the file's folder, which must fit the field.
    if (!dataFolderGiven && !reader.Apply(dataFolderKey, "", reason)) {
        error = path + ": data-folder (this file's folder): " + reason;
        return false;
    }
    return true;
}

bool WriteSettingsFile(const std::string& path, const std::map<std::string, std::string>& values, std::string& error) {
    // The CRLF line ends written here read back cleanly because Trim drops '\r'.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = path + ": cannot be written";
        return false;
    }
    out << "# Settings of the host stand-in for this site: dorvane-host builds the host's settings\r\n"
           "# block, database object, context and rights table from these lines on every call.\r\n"
           "# One \"key = value\" per line; '#' starts a comment. Folders that are not absolute are\r\n"
           "# taken from this file's folder. Keys left out keep their neutral value.\r\n";
    // Keys follow the table's order; names in `values` that are not in the table are never
    // written.
    for (const SettingsKey& key : SettingsKeys()) {
        const auto found = values.find(key.name);
        out << "\r\n# " << key.help << "\r\n"
            << key.name << " = " << (found != values.end() ? found->second : std::string(NeutralValue(key.kind)))
            << "\r\n";
    }
    // Flushing before the test makes a failed write show here rather than unnoticed at close.
    out.flush();
    if (!out) {
        error = path + ": cannot be written";
        return false;
    }
    return true;
}
