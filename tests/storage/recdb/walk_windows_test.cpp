// The walk reads the data files a window at a time: records come out in index order, exactly as
// keyed reads give them, whether a data file is read whole, in several windows (a file larger
// than a window, with records across a window's end), or again record by record after its
// window was let go because the index order went back to it.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "storage/recdb/record_index.h"
#include "storage/recdb/walk_windows.h"
#include "tests/storage/recdb/record_database_test_support.h"

namespace dbtest {
namespace {

// A database whose records lie in several data files, in an index order of the test's choice.
class SpreadDatabase {
public:
    // Appends the record to its data file and its entry to the index.
    void Add(const std::string& key, int file, const std::string& bytes, uint8_t deleted = 0) {
        std::string& data = data_[file];
        if (data.empty()) data = std::string(132, '\0');
        const int32_t size = static_cast<int32_t>(bytes.size());
        const int32_t offset = static_cast<int32_t>(data.size());
        const int entry = static_cast<int>(keys_.size());
        data += RecordHeader(size, size, 132 + 24 * entry, 132 + 68 * entry, deleted, Checksum(bytes)) + bytes;
        index_ += IndexEntry(key, size, static_cast<int16_t>(file), offset, size, deleted);
        names_ += NameEntry(key, size, static_cast<int16_t>(file), offset, size, deleted);
        keys_.push_back(key);
        offsets_.push_back(offset);
    }
    // Flips a byte inside the record of entry i.
    void Damage(int i, int file) {
        data_[file][static_cast<size_t>(offsets_[static_cast<size_t>(i)]) + 20 + 3] ^= 0x40;
    }

