/*
 * Tests the file classes against the real file system, inside a temporary folder from
 * TempFolderTest. They cover CFile opens and share modes with the causes a CFileException carries,
 * CStdioFile in text and binary modes, CFileFind wildcard searches, the static Rename, Remove and
 * status calls, and CMemFile in memory. Files written through PathOf are opened again by relative
 * names such as "s.dat", so relative names resolve inside the fixture's folder.
 */
#include "classlib/cfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "classlib/cfile_find.h"
#include "classlib/cmem_file.h"
#include "classlib/cstdio_file.h"
#include "testing/temp_folder_test.h"

namespace {

using testkit::ReadFileBytes;
using testkit::WriteFileBytes;

class CFileTest : public testkit::TempFolderTest {};

// The first open holds the file with shareExclusive, so a second open fails whatever share mode it
// asks for. After Close, the same open succeeds with the same error object.
TEST_F(CFileTest, ExclusiveOpenMakesASecondOpenASharingViolation) {
    CFile first;
    ASSERT_TRUE(first.Open("held.dat", CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive));
    CFile second;
    CFileException error;
    EXPECT_FALSE(second.Open("held.dat", CFile::modeRead | CFile::shareDenyNone, &error));
    EXPECT_EQ(error.m_cause, CFileException::sharingViolation);
    EXPECT_EQ(error.m_lOsError, ERROR_SHARING_VIOLATION);
    first.Close();
    EXPECT_TRUE(second.Open("held.dat", CFile::modeRead | CFile::shareDenyNone, &error));
}

// In each row, held is opened first and wanted second. Row two fails because held denies writing
// and wanted writes. Row three fails because held denies reading. The objects are declared inside
// the loop, so each row starts with fresh CFile objects.
TEST_F(CFileTest, ShareModesDecideWhichOpensMayMeet) {
    struct Case {
        unsigned held;
        unsigned wanted;
        bool opens;
    } cases[] = {
        {CFile::modeRead | CFile::shareDenyWrite, CFile::modeRead | CFile::shareDenyNone, true},
        {CFile::modeRead | CFile::shareDenyWrite, CFile::modeWrite | CFile::shareDenyNone, false},
        {CFile::modeWrite | CFile::shareDenyRead, CFile::modeRead | CFile::shareDenyNone, false},
        {CFile::modeReadWrite | CFile::shareDenyNone, CFile::modeReadWrite | CFile::shareDenyNone, true},
    };
    ASSERT_TRUE(WriteFileBytes(PathOf("s.dat"), "x"));
    for (const Case& c : cases) {
        CFile held, wanted;
        ASSERT_TRUE(held.Open("s.dat", c.held));
        // The != 0 turns the BOOL from Open into a bool to compare with opens. On failure the two
        // flag sets are printed in hex.
        EXPECT_EQ(wanted.Open("s.dat", c.wanted) != 0, c.opens) << std::hex << c.held << " " << c.wanted;
    }
}

// There are three distinct failures: a missing file, a missing folder on the path, and a folder
// opened as a file, which gives accessDenied.
TEST_F(CFileTest, OpenFailuresCarryTheirCause) {
    CFile file;
    CFileException error;
    EXPECT_FALSE(file.Open("missing.dat", CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
    EXPECT_FALSE(file.Open("no-such-folder\\x.dat", CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, CFileException::badPath);
    ASSERT_TRUE(CreateDirectoryA("folder", nullptr));
    EXPECT_FALSE(file.Open("folder", CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, CFileException::accessDenied);
}

TEST(CFileExceptionTest, WindowsErrorsMapOntoCauses) {
    const std::pair<LONG, int> cases[] = {
        {ERROR_FILE_NOT_FOUND, CFileException::fileNotFound},
        {ERROR_PATH_NOT_FOUND, CFileException::badPath},
        {ERROR_TOO_MANY_OPEN_FILES, CFileException::tooManyOpenFiles},
        {ERROR_ACCESS_DENIED, CFileException::accessDenied},
        {ERROR_INVALID_HANDLE, CFileException::invalidFile},
        {ERROR_CURRENT_DIRECTORY, CFileException::removeCurrentDir},
        {ERROR_DIR_NOT_EMPTY, CFileException::directoryFull},
        {ERROR_NEGATIVE_SEEK, CFileException::badSeek},
        {ERROR_CRC, CFileException::hardIO},
        {ERROR_SHARING_VIOLATION, CFileException::sharingViolation},
        {ERROR_LOCK_VIOLATION, CFileException::lockViolation},
        {ERROR_DISK_FULL, CFileException::diskFull},
        {ERROR_HANDLE_EOF, CFileException::endOfFile},
        {ERROR_NOT_ENOUGH_MEMORY, CFileException::genericException},
    };
    // Each Windows error code is checked against the CFileException cause it must map to. The last
    // row expects genericException.
    for (const auto& [os, cause] : cases) EXPECT_EQ(CFileException::OsErrorToCause(os), cause) << os;
}

// In text mode each "\n" is written as "\r\n", so the existing "\r\n" becomes "\r\r\n". Reading
// turns "\r\n" back into a line end and drops it, which leaves "two" with its lone "\r". The last
// line has no end and is still returned, then ReadString gives FALSE. The inner block closes the
// writer before the file is read.
TEST_F(CFileTest, TextModeWritesCrLfAndReadsItBackAsLf) {
    {
        CStdioFile file;
        ASSERT_TRUE(file.Open("t.txt", CFile::modeCreate | CFile::modeWrite | CFile::typeText));
        file.WriteString("one\ntwo\r\nthree");
    }
    EXPECT_EQ(ReadFileBytes(PathOf("t.txt")), "one\r\ntwo\r\r\nthree");

    CStdioFile file;
    ASSERT_TRUE(file.Open("t.txt", CFile::modeRead | CFile::typeText));
    CString line;
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line, "one");
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line, "two\r");
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line, "three");
    EXPECT_FALSE(file.ReadString(line));
}

TEST_F(CFileTest, BinaryModeKeepsBytesAsTheyAre) {
    // The length-taking constructor keeps the embedded NUL and the "d" after it, eight bytes in
    // all.
    const std::string bytes("a\nb\r\nc\0d", 8);
    {
        CStdioFile file;
        ASSERT_TRUE(file.Open("b.dat", CFile::modeCreate | CFile::modeWrite | CFile::typeBinary));
        file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    }
    EXPECT_EQ(ReadFileBytes(PathOf("b.dat")), bytes);
    CStdioFile file;
    ASSERT_TRUE(file.Open("b.dat", CFile::modeRead | CFile::typeBinary));
    std::string back(16, '?');
    // A read of up to 16 bytes returns only the 8 that exist, and the rest of back stays '?' until
    // it is cut off.
    EXPECT_EQ(file.Read(back.data(), 16), 8u);
    back.resize(8);
    EXPECT_EQ(back, bytes);
}

// A 5-byte buffer holds at most 4 characters and a NUL, so "abcdef" is split into "abcd" and
// "ef\n". In text mode the CRLF reaches the buffer as "\n", and this overload keeps it. The last
// piece "xy" has no line end, and the next call returns nullptr at end of file.
TEST_F(CFileTest, FgetsStyleReadKeepsTheLineEndAndStopsAtTheBound) {
    ASSERT_TRUE(WriteFileBytes(PathOf("l.txt"), "abcdef\r\nxy"));
    CStdioFile file;
    ASSERT_TRUE(file.Open("l.txt", CFile::modeRead | CFile::typeText));
    char buffer[5];
    ASSERT_NE(file.ReadString(buffer, sizeof buffer), nullptr);
    EXPECT_STREQ(buffer, "abcd");
    ASSERT_NE(file.ReadString(buffer, sizeof buffer), nullptr);
    EXPECT_STREQ(buffer, "ef\n");
    ASSERT_NE(file.ReadString(buffer, sizeof buffer), nullptr);
    EXPECT_STREQ(buffer, "xy");
    EXPECT_EQ(file.ReadString(buffer, sizeof buffer), nullptr);
}

TEST_F(CFileTest, AppendModesWriteAtTheEndWhereverThePositionIs) {
    ASSERT_TRUE(WriteFileBytes(PathOf("a.txt"), "head\r\n"));
    {
        CStdioFile file;
        // modeNoTruncate keeps the existing "head\r\n". Even after seeking to 0, the write lands
        // after it. With no type flag given, "\n" is written as "\r\n".
        ASSERT_TRUE(file.Open("a.txt", CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite));
        file.Seek(0, CFile::begin);
        file.WriteString("tail\n");
    }
    EXPECT_EQ(ReadFileBytes(PathOf("a.txt")), "head\r\ntail\r\n");
    {
        // Read-write without create writes in place.
        CStdioFile file;
        ASSERT_TRUE(file.Open("a.txt", CFile::modeReadWrite | CFile::typeBinary));
        char first[2];
        // After reading two bytes, the write overwrites bytes 2 and 3 ("ad") with "EA" instead of
        // appending, which leaves the position at 4.
        ASSERT_EQ(file.Read(first, 2), 2u);
        file.Write("EA", 2);
        EXPECT_EQ(file.GetPosition(), 4u);
    }
    EXPECT_EQ(ReadFileBytes(PathOf("a.txt")), "heEA\r\ntail\r\n");
}

TEST_F(CFileTest, FindMatchesWildcardsWithoutRegardToCase) {
    for (const char* name : {"ABC.TXT", "abd.txt", "abcd.txt", "x.dat"}) {
        ASSERT_TRUE(WriteFileBytes(PathOf(name), "1"));
    }
    CFileFind finder;
    std::set<std::string> found;
    // "?" matches exactly one character, so "abcd.txt" is left out. Case is ignored in both the
    // pattern and the names. FindNextFile is called before each name is read, and its result says
    // whether another follows, so the last match is still read.
    BOOL more = finder.FindFile("aB?.Txt");
    while (more) {
        more = finder.FindNextFile();
        found.insert(finder.GetFileName().str());
    }
    EXPECT_EQ(found, (std::set<std::string>{"ABC.TXT", "abd.txt"}));
    EXPECT_FALSE(finder.FindFile("*.none"));
}

TEST_F(CFileTest, FindGivesPathsUnderThePatternsFolder) {
    ASSERT_TRUE(CreateDirectoryA("sub", nullptr));
    ASSERT_TRUE(WriteFileBytes(PathOf("sub\\f.bin"), "12345"));
    CFileFind finder;
    ASSERT_TRUE(finder.FindFile("sub\\*.bin"));
    finder.FindNextFile();
    // The path keeps the folder part of the pattern. The title drops the extension.
    EXPECT_EQ(finder.GetFilePath(), "sub\\f.bin");
    EXPECT_EQ(finder.GetFileTitle(), "f");
    EXPECT_EQ(finder.GetLength(), 5u);
    EXPECT_FALSE(finder.IsDirectory());
}

TEST_F(CFileTest, RenameNeverReplacesAndRemoveReportsAMissingFile) {
    ASSERT_TRUE(WriteFileBytes(PathOf("a"), "A"));
    ASSERT_TRUE(WriteFileBytes(PathOf("b"), "B"));
    // Renaming onto an existing name throws, and the target keeps its bytes.
    EXPECT_THROW(CFile::Rename("a", "b"), CFileException);
    EXPECT_EQ(ReadFileBytes(PathOf("b")), "B");
    try {
        CFile::Remove("missing");
        // This line is reached only if Remove returns without throwing.
        ADD_FAILURE() << "no exception";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
    }
}

TEST_F(CFileTest, StatusWithAZeroTimeChangesOnlyTheAttributes) {
    ASSERT_TRUE(WriteFileBytes(PathOf("s"), "abc"));
    CFileStatus status;
    ASSERT_TRUE(CFile::GetStatus("s", status));
    // The first SetStatus sets both a new modification time and the read-only attribute.
    status.m_mtime = CTime(2001, 2, 3, 4, 5, 6);
    status.m_attribute = FILE_ATTRIBUTE_READONLY;
    CFile::SetStatus("s", status);
    CFileStatus back;
    ASSERT_TRUE(CFile::GetStatus("s", back));
    EXPECT_EQ(back.m_mtime, status.m_mtime);
    EXPECT_TRUE(back.m_attribute & FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(back.m_size, 3u);

    // A zero CTime leaves the time untouched, so only the attribute changes. Attribute 0 clears
    // read-only, and the time stays at the one set by the first call.
    back.m_attribute = 0;
    back.m_mtime = CTime();
    CFile::SetStatus("s", back);
    CFileStatus last;
    ASSERT_TRUE(CFile::GetStatus("s", last));
    EXPECT_FALSE(last.m_attribute & FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(last.m_mtime, status.m_mtime);
}

TEST(CMemFileTest, ReadsWritesAndSeeksLikeAFile) {
    CMemFile file;
    file.Write("hello", 5);
    // The seek lands at offset 3. "LOW" overwrites "lo" and grows the file by one byte, giving
    // "helLOW", six bytes long.
    file.Seek(-2, CFile::end);
    file.Write("LOW", 3);
    EXPECT_EQ(file.GetLength(), 6u);
    file.SeekToBegin();
    // The zeroed buffer gives a NUL after the six bytes read, which EXPECT_STREQ needs.
    char back[8] = {};
    EXPECT_EQ(file.Read(back, sizeof back), 6u);
    EXPECT_STREQ(back, "helLOW");
    EXPECT_THROW(file.Seek(-1, CFile::begin), CFileException);
    // Detach hands the bytes over and leaves the memory file empty.
    const std::vector<BYTE> bytes = file.Detach();
    EXPECT_EQ(bytes.size(), 6u);
    EXPECT_EQ(file.GetLength(), 0u);
}

}  // namespace
