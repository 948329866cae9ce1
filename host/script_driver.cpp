/*
 * Turns a script file into queued steps of the scripted user, adding the host's own screenshot
 * step. Load reads and trims every line and collects the steps, adding a screenshot when one is
 * needed. It then hands each line to the scripted user or queues a screenshot action, failing at
 * the first line the user rejects. Queued screenshot actions run when the user reaches them and
 * record the saved files and errors, which Problems reports after the user's failures.
 */
#include "host/script_driver.h"

#include <fstream>

#include "host/host_files.h"
#include "host/screenshot.h"

namespace {

// number is the script's own line number, 0 for an added screenshot. file matters only when
// screenshot is set.
struct ScriptLine {
    int number = 0;
    std::string text;
    bool screenshot = false;
    std::string file;
};

std::string Trim(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    // Searching resumes after the inserted text, so replacement text that contains the pattern is
    // not replaced again.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// "screenshot" alone or followed by a blank and a file name.
bool IsScreenshotStep(const std::string& text, std::string& file) {
    static const std::string kWord = "screenshot";
    if (text.compare(0, kWord.size(), kWord) != 0) return false;
    // "screenshot" must be followed by nothing, a blank or a tab, so "screenshots" is not a
    // screenshot step.
    if (text.size() > kWord.size() && text[kWord.size()] != ' ' && text[kWord.size()] != '\t') return false;
    file = Trim(text.substr(kWord.size()));
    return true;
}

// Called for each top-level window of the thread; visible menus are appended to the vector passed
// in LPARAM.
BOOL CALLBACK CollectOpenMenu(HWND window, LPARAM list) {
    if (!IsWindowVisible(window) || !testkit::ScriptedUser::IsMenu(window)) return TRUE;
    try {
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
        return TRUE;
    } catch (...) {
        return FALSE;  // no exception leaves the callback; the shot shows what was found
    }
}

// What a screenshot shows: the active window; with a popup menu open, the window the menu
// belongs to (which stays active) together with every open menu and submenu.
std::vector<HWND> WindowsToCapture(HWND active) {
    if (!testkit::ScriptedUser::IsMenu(active)) return {active};
    std::vector<HWND> windows;
    // The window that stays active while the menu is open goes first, then the menus.
    if (const HWND owner = GetActiveWindow(); owner && IsWindowVisible(owner)) windows.push_back(owner);
    EnumThreadWindows(GetCurrentThreadId(), &CollectOpenMenu, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

}  // namespace

bool ScriptDriver::Load(const std::string& scriptPath, const std::string& screenshotPath, const std::string& siteFolder,
                        std::string& error) {
    std::ifstream in(scriptPath, std::ios::binary);
    if (!in) {
        error = scriptPath + ": cannot be read";
        return false;
    }
    std::vector<ScriptLine> lines;
    bool hasScreenshot = false;
    std::string text;
    // number counts every line read, including blank and comment lines, so errors point at the
    // script's own line.
    for (int number = 1; std::getline(in, text); ++number) {
        // The line is trimmed before ${SITE} is replaced, so blanks inside the site folder's name
        // are kept.
        ScriptLine line{number, ReplaceAll(Trim(text), "${SITE}", siteFolder)};
        if (line.text.empty() || line.text.front() == '#') continue;
        if (IsScreenshotStep(line.text, line.file)) {
            // A bare screenshot step takes the --screenshot file; if there is none, the step is an
            // error.
            if (line.file.empty()) line.file = screenshotPath;
            if (line.file.empty()) {
                error = scriptPath + ":" + std::to_string(number) + ": screenshot needs a file (or --screenshot)";
                return false;
            }
            line.screenshot = true;
            hasScreenshot = true;
        }
        lines.push_back(std::move(line));
    }
    if (!screenshotPath.empty() && !hasScreenshot) {
        ScriptLine shot{0, "screenshot", true, screenshotPath};
        // Inserted before the last step, so steps a, b, c become a, b, screenshot, c. An empty
        // script gets only the screenshot.
        lines.insert(lines.empty() ? lines.end() : lines.end() - 1, shot);
    }

    for (const ScriptLine& line : lines) {
        if (line.screenshot) {
            AddScreenshot(FullPath(line.file));
            continue;
        }
        // Failures are counted before and after the call, since a rejected step shows up only as a
        // new failure.
        const size_t failuresBefore = user_.Failures().size();
        user_.Line(line.text);
        if (user_.Failures().size() != failuresBefore) {
            error = scriptPath + ":" + std::to_string(line.number) + ": " + user_.Failures().back();
            return false;
        }
    }
    return true;
}

void ScriptDriver::AddScreenshot(const std::string& file) {
    user_.Then("screenshot " + file, [this, file](HWND active) {
        // A failed save is recorded in screenshotErrors_, and the step still returns true so the
        // script goes on.
        if (!active) return user_.NotYet("no window is active");
        std::string error;
        if (SaveWindowsPng(WindowsToCapture(active), file, error)) {
            screenshots_.push_back(file);
        } else {
            screenshotErrors_.push_back("screenshot " + file + ": " + error);
        }
        return true;
    });
}

// The scripted user's failures come first, then the screenshot errors.
std::vector<std::string> ScriptDriver::Problems() const {
    std::vector<std::string> problems = user_.Failures();
    problems.insert(problems.end(), screenshotErrors_.begin(), screenshotErrors_.end());
    return problems;
}
