// What the properties action reads for one set before its dialog shows: the set's part 001
// headers (not its later parts' headers, not another set's files) with the samples counted over
// every part of each channel's sample files, whatever the case of their names.
#include <gtest/gtest.h>

#include <string>

#include "pick/tools/data_file_properties_input.h"
#include "testing/temp_folder_test.h"
#include "tests/storage/datasets/data_set_test_support.h"

namespace {

using datasettest::Header;
using datasettest::HeaderFile;
using datasettest::SampleFile;

class DataFilePropertiesInputTest : public testkit::TempFolderTest {
protected:
    void Put(const std::string& name, const std::string& bytes) {
        ASSERT_TRUE(testkit::WriteFileBytes(PathOf(name), bytes));
    }
    std::string Folder() const { return Dir() + "\\"; }
};

TEST_F(DataFilePropertiesInputTest, TheSetIsReadFromItsFirstPartHeadersWithSamplesOverEveryPart) {
    Header other;  // a header a set's first part must not take from a later part or another set
    other.count = 5;
    Put("A0001001.01H", HeaderFile(Header{}));  // 288 samples of type 4, two bytes each
    Put("A0001001.02H", HeaderFile(Header{}));
    Put("A0001002.01H", HeaderFile(other));
    Put("A0001001.01D", SampleFile(4, 200, 2));
    Put("a0001002.01d", SampleFile(4, 88, 2));
    Put("A0001001.02D", SampleFile(4, 288, 2));
    Put("A0002001.03H", HeaderFile(other));
    Put("A00011001.04H", HeaderFile(other));
    const std::unique_ptr<DataSetEntry> entry = ReadDataSetForProperties(Folder().c_str(), "A0001");
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->IsPresent(1));
    EXPECT_TRUE(entry->IsPresent(2));
    EXPECT_FALSE(entry->IsPresent(3));
    EXPECT_FALSE(entry->IsPresent(4));
    EXPECT_EQ(entry->headerCount[0], 288);
    EXPECT_EQ(entry->sampleCount[0], 288);
    EXPECT_EQ(entry->sampleCount[1], 288);
    EXPECT_EQ(entry->icon, 20);  // sound

    // A sample part missing in the middle ends the count: the set is damaged.
    ASSERT_TRUE(DeleteFileA(PathOf("a0001002.01d").c_str()));
    Put("A0001003.01D", SampleFile(4, 88, 2));
    const std::unique_ptr<DataSetEntry> shorter = ReadDataSetForProperties(Folder().c_str(), "A0001");
    ASSERT_NE(shorter, nullptr);
    EXPECT_EQ(shorter->sampleCount[0], 200);
    EXPECT_EQ(shorter->icon, 114);

    EXPECT_EQ(ReadDataSetForProperties(Folder().c_str(), "A0003"), nullptr);
}

}  // namespace
