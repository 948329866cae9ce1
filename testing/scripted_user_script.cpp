// The text form of the scripted user's steps: one step per line (see scripted_user.h).
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>

#include "testing/scripted_user.h"

namespace testkit {
namespace {

// A line of nothing but blanks becomes empty, which Line treats like an empty line.
std::string Trim(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// A whole number that fits an int: decimal (leading zeros change nothing), or hexadecimal
// after "0x"; false otherwise.
bool ReadNumber(const std::string& text, int& value) {
    if (text.empty()) return false;
    // "0x" alone is not taken as hex: base 10 then stops at the 'x', and the check below rejects
    // it.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    char* end = nullptr;
    errno = 0;
    // Base 10 is forced, so "010" reads as 10, not as octal 8; "0x1F" reads as 31, and a leading
    // minus is allowed.
    const long long parsed = std::strtoll(text.c_str(), &end, hex ? 16 : 10);
    // The whole text must be digits; "12a" stops at 'a' and fails, and "3000000000" parses but
    // exceeds INT_MAX and fails.
    if (*end != '\0' || errno == ERANGE || parsed < INT_MIN || parsed > INT_MAX) return false;
    value = static_cast<int>(parsed);
    return true;
}

// Splits "WORD REST" into the first word and the rest of the line.
std::pair<std::string, std::string> FirstWord(const std::string& text) {
    // Empty or all-blank text gives two empty strings; blanks around the rest are trimmed too.
    const std::string trimmed = Trim(text);
    const size_t space = trimmed.find_first_of(" \t");
    if (space == std::string::npos) return {trimmed, {}};
    return {trimmed.substr(0, space), Trim(trimmed.substr(space + 1))};
}

// An optional "@ID" in front of the rest: the control id (0 without one).
bool ReadTarget(std::string& rest, int& id) {
    // An id of 0 means "no id given"; callers then find the control by its class instead. "@0"
    // therefore means the same as no target.
    id = 0;
    if (rest.empty() || rest[0] != '@') return true;
    auto [word, after] = FirstWord(rest);
    // "@" with no number, or "@x", fails the whole line.
    if (!ReadNumber(word.substr(1), id)) return false;
    rest = after;
    return true;
}

bool ReadKey(const std::string& name, int& key) {
    static const std::map<std::string, int> keys = {
        {"enter", VK_RETURN},     {"return", VK_RETURN}, {"escape", VK_ESCAPE}, {"esc", VK_ESCAPE},
        {"tab", VK_TAB},          {"space", VK_SPACE},   {"up", VK_UP},         {"down", VK_DOWN},
        {"left", VK_LEFT},        {"right", VK_RIGHT},   {"home", VK_HOME},     {"end", VK_END},
        {"delete", VK_DELETE},    {"back", VK_BACK},     {"f4", VK_F4},         {"add", VK_ADD},
        {"subtract", VK_SUBTRACT}};
    // Names match in any letter case ("Enter", "ENTER"); anything else must be a virtual-key
    // number such as "0x70".
    std::string lower;
    for (char ch : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    const auto found = keys.find(lower);
    if (found != keys.end()) {
        key = found->second;
        return true;
    }
    return ReadNumber(name, key);
}

bool ReadButton(const std::string& name, int& button) {
    // Button names are matched in any letter case; a number gives the button id as written.
    static const std::map<std::string, int> buttons = {{"ok", IDOK},        {"cancel", IDCANCEL}, {"yes", IDYES},
                                                       {"no", IDNO},        {"retry", IDRETRY},   {"abort", IDABORT},
                                                       {"ignore", IDIGNORE}};
    std::string lower;
    for (char ch : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    const auto found = buttons.find(lower);
    if (found != buttons.end()) {
        button = found->second;
        return true;
    }
    return ReadNumber(name, button);
}

bool ReadRows(const std::string& text, std::vector<int>& rows) {
    std::istringstream in(text);
    std::string part;
    // "1, 3,5" gives rows 1, 3 and 5; "1,,2" fails on the empty part, while a trailing comma adds
    // no row.
    while (std::getline(in, part, ',')) {
        int row = 0;
        if (!ReadNumber(Trim(part), row)) return false;
        rows.push_back(row);
    }
    // An empty list fails, so "choose-rows" needs at least one row.
    return !rows.empty();
}

// Whole numbers separated by blanks, exactly `count` of them.
bool ReadNumbers(const std::string& text, size_t count, std::vector<int>& numbers) {
    // Values are appended, so callers pass an empty vector; "10 20 30" with a count of 2 fails, as
    // does "10".
    std::istringstream in(text);
    std::string word;
    while (in >> word) {
        int value = 0;
        if (!ReadNumber(word, value)) return false;
        numbers.push_back(value);
    }
    return numbers.size() == count;
}

bool ReadSide(const std::string& name, MapPart& part) {
    // Unlike key and button names, sides must be written in lower case.
    static const std::map<std::string, MapPart> sides = {
        {"left", MapPart::Left}, {"right", MapPart::Right}, {"top", MapPart::Top}, {"bottom", MapPart::Bottom}};
    const auto found = sides.find(name);
    if (found == sides.end()) return false;
    part = found->second;
    return true;
}

// "YYYY-MM-DD" with an optional " HH:MM:SS".
bool ReadDateTime(const std::string& text, SYSTEMTIME& value) {
    unsigned year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    char end = 0;
    const int fields =
        std::sscanf(text.c_str(), "%4u-%2u-%2u %2u:%2u:%2u%c", &year, &month, &day, &hour, &minute, &second, &end);
    // Four or five fields (a partial time) fail; the day is checked only against 1 to 31, not
    // against the month's length.
    if ((fields != 3 && fields != 6) || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 ||
        second > 59) {
        return false;
    }
    // With a date alone the time fields stay 0, i.e. midnight.
    value = SYSTEMTIME{};
    value.wYear = static_cast<WORD>(year);
    value.wMonth = static_cast<WORD>(month);
    value.wDay = static_cast<WORD>(day);
    value.wHour = static_cast<WORD>(hour);
    value.wMinute = static_cast<WORD>(minute);
    value.wSecond = static_cast<WORD>(second);
    return true;
}

}  // namespace

// Each line is read on its own: a bad line is reported through Fail and the following lines are
// still read.
ScriptedUser& ScriptedUser::LoadScript(const std::string& script) {
    std::istringstream in(script);
    std::string line;
    while (std::getline(in, line)) Line(line);
    return *this;
}

ScriptedUser& ScriptedUser::Line(const std::string& line) {
    const std::string text = Trim(line);
    // Blank lines and lines starting with '#' are skipped.
    if (text.empty() || text[0] == '#') return *this;
    auto [command, rest] = FirstWord(text);
    int id = 0;
    int number = 0;
    bool read = false;

    // The step is queued only when the argument reads; the comma operator then keeps the result
    // true, so a queued line is never reported as unreadable.
    if (command == "click") {
        read = ReadNumber(rest, number) && (Click(number), true);
    } else if (command == "type") {
        // The text is everything after the id and one blank, kept as written.
        const size_t space = rest.find(' ');
        // With no blank after the id the text is empty, and Type then sends only Delete, clearing
        // the field. Blanks after the first one are kept: "type 7  a" types " a".
        read = ReadNumber(rest.substr(0, space), number) &&
               (Type(number, space == std::string::npos ? std::string() : rest.substr(space + 1)), true);
    } else if (command == "key") {
        read = ReadKey(rest, number) && (PressKey(number), true);
    } else if (command == "choose-tree" || command == "expand-tree" || command == "dblclick-tree" ||
               command == "rclick-tree") {
        // After the optional "@ID" the rest is the whole item path, which must not be empty.
        read = ReadTarget(rest, id) && !rest.empty();
        if (read && command == "choose-tree") ChooseTreeItem(rest, id);
        if (read && command == "expand-tree") ExpandTreeItem(rest, id);
        if (read && command == "dblclick-tree") DoubleClickTreeItem(rest, id);
        if (read && command == "rclick-tree") RightClickTreeItem(rest, id);
    } else if (command == "choose-row" || command == "dblclick-row" || command == "rclick-row") {
        read = ReadTarget(rest, id) && ReadNumber(rest, number);
        if (read && command == "choose-row") ChooseListRow(number, id);
        if (read && command == "dblclick-row") DoubleClickListRow(number, id);
        if (read && command == "rclick-row") RightClickListRow(number, id);
    } else if (command == "choose-rows") {
        std::vector<int> rows;
        // "choose-rows @12 1,3" picks rows 1 and 3 of list 12.
        read = ReadTarget(rest, id) && ReadRows(rest, rows) && (ChooseListRows(rows, id), true);
    } else if (command == "choose-row-text") {
        read = ReadTarget(rest, id) && !rest.empty() && (ChooseListRowByText(rest, id), true);
    } else if (command == "tab") {
        read = ReadTarget(rest, id) && ReadNumber(rest, number) && (PickTab(number, id), true);
    } else if (command == "combo") {
        auto [word, entry] = FirstWord(rest);
        read = ReadNumber(word, number) && (ChooseComboEntry(number, entry), true);
    } else if (command == "datetime") {
        auto [word, when] = FirstWord(rest);
        SYSTEMTIME value{};
        read = ReadNumber(word, number) && ReadDateTime(when, value) && (SetDateTime(number, value), true);
    } else if (command == "check-row") {
        // "check-row @12 3 on": target first, then the row number, then exactly "on" or "off".
        read = ReadTarget(rest, id);
        auto [word, state] = FirstWord(rest);
        read = read && ReadNumber(word, number) && (state == "on" || state == "off") &&
               (CheckListRow(number, state == "on", id), true);
    } else if (command == "menu") {
        read = ReadNumber(rest, number) && (ChooseMenuEntry(static_cast<UINT>(number)), true);
    } else if (command == "command") {
        read = ReadNumber(rest, number) && (SendCommand(static_cast<UINT>(number)), true);
    } else if (command == "answer") {
        read = ReadButton(rest, number) && (AnswerMessageBox(number), true);
    } else if (command == "file") {
        read = !rest.empty() && (FillFileDialog(rest), true);
    } else if (command == "folder") {
        read = !rest.empty() && (FillFolderDialog(rest), true);
    } else if (command == "cancel") {
        // Any argument after "cancel" or "cancel-if-open" makes the line unreadable.
        read = rest.empty() && (CancelActive(), true);
    } else if (command == "map-click" || command == "map-dblclick" || command == "map-rclick") {
        std::vector<int> n;
        // Exactly two numbers, x and y in the map's client coordinates; these forms always act on
        // the map itself.
        read = ReadNumbers(rest, 2, n);
        if (read && command == "map-click") MapClick(POINT{n[0], n[1]});
        if (read && command == "map-dblclick") MapDoubleClick(POINT{n[0], n[1]});
        if (read && command == "map-rclick") MapRightClick(POINT{n[0], n[1]});
    } else if (command == "bar-dblclick") {
        auto [side, point] = FirstWord(rest);
        MapPart part = MapPart::Map;
        std::vector<int> n;
        // "bar-dblclick left 5 40" double-clicks at (5, 40) inside the left bar.
        read = ReadSide(side, part) && ReadNumbers(point, 2, n) && (MapDoubleClick(POINT{n[0], n[1]}, part), true);
    } else if (command == "map-drag") {
        std::vector<int> n;
        read = ReadNumbers(rest, 4, n) && (MapDrag(POINT{n[0], n[1]}, POINT{n[2], n[3]}), true);
    } else if (command == "map-wheel") {
        auto [delta, held] = FirstWord(rest);
        // A second word other than "left" fails; "map-wheel -120 left" turns the wheel with the
        // left button held.
        read = ReadNumber(delta, number) && (held.empty() || held == "left") && (MapWheel(number, !held.empty()), true);
    } else if (command == "map-hover") {
        std::vector<int> n;
        // Three numbers: x, y, and a resting time that must not be negative.
        read = ReadNumbers(rest, 3, n) && n[2] >= 0 && (MapHover(POINT{n[0], n[1]}, static_cast<unsigned>(n[2])), true);
    } else if (command == "cancel-if-open") {
        read = rest.empty() && (CancelIfStillOpen(), true);
    } else if (command == "wait") {
        // Negative waits are refused before the cast to unsigned, which would turn them into huge
        // waits.
        read = ReadNumber(rest, number) && number >= 0 && (WaitMs(static_cast<unsigned>(number)), true);
    }
    // An unknown command also ends here, since read stays false.
    if (!read) Fail("cannot read the script line \"" + text + "\"");
    return *this;
}

}  // namespace testkit
