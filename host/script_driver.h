// ScriptDriver: drives the dialogs of an export call from a script file through the scripted
// user. The script has one step per line in the scripted user's text form (testing/
// scripted_user.h: click, type, key, choose-tree, choose-row, answer, menu, cancel, wait, ...),
// plus the host's own step
//   screenshot [FILE]     save a PNG of the active window (FILE: the --screenshot file)
// When a screenshot file is given and the script has no screenshot step, one is taken just
// before the script's last step, so the picture shows the dialog as the user left it.
// "${SITE}" in a line stands for the site's folder (the root item of the pick trees).
#pragma once

#include <string>
#include <vector>

#include "testing/scripted_user.h"

class ScriptDriver {
public:
    // The driver reports the scripted user's failures itself (Problems), so they are only
    // recorded, not passed to a process-wide failure sink.
    ScriptDriver() { user_.ExpectFailures(); }

    // Reads the script and queues its steps. `screenshotPath` may be empty. Relative files are
    // taken from the current folder now. False, with "file:line: reason", for a line that is
    // not a step, or a screenshot step without a file.
    bool Load(const std::string& scriptPath, const std::string& screenshotPath, const std::string& siteFolder,
              std::string& error);

    testkit::ScriptedUser& User() { return user_; }
    const testkit::ScriptedUser& User() const { return user_; }
    // The PNG files saved so far.
    const std::vector<std::string>& Screenshots() const { return screenshots_; }
    // Ends the script once the call has returned: each step the call never reached becomes a
    // problem (a trailing "cancel-if-open" aside).
    void Finish() { user_.Finish(); }
    // What went wrong: the scripted user's failures (steps that could not act, steps the call
    // never reached once finished) and screenshots that could not be saved.
    std::vector<std::string> Problems() const;

private:
    void AddScreenshot(const std::string& file);

    testkit::ScriptedUser user_;
    std::vector<std::string> screenshots_;
    std::vector<std::string> screenshotErrors_;
};
