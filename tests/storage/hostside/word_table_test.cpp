/*
 * Tests CWordTable, which fills numbered word slots from word files named after a group with an
 * ".eng" extension. When a "default.lan" beside them names a language, the table lays that
 * language's file over the English words. LoadWordFile returns 0 when both loaded cleanly, 254
 * when English loaded cleanly and no usable language choice applied, and 255 when a file it read
 * was missing or broken. LoadWordTable tries the table's folder, then the current folder, then the
 * program's folder; a hit in the program's folder makes that folder current. Free functions for
 * sums, headers, language choices and program folders are tested on their own.
 */
#include "storage/hostside/word_table.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "classlib/clock.h"
#include "storage/hostside/word_file.h"
#include "testing/fake_clock.h"
#include "testing/temp_folder.h"
#include "testing/temp_folder_test.h"
#include "tests/storage/hostside/word_file_builder.h"

namespace {

using wordfiles::Entry;
using wordfiles::Header;
using wordfiles::LanguageFile;
using wordfiles::RawEntry;
using wordfiles::WordFile;

// What GetWord gives for a slot that holds nothing or lies outside the table.
constexpr const char* kMissing = "*****";

std::string CurrentFolder() {
    char path[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, path);
    return path;
}

// The folder of this test program, which is where the loader's third place points.
std::string ProgramFolder() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path);
    // Cuts at the last backslash, dropping the program's file name.
    return folder.substr(0, folder.find_last_of('\\'));
}

std::vector<std::string> Words(const CWordTable& table) {
    std::vector<std::string> words;
    // Reads every slot, so an empty slot shows as kMissing in the result.
    for (int i = 0; i < table.GetCount(); ++i) words.push_back(table.GetWord(i));
    return words;
}

// A fresh temporary current folder, and a fake clock so that no retried open really waits.
class WordTableTest : public testkit::TempFolderTest {
protected:
    void Write(const std::string& name, const std::string& bytes) {
        // PathOf names the file in the fixture's folder, which is also the current folder, so a
        // null folder argument reads it.
        ASSERT_TRUE(testkit::WriteFileBytes(PathOf(name), bytes)) << name;
    }
    void WriteIn(const testkit::TempFolder& folder, const std::string& name, const std::string& bytes) {
        ASSERT_TRUE(testkit::WriteFileBytes(folder.File(name), bytes)) << name;
    }
    // Gives the table `count` empty slots (a group that no place holds only sizes the table).
    static void Size(CWordTable& table, int count) {
        table.LoadWordTable({{"nosuchgroup", 0, count}});
        ASSERT_EQ(table.GetCount(), count);
    }

    testkit::FakeClock clock_;
    ScopedClock useClock_{clock_};
};

// ---- the byte layouts -------------------------------------------------------------------------

TEST(WordFileLayout, SumsTakeEachByteAsSigned) {
    // 300 × -128 = -38400, which modulo 65536 is 27136; only bytes 0 to 299 count, since the last
    // two hold the sum itself.
    std::vector<uint8_t> bytes(302, 0x80);  // -128 each
    EXPECT_EQ(WordFileHeaderSum(bytes), (300 * -128) & 0xFFFF);
    std::fill(bytes.begin(), bytes.end(), 0x7F);
    EXPECT_EQ(WordFileHeaderSum(bytes), 300 * 127);  // bytes 300 and 301 are not counted
    bytes.assign(206, 0xFF);
    // 204 × -1 = -204, or 65332 modulo 65536: the language choice sums bytes 0 to 203 of its 206.
    EXPECT_EQ(LanguageChoiceSum(bytes), (204 * -1) & 0xFFFF);
}

