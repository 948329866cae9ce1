// Shared fixture of the location tests: a fresh current folder, a host database object with
// its settings block installed as the database of the call (data folder = the temp folder,
// key lengths 4 and 3), a word table holding the words these tests look for, and a fake clock
// fixed at a known local date so the next due time of a new record is known.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "classlib/clock.h"
#include "storage/hostside/host_database.h"
#include "storage/hostside/host_settings.h"
#include "storage/hostside/word_table.h"
#include "tests/support/words_for_test.h"
#include "testing/fake_clock.h"
#include "testing/temp_folder_test.h"

namespace loctest {

inline constexpr char kWord60[] = "Flow channel";
inline constexpr char kWord61[] = "Level channel";
inline constexpr char kWord542[] = "Database version %d is not supported";
inline constexpr char kWord545[] = "No location database";

class LocationTest : public testkit::TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        host_.SetSettings(settings_.get());
        host_.SetKeyLengths(4, 3);
        SetText(HostSettings::kDataFolder, Dir());
        SetCurrentDatabase(&host_);
        words_.With({{60, kWord60}, {61, kWord61}, {542, kWord542}, {545, kWord545}});
    }
    void TearDown() override {
        SetCurrentDatabase(nullptr);
        TempFolderTest::TearDown();
    }

    void SetByte(size_t position, uint8_t value) { settings_->Image()[position] = value; }
    void SetText(size_t position, const std::string& text) {
        std::memcpy(settings_->Image() + position, text.c_str(), text.size() + 1);
    }

    // Noon UTC of 15 March 2024: the local date is the 15th in every time zone within eleven
    // hours of UTC, so a new record's next due time is 16 March 2024 00:00 (kNextDue).
    static constexpr int32_t kNextDue = 1710547200;
    testkit::FakeClock clock_{1710504000};
    ScopedClock scopedClock_{clock_};
    std::unique_ptr<HostSettings> settings_ = std::make_unique<HostSettings>();
    HostDatabase host_;
    testwords::WordsForTest words_;
};

}  // namespace loctest
