// The script driver: a script's steps run in the modal loop of whatever the call shows (here a
// message box), the screenshot step saves the active window (by default just before the last
// step), "${SITE}" stands for the site folder, and unreadable lines and unused steps are
// reported.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "host/script_driver.h"
#include "testing/temp_folder.h"

namespace {

// Fixture for the driver tests: each test runs between a COM initialisation and its matching
// uninitialisation, and writes its script into its own temporary folder.
class ScriptDriverTest : public ::testing::Test {
protected:
    // Opens a single-threaded COM apartment on the test thread; TearDown closes it, so every test
    // starts and ends with COM in the same state.
    void SetUp() override { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    void TearDown() override { CoUninitialize(); }

    // Every call overwrites the same script.txt, so a loop that calls it repeatedly reuses one
    // file; the path it returns is also the prefix Load puts on its error messages.
    std::string Script(const std::string& text) {
        const std::string path = folder.File("script.txt");
        testkit::WriteFileBytes(path, text);
        return path;
    }
    // Compares the first eight bytes with the PNG file signature; a file shorter than that gives a
    // shorter string and simply fails the comparison.
    static bool IsPng(const std::string& path) {
        return testkit::ReadFileBytes(path).substr(0, 8) == std::string("\x89PNG\r\n\x1a\n", 8);
    }

    testkit::TempFolder folder;
};

// The comment line and the blank line are skipped, so "answer no" is both the only step and the
// last one, and the default screenshot is taken just before it.
TEST_F(ScriptDriverTest, StepsRunInTheModalLoopAndTheScreenshotComesBeforeTheLastStep) {
    ScriptDriver driver;
    std::string error;
    const std::string shot = folder.File("box.png");
    ASSERT_TRUE(driver.Load(Script("# answer the question\r\n\r\nanswer no\r\n"), shot, folder.path(), error)) << error;
    // The call blocks in the message box's modal loop; the driver answers "no" from inside it, so
    // the box returns IDNO without any input from a user.
    const int answer = MessageBoxA(nullptr, "Save the changes?", "Question", MB_YESNO);
    EXPECT_EQ(answer, IDNO);
    // The streamed front() is evaluated only when the expectation fails, that is, when Problems()
    // is not empty.
    EXPECT_TRUE(driver.Problems().empty()) << driver.Problems().front();
    ASSERT_EQ(driver.Screenshots(), std::vector<std::string>{shot});
    EXPECT_TRUE(IsPng(shot));
    ASSERT_EQ(driver.User().MessageBoxes().size(), 1u);
    EXPECT_EQ(driver.User().MessageBoxes()[0].text, "Save the changes?");
}

// "${SITE}" becomes folder.path(), and a bare "screenshot" uses the default file; the list holds
// only these two files, in step order, so no extra shot is added before "answer ok".
TEST_F(ScriptDriverTest, ScreenshotStepsNameTheirFilesAndSiteStandsForTheSiteFolder) {
    ScriptDriver driver;
    std::string error;
    ASSERT_TRUE(driver.Load(Script("screenshot ${SITE}\\first.png\r\nscreenshot\r\nanswer ok\r\n"),
                            folder.File("default.png"), folder.path(), error))
        << error;
    MessageBoxA(nullptr, "Done.", "Note", MB_OK);
    EXPECT_TRUE(driver.Problems().empty()) << driver.Problems().front();
    EXPECT_EQ(driver.Screenshots(), (std::vector<std::string>{folder.File("first.png"), folder.File("default.png")}));
    EXPECT_TRUE(IsPng(folder.File("first.png")));
    EXPECT_TRUE(IsPng(folder.File("default.png")));
}

TEST_F(ScriptDriverTest, UnreadableLinesAreRefusedWithTheirLineNumber) {
    struct Case {
        const char* text;
        const char* screenshot;
        const char* error;
    };
    const Case cases[] = {
        {"click 1\r\nwave hello\r\n", "", ":2: "},
        {"# c\r\nclick one\r\n", "", ":2: "},
        {"screenshot\r\n", "", ":1: screenshot needs a file (or --screenshot)"},
    };
    for (const Case& c : cases) {
        ScriptDriver driver;
        std::string error;
        const std::string path = Script(c.text);
        EXPECT_FALSE(driver.Load(path, c.screenshot, folder.path(), error)) << c.text;
        // A result of 0 from find means the error starts with the script's path followed by
        // ":line: ".
        EXPECT_EQ(error.find(path + c.error), 0u) << c.text << " gave " << error;
    }
    ScriptDriver driver;
    std::string error;
    EXPECT_FALSE(driver.Load(folder.File("missing.txt"), "", folder.path(), error));
    EXPECT_NE(error.find("cannot be read"), std::string::npos);
}

// Problems() stays empty until Finish() is called; the leftover step is then reported in its
// expanded wording, "click 1" as "click control 1".
TEST_F(ScriptDriverTest, StepsLeftWhenTheCallEndsAreAProblem) {
    ScriptDriver driver;
    std::string error;
    ASSERT_TRUE(driver.Load(Script("answer ok\r\nclick 1\r\n"), "", folder.path(), error)) << error;
    MessageBoxA(nullptr, "One box only.", "Note", MB_OK);
    EXPECT_TRUE(driver.Problems().empty());  // the call may still go on
    driver.Finish();
    EXPECT_EQ(driver.Problems(), std::vector<std::string>{"the step \"click control 1\" never ran"});
}

// Unlike the leftover click above, a trailing "cancel-if-open" that never ran is not reported by
// Finish().
TEST_F(ScriptDriverTest, ATrailingCancelIfOpenMayBeLeft) {
    ScriptDriver driver;
    std::string error;
    ASSERT_TRUE(driver.Load(Script("answer ok\r\ncancel-if-open\r\n"), "", folder.path(), error)) << error;
    MessageBoxA(nullptr, "One box only.", "Note", MB_OK);
    driver.Finish();
    EXPECT_TRUE(driver.Problems().empty()) << driver.Problems()[0];
}

}  // namespace