TEST(WordFileLayout, HeaderNeedsTheWholeSignatureAndItsSum) {
    const std::string good = Header();
    auto check = [](const std::string& header) {
        return IsWordFileHeader(std::span(reinterpret_cast<const uint8_t*>(header.data()), header.size()));
    };
    EXPECT_TRUE(check(good));
    std::string noZero = good;  // the signature's closing zero is part of it
    noZero[23] = ' ';
    // The sum is recomputed so that the missing zero is the only fault.
    noZero.replace(300, 2, wordfiles::U16(wordfiles::SignedSum(noZero.substr(0, 300))));
    EXPECT_FALSE(check(noZero));
    std::string badSum = good;
    // Byte 301 is the high byte of the stored sum.
    badSum[301] = static_cast<char>(badSum[301] + 1);
    EXPECT_FALSE(check(badSum));
    // 301 bytes is one short of the 302-byte header.
    EXPECT_FALSE(check(good.substr(0, 301)));
}

TEST(WordFileLayout, LanguageExtensionMustBeOneToThreeLettersOrDigits) {
    struct Case {
        const char* extension;
        bool valid;
    };
    // One to three letters or digits pass; dots, backslashes, a colon, a blank, a byte above 127,
    // an empty or a four-letter extension fail.
    const Case cases[] = {
        {"deu", true}, {"fr", true},    {"X", true},   {"p1", true},   {"", false},      {"abcd", false},
        {"..", false}, {"a\\b", false}, {"a:", false}, {"a b", false}, {"\xE9t", false},
    };
    for (const Case& c : cases) {
        const std::string bytes = LanguageFile("Deutsch", c.extension);
        LanguageChoice choice;
        const bool parsed =
            ParseLanguageChoice(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), choice);
        EXPECT_EQ(parsed, c.valid) << "extension '" << c.extension << "'";
        if (parsed) {
            // A valid extension comes back exactly as written, without the field's padding zeros.
            EXPECT_EQ(choice.extension, c.extension);
        }
    }
}

TEST(WordFileLayout, LanguageNameIsBoundedByItsField) {
    std::string bytes = LanguageFile(std::string(100, 'N'), "deu");  // no zero in the field
    LanguageChoice choice;
    ASSERT_TRUE(ParseLanguageChoice(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), choice));
    // With no zero in the 100-byte field the name stops at the field's end instead of running into
    // the extension.
    EXPECT_EQ(choice.name, std::string(100, 'N'));
    EXPECT_EQ(choice.extension, "deu");
}

// ---- one file: good and broken ----------------------------------------------------------------