    bool WriteTo(const std::string& folder) const {
        const std::string head = Header("testdb", 4, 3, kVersion310, 132);
        bool written = testkit::WriteFileBytes(folder + "\\testdb.idx", head + index_) &&
                       testkit::WriteFileBytes(folder + "\\testdb.nmx", head + names_);
        for (const auto& [file, bytes] : data_) {
            std::string data =
                Header("testdb", 4, 3, kVersion310, static_cast<uint32_t>(bytes.size())) + bytes.substr(132);
            char extension[8];
            std::snprintf(extension, sizeof extension, "%03d", file);
            written = written && testkit::WriteFileBytes(folder + "\\testdb." + extension, data);
        }
        return written;
    }

private:
    std::map<int, std::string> data_;
    std::string index_ = std::string();
    std::string names_ = std::string();
    std::vector<std::string> keys_;
    std::vector<int32_t> offsets_;
};

class WalkWindowsTest : public RecordDatabaseTest {};

constexpr int kLarge = 60000;  // records of this size make a file of 40 larger than a window

TEST_F(WalkWindowsTest, AFileLargerThanAWindowIsWalkedWholeAndInOrder) {
    static_assert(40 * (kLarge + 20) > WalkWindows::kWindowBytes);
    SpreadDatabase built;
    std::vector<std::string> expected;
    for (int i = 0; i < 40; ++i) {
        const std::string record = Record(kLarge, i);
        built.Add("L" + std::to_string(i), 0, record, i == 7 ? 1 : 0);
        if (i != 7 && i != 36) expected.push_back(record);
    }
    built.Damage(36, 0);  // in the second window
    ASSERT_TRUE(built.WriteTo(Dir()));
    EXPECT_EQ(Walk(kLarge), expected);
    EXPECT_EQ(ReadAny("L35", kLarge), Record(kLarge, 35));
    EXPECT_EQ(ReadAny("L36", kLarge), "<failed>");
}

TEST_F(WalkWindowsTest, AnIndexOrderThatGoesBackToEarlierFilesReadsThemAgain) {
    // Four files, more than the windows held; the index visits 0, 1, 2, 3, then 0, 2, 1, 0 again.
    SpreadDatabase built;
    const int files[] = {0, 1, 2, 3, 0, 2, 1, 0, 3};
    std::vector<std::string> expected;
    for (int i = 0; i < static_cast<int>(std::size(files)); ++i) {
        const std::string record = Record(100 + i, i);
        built.Add("K" + std::to_string(i), files[i], record);
        expected.push_back(record);
    }
    ASSERT_TRUE(built.WriteTo(Dir()));
    EXPECT_EQ(Walk(), expected);
    EXPECT_EQ(Walk(), expected) << "a second walk on the same object";
}

TEST_F(WalkWindowsTest, ARecordWhoseFileIsGoneOrEmptyIsPassedOver) {
    SpreadDatabase built;
    built.Add("A", 0, Record(50, 1));
    built.Add("B", 1, Record(50, 2));
    built.Add("C", 2, Record(50, 3));
    built.Add("D", 0, Record(50, 4));
    ASSERT_TRUE(built.WriteTo(Dir()));
    ASSERT_TRUE(Put("001", ""));
    ASSERT_TRUE(DeleteFileA(File("002").c_str()));
    EXPECT_EQ(Walk(), (std::vector<std::string>{Record(50, 1), Record(50, 4)}));
}

TEST(RecordChecksum, SumsTheBytesAsSignedWhateverTheirNumberAndValues) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string mixed;
    for (int i = 0; i < 5003; ++i) mixed += static_cast<char>((i * 131 + 7) & 0xFF);
    const Case cases[] = {
        {"empty", ""},
        {"one high byte", "\x80"},
        {"three bytes", "\x7F\xFF\x01"},
        {"a word and a tail", "\x01\x80\xFF\x7F\x90"},
        {"many 0xFF (lanes filled to the brim)", std::string(70001, '\xFF')},
        {"many 0x80", std::string(4096 * 3 + 2, '\x80')},
        {"many 0x7F", std::string(12476, '\x7F')},
        {"mixed", mixed},
    };
    for (const Case& c : cases) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(c.bytes.data());
        for (auto* checksum : {&recdb::RecordChecksum, &recdb::RecordChecksumPortable}) {
            EXPECT_EQ(checksum(std::span<const uint8_t>(bytes, c.bytes.size())), Checksum(c.bytes)) << c.what;
            for (size_t cut = 1; cut < 20 && cut < c.bytes.size(); ++cut) {
                const std::string part = c.bytes.substr(cut);
                EXPECT_EQ(checksum(std::span<const uint8_t>(bytes + cut, part.size())), Checksum(part))
                    << c.what << " from byte " << cut;
            }
        }
    }
}

TEST_F(WalkWindowsTest, KeyedLookupsFindEntriesAcrossTheIndexReadsBlocks) {
    // More entries than one block of the index search, a deleted twin early on, and a partial
    // entry at the index's end.
    SpreadDatabase built;
    const int count = 5000;
    built.Add("K4999", 0, Record(30, 1), 1);
    for (int i = 0; i < count; ++i) built.Add("K" + std::to_string(i), i / 1000, Record(30, i));
    ASSERT_TRUE(built.WriteTo(Dir()));
    ASSERT_TRUE(Put("idx", Bytes("idx") + std::string(10, 'K')));
    for (int i : {0, 2046, 2047, 2048, 4095, 4096, 4999}) {
        EXPECT_EQ(ReadAny(("k" + std::to_string(i)).c_str()), Record(30, i)) << i;
    }
    EXPECT_EQ(ReadAny("K5000"), "<failed>");
    // A replacing write finds the key's entry far down the index and rewrites it in place.
    const std::string before = Bytes("idx");
    ASSERT_EQ(WriteRecord("K4998", Record(30, 77)), 0);
    EXPECT_EQ(Bytes("idx").size(), before.size());
    EXPECT_EQ(ReadAny("K4998"), Record(30, 77));
    EXPECT_EQ(Walk().size(), static_cast<size_t>(count));
}

}  // namespace
}  // namespace dbtest