TEST_F(WordTableTest, LoadsEachFileShapeWithItsResult) {
    const std::string head = Header();
    const std::string a = Entry("Alpha"), b = Entry("Beta"), g = Entry("Gamma");
    // A changed first letter of the signature, or one flipped bit in the low byte of the sum, each
    // spoil an otherwise good file.
    std::string badSignature = WordFile({"Alpha"});
    badSignature[0] = 'z';
    std::string badSum = WordFile({"Alpha"});
    badSum[300] = static_cast<char>(badSum[300] ^ 1);
    struct Case {
        const char* what;
        std::string bytes;
        int result;
        std::vector<std::string> words;  // words 0 to 3 afterwards
    };
    // Each entry head is 8 bytes: key length (2), key check, a zero, text length (2), text check,
    // a zero; key and text follow. A bad check byte still stores the text but makes the result
    // 255, and a negative or overlong length stops the read there. Seven trailing bytes cannot
    // make a head, so the read ends cleanly at 254. Count 3 keeps a fourth entry out of slot 3,
    // though its check is still tested.
    const std::vector<Case> cases = {
        {"clean, no default.lan", head + a + b + g, 254, {"Alpha", "Beta", "Gamma", kMissing}},
        {"bad signature", badSignature, 255, {kMissing, kMissing, kMissing, kMissing}},
        {"bad header sum", badSum, 255, {kMissing, kMissing, kMissing, kMissing}},
        {"shorter than the header", head.substr(0, 301), 255, {kMissing, kMissing, kMissing, kMissing}},
        {"header only", head, 254, {kMissing, kMissing, kMissing, kMissing}},
        {"bad key check is still used",
         head + a + RawEntry(1, 0x55, 4, wordfiles::ByteSum("Beta"), "kBeta") + g,
         255,
         {"Alpha", "Beta", "Gamma", kMissing}},
        {"bad text check is still used",
         head + a + RawEntry(1, 'k', 4, 0x55, "kBeta") + g,
         255,
         {"Alpha", "Beta", "Gamma", kMissing}},
        {"last text cut short", head + a + b + g.substr(0, g.size() - 1), 255, {"Alpha", "Beta", kMissing, kMissing}},
        {"negative key length",
         head + a + RawEntry(-2, 0, 4, 0, "kBeta") + g,
         255,
         {"Alpha", kMissing, kMissing, kMissing}},
        {"negative text length",
         head + a + RawEntry(1, 'k', -1, 0, "kBeta") + g,
         255,
         {"Alpha", kMissing, kMissing, kMissing}},
        {"text length past the end",
         head + a + RawEntry(1, 'k', 32767, 0, "kBeta"),
         255,
         {"Alpha", kMissing, kMissing, kMissing}},
        {"key length past the end",
         head + a + RawEntry(32000, 0, 0, 0, "k"),
         255,
         {"Alpha", kMissing, kMissing, kMissing}},
        {"a tail shorter than a head ends quietly",
         head + a + b + std::string(7, '\x01'),
         254,
         {"Alpha", "Beta", kMissing, kMissing}},
        {"entries beyond the group are checked, not stored",
         head + a + b + g + RawEntry(1, 'k', 1, 0x55, "kD"),
         255,
         {"Alpha", "Beta", "Gamma", kMissing}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write("gnrlword.eng", c.bytes);
        CWordTable table;
        // A fresh table for each case, so no words carry over from the previous file.
        Size(table, 4);
        // A null folder means the current folder; slots 0 to 2 take the first three entries and
        // slot 3 is never written.
        EXPECT_EQ(table.LoadWordFile(nullptr, "gnrlword", 0, 3), c.result);
        EXPECT_EQ(Words(table), c.words);
    }
}

TEST_F(WordTableTest, MissingFileFailsWithoutWaiting) {
    CWordTable table;
    Size(table, 2);
    EXPECT_EQ(table.LoadWordFile(nullptr, "gnrlword", 0, 2), 255);
    EXPECT_EQ(table.LoadWordFile(Dir().c_str(), "gnrlword", 0, 2), 255);
    // The fake clock records each sleep; an empty list means a missing file is given up at once
    // rather than retried.
    EXPECT_TRUE(clock_.Sleeps().empty());
}

TEST_F(WordTableTest, GroupWordsStartAtTheGroupsFirstNumber) {
    Write("stupword.eng", WordFile({"s0", "s1", "s2", "s3"}));
    Write("gnrlword.eng", WordFile({"g0", "g1"}));
    CWordTable table;
    // Each group is name, first slot, count: stupword's 4 words are cut to 3 and go to slots 2 to
    // 4, gnrlword's to 0 and 1, giving a count of 2 + 3 = 5.
    table.LoadWordTable({{"stupword", 2, 3}, {"gnrlword", 0, 2}});
    EXPECT_EQ(table.GetCount(), 5);
    EXPECT_EQ(Words(table), (std::vector<std::string>{"g0", "g1", "s0", "s1", "s2"}));
}

TEST_F(WordTableTest, LoadingSizesToTheLargestGroupAndEmptiesEverySlot) {
    CWordTable table;
    Size(table, 10);
    table.SetWord("kept?", 5, 7);
    ASSERT_STREQ(table.GetWord(7), "kept?");
    // A smaller group does not shrink the table, but every slot is emptied first, so slot 7's word
    // is gone.
    table.LoadWordTable({{"nosuchgroup", 0, 3}});
    EXPECT_EQ(table.GetCount(), 10);
    EXPECT_STREQ(table.GetWord(7), kMissing);
    table.LoadWordTable({{"nosuchgroup", -4, 3}, {"nosuchgroup", 2, -1}});  // skipped
    // A negative first slot or count leaves that group out altogether, so the count stays at 10.
    EXPECT_EQ(table.GetCount(), 10);
}

// ---- language files ---------------------------------------------------------------------------

TEST_F(WordTableTest, LanguageFileWithFewerEntriesOverridesOnlyTheFirstWords) {
    Write("gnrlword.eng", WordFile({"One", "Two", "Three", "Four"}));
    Write("gnrlword.deu", WordFile({"Eins", "Zwei"}));
    // Choosing "deu" makes the loader lay gnrlword.deu over the English words.
    Write("default.lan", LanguageFile("Deutsch", "deu"));
    CWordTable table;
    Size(table, 4);
    // 0 means English and the language file both loaded cleanly; the two German words replace
    // slots 0 and 1 only.
    EXPECT_EQ(table.LoadWordFile(nullptr, "gnrlword", 0, 4), 0);
    EXPECT_EQ(Words(table), (std::vector<std::string>{"Eins", "Zwei", "Three", "Four"}));
    CString name, extension;
    ASSERT_TRUE(table.ReadLanguageChoice(name, extension));
    EXPECT_EQ(name, "Deutsch");
    EXPECT_EQ(extension, "deu");
}

TEST_F(WordTableTest, BrokenLanguageFileKeepsEnglishOrLoadsWhole) {
    const std::string english = WordFile({"One", "Two", "Three"});
    // The second entry's text check is 0 instead of the byte sum of its text.
    std::string badCheck = Header() + Entry("Eins") + RawEntry(1, 'k', 4, 0, "kZwei");
    std::string badSignature = WordFile({"Eins", "Zwei"});
    badSignature[5] = 'x';
    struct Case {
        const char* what;
        std::string language;  // empty: no language file
        std::vector<std::string> words;
    };
    const std::vector<Case> cases = {
        {"missing", "", {"One", "Two", "Three"}},
        {"bad signature", badSignature, {"One", "Two", "Three"}},
        {"bad check byte", badCheck, {"Eins", "Zwei", "Three"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the previous case's language file, so a case that writes none really has none.
        DeleteFileA(PathOf("gnrlword.deu").c_str());
        Write("gnrlword.eng", english);
        if (!c.language.empty()) Write("gnrlword.deu", c.language);
        Write("default.lan", LanguageFile("Deutsch", "deu"));
        CWordTable table;
        Size(table, 3);
        // Every case counts as failed, yet a language file with a bad check byte is still laid
        // over the English words in full, while a missing or unrecognised one changes nothing.
        EXPECT_EQ(table.LoadWordFile(nullptr, "gnrlword", 0, 3), 255);
        EXPECT_EQ(Words(table), c.words);
    }
}

TEST_F(WordTableTest, InvalidLanguageChoiceLeavesEnglishWith254) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Each choice is unusable: a sum off by one, 205 of the 206 bytes, an extension of dots and a
    // backslash, or no extension at all.
    const std::vector<Case> cases = {
        {"bad sum", LanguageFile("Deutsch", "deu", 1)},
        {"short", LanguageFile("Deutsch", "deu").substr(0, 205)},
        {"extension that climbs out of the folder", LanguageFile("Deutsch", "..\\")},
        {"empty extension", LanguageFile("Deutsch", "")},
    };
    Write("gnrlword.eng", WordFile({"One", "Two"}));
    Write("gnrlword.deu", WordFile({"Eins", "Zwei"}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write("default.lan", c.bytes);
        CWordTable table;
        Size(table, 2);
        // ReadLanguageChoice must leave its outputs untouched when it fails.
        CString name = "before", extension = "before";
        EXPECT_FALSE(table.ReadLanguageChoice(name, extension));
        EXPECT_EQ(name, "before");
        // An unusable choice is not a failure: English alone loads with 254, and the German file
        // plays no part.
        EXPECT_EQ(table.LoadWordFile(nullptr, "gnrlword", 0, 2), 254);
        EXPECT_EQ(Words(table), (std::vector<std::string>{"One", "Two"}));
    }
}

TEST_F(WordTableTest, LanguageChoiceLiesInTheTablesFolder) {
    testkit::TempFolder words;
    WriteIn(words, "gnrlword.eng", WordFile({"One"}));
    WriteIn(words, "gnrlword.deu", WordFile({"Eins"}));
    WriteIn(words, "default.lan", LanguageFile("Deutsch", "deu"));
    Write("default.lan", LanguageFile("none", "xx"));  // the current folder's is not read
    CWordTable table(words.path().c_str());
    // A table with a folder looks for default.lan there; with no folder or an empty one it is a
    // bare file name, relative to the current folder.
    EXPECT_EQ(std::string(table.LanguageFilePath()), words.File("default.lan"));
    EXPECT_EQ(std::string(CWordTable().LanguageFilePath()), "default.lan");
    EXPECT_EQ(std::string(CWordTable("").LanguageFilePath()), "default.lan");
    table.LoadWordTable({{"gnrlword", 0, 1}});
    // German wins, so the language choice was read from the same folder as the English file.
    EXPECT_STREQ(table.GetWord(0), "Eins");
}

// ---- the three places -------------------------------------------------------------------------

TEST_F(WordTableTest, TableFolderComesBeforeTheCurrentFolder) {
    testkit::TempFolder words;
    WriteIn(words, "gnrlword.eng", WordFile({"from the table folder"}));
    Write("gnrlword.eng", WordFile({"from the current folder"}));
    CWordTable table(words.path().c_str());
    table.LoadWordTable({{"gnrlword", 0, 1}});
    // The table folder's copy is taken even though the current folder also has one.
    EXPECT_STREQ(table.GetWord(0), "from the table folder");
    // Finding the words in the table folder leaves the current folder where it was.
    EXPECT_EQ(CurrentFolder(), Dir());
}

TEST_F(WordTableTest, DamagedFileSendsTheLoaderToTheNextPlace) {
    testkit::TempFolder words;
    // Bad check byte on the first entry: loaded, but the place counts as failed.
    WriteIn(words, "gnrlword.eng", Header() + RawEntry(1, 'k', 3, 0, "kOld") + Entry("Keep"));
    Write("gnrlword.eng", WordFile({"New"}));
    CWordTable table(words.path().c_str());
    // The table folder's file fails on its check byte, so the loader goes on to the current
    // folder, whose word overwrites slot 0.
    table.LoadWordTable({{"gnrlword", 0, 2}});
    EXPECT_STREQ(table.GetWord(0), "New");
    EXPECT_STREQ(table.GetWord(1), "Keep");  // the clean copy is shorter
}

TEST_F(WordTableTest, GroupFailingEverywhereKeepsWhatWasStored) {
    Write("gnrlword.eng", Header() + Entry("Stored") + RawEntry(1, 'k', 4, 0, "kBent"));
    CWordTable table;
    table.LoadWordTable({{"gnrlword", 0, 3}});
    // No other place has the group, and the words the damaged file stored, the one with the bad
    // check included, are kept.
    EXPECT_EQ(Words(table), (std::vector<std::string>{"Stored", "Bent", kMissing}));
    // No place succeeded, so the current folder is not moved.
    EXPECT_EQ(CurrentFolder(), Dir());
}

TEST_F(WordTableTest, BadLanguageChoiceEndsTheSearchAt254) {
    testkit::TempFolder words;
    WriteIn(words, "gnrlword.eng", WordFile({"table English"}));
    WriteIn(words, "default.lan", LanguageFile("Deutsch", "deu", 3));
    WriteIn(words, "gnrlword.deu", WordFile({"table German"}));
    Write("gnrlword.eng", WordFile({"current English"}));
    Write("gnrlword.deu", WordFile({"current German"}));
    Write("default.lan", LanguageFile("Deutsch", "deu"));
    CWordTable table(words.path().c_str());
    // The table folder's choice has a sum off by 3, so the call gives 254 from English alone.
    EXPECT_EQ(table.LoadWordFile(words.path().c_str(), "gnrlword", 0, 1), 254);
    table.LoadWordTable({{"gnrlword", 0, 1}});
    // 254 ends the search at the first place, so neither of the current folder's files is used.
    EXPECT_STREQ(table.GetWord(0), "table English");
}

// Word files only beside the program: the loader finds them there and makes that folder the
// current folder. The files are removed again, whatever happens.
TEST_F(WordTableTest, WordsOnlyBesideTheProgramMoveTheCurrentFolderThere) {
    const std::string program = ProgramFolder();
    // The process id makes the names unique, so runs side by side do not clash over files in the
    // shared program folder.
    const std::string tag = std::to_string(GetCurrentProcessId());
    const std::string first = "wt" + tag + "a", second = "wt" + tag + "b";
    // Deletes the files in its destructor, so they go even when an ASSERT below returns early.
    struct RemovedAfter {
        std::vector<std::string> paths;
        ~RemovedAfter() {
            for (const std::string& path : paths) DeleteFileA(path.c_str());
        }
    } made;
    for (const auto& [name, texts] :
         {std::pair{first, std::vector<std::string>{"a0", "a1"}}, std::pair{second, std::vector<std::string>{"b0"}}}) {
        made.paths.push_back(program + "\\" + name + ".eng");
        ASSERT_TRUE(testkit::WriteFileBytes(made.paths.back(), WordFile(texts)));
    }
    testkit::TempFolder emptyTableFolder;
    CWordTable table(emptyTableFolder.path().c_str());
    // The empty table folder and the current folder hold neither group, so both come from the
    // program folder: first into slots 1 and 2, second into slot 0.
    table.LoadWordTable({{first.c_str(), 1, 2}, {second.c_str(), 0, 1}});
    EXPECT_EQ(Words(table), (std::vector<std::string>{"b0", "a0", "a1"}));
    // Compared without regard to case, since the two paths may differ only in letter case.
    EXPECT_EQ(CompareTextNoCase(CurrentFolder(), program), 0) << CurrentFolder();
}

TEST_F(WordTableTest, NothingAnywhereLeavesWordsMissingAndTheFolderAlone) {
    CWordTable table;
    table.LoadWordTable({{"nosuchgroup", 0, 2}});
    EXPECT_EQ(Words(table), (std::vector<std::string>{kMissing, kMissing}));
    EXPECT_EQ(CurrentFolder(), Dir());
}

TEST(WordTableProgramFolder, TakesDriveAndFolderOfTheProgramPath) {
    struct Case {
        const char* path;
        const char* folder;
    };
    // The folder is everything before the last backslash, with doubled backslashes before the name
    // dropped; a drive alone keeps its colon, and a bare name or an empty path has no folder.
    const Case cases[] = {
        {"C:\\Program Files\\Suite\\host.exe", "C:\\Program Files\\Suite"},
        {"C:\\Suite\\host.exe", "C:\\Suite"},
        {"C:\\Suite\\\\host.exe", "C:\\Suite"},
        {"C:\\host.exe", "C:"},
        {"D:host.exe", "D:"},
        {"\\\\server\\share\\host.exe", "\\\\server\\share"},
        {"host.exe", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(std::string(ProgramFolderOf(c.path)), c.folder) << c.path;
    }
    // A null path gives an empty folder rather than failing.
    EXPECT_EQ(std::string(ProgramFolderOf(nullptr)), "");
}

// The host's folder comes from the running program, not from its command line: a command line
// whose program path holds blanks without quotes would name another folder.
TEST(WordTableProgramFolder, IsTheFolderOfTheRunningProgram) {
    EXPECT_EQ(CompareTextNoCase(HostProgramFolder().str(), ProgramFolder()), 0);
}

// ---- words ------------------------------------------------------------------------------------

TEST_F(WordTableTest, SetWordConvertsMarkers) {
    struct Case {
        std::string text;
        int length;
        const char* stored;
    };
    // <TAB> becomes a tab and <CR> a carriage return and line feed; && becomes &, the first lone &
    // is dropped and a later one kept, so "a&b&c" gives "ab&c". Markers match only in upper case
    // and complete, otherwise they stay as written. The length limits what is read, and a zero
    // byte ends the word early.
    const Case cases[] = {
        {"&Open<TAB>Ctrl+O", -1, "Open\tCtrl+O"},
        {"Line one<CR>Line two", -1, "Line one\r\nLine two"},
        {"Save && close", -1, "Save & close"},
        {"&&", -1, "&"},
        {"a&b&c", -1, "ab&c"},
        {"<TAB><TAB>x<CR><CR>", -1, "\t\tx\r\n\r\n"},
        {"<<TAB>>", -1, "<\t>"},
        {"<tab> <CR <TAB", -1, "<tab> <CR <TAB"},
        {"&<CR>", -1, "\r\n"},
        {"", -1, ""},
        {"Cut here", 3, "Cut"},
        {std::string("ab\0cd", 5), 5, "ab"},
    };
    CWordTable table;
    // One slot, rewritten by each case.
    table.LoadWordTable({{"nosuchgroup", 0, 1}});
    for (const Case& c : cases) {
        // A length of -1 in a case means the whole string.
        const int length = c.length < 0 ? static_cast<int>(c.text.size()) : c.length;
        table.SetWord(c.text.data(), length, 0);
        EXPECT_STREQ(table.GetWord(0), c.stored) << c.text;
    }
}

TEST_F(WordTableTest, OutOfRangeAndEmptySlotsShowStars) {
    CWordTable table;
    // A table that was never loaded has no slots, so slot 0 is out of range.
    EXPECT_STREQ(table.GetWord(0), kMissing);
    table.LoadWordTable({{"nosuchgroup", 0, 3}});
    table.SetWord("zero", 4, 0);
    table.SetWord("past", 4, 3);  // outside the table: ignored
    // A negative slot is ignored too.
    table.SetWord("neg", 3, -1);
    EXPECT_EQ(table.GetCount(), 3);
    EXPECT_STREQ(table.GetWord(0), "zero");
    EXPECT_STREQ(table.GetWord(-1), kMissing);
    EXPECT_STREQ(table.GetWord(3), kMissing);
    // Slot 1 lies inside the table but was never set.
    EXPECT_STREQ(table.GetWord(1), kMissing);
    EXPECT_EQ(table.GetWordText(3), kMissing);
}

TEST_F(WordTableTest, GetWordTextTurnsBackslashTIntoTab) {
    CWordTable table;
    table.LoadWordTable({{"nosuchgroup", 0, 1}});
    // As stored bytes this is Name, backslash, t, Value, two backslashes, t, backslash, T.
    const std::string text = "Name\\tValue\\\\t\\T";
    table.SetWord(text.c_str(), static_cast<int>(text.size()), 0);
    EXPECT_STREQ(table.GetWord(0), "Name\\tValue\\\\t\\T");
    // Only a backslash followed by a lowercase t turns into a tab: of the two backslashes the
    // second pairs with the t and the first stays, and backslash T is left alone. GetWord gives
    // the stored text unchanged.
    EXPECT_EQ(table.GetWordText(0), "Name\tValue\\\t\\T");
}

TEST_F(WordTableTest, CurrentTableAnswersGetWord) {
    // No table is current at the start, and the free GetWord then gives the stars.
    ASSERT_EQ(CurrentWordTable(), nullptr);
    EXPECT_STREQ(GetWord(0), kMissing);
    CWordTable table;
    table.LoadWordTable({{"nosuchgroup", 0, 1}});
    table.SetWord("Word", 4, 0);
    SetCurrentWordTable(&table);
    EXPECT_EQ(CurrentWordTable(), &table);
    EXPECT_STREQ(GetWord(0), "Word");
    EXPECT_STREQ(GetWord(1), kMissing);
    // Cleared before the local table goes out of scope, so no later test finds a pointer to a
    // destroyed table.
    SetCurrentWordTable(nullptr);
    EXPECT_STREQ(GetWord(0), kMissing);
}

}  // namespace
