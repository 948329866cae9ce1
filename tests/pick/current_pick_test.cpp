// The CurrentPick record on its own: storing a level, the copy a dialog takes and how a dialog
// settles the record when it goes.
#include "pick/dialog/current_pick.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Levels = std::vector<std::string>;

// Copies the record's levels into strings so that whole rows can be compared with EXPECT_EQ; the
// tables below expect five levels.
Levels PickLevels() {
    Levels levels;
    for (const auto& level : CurrentPick().levels) levels.push_back(level);
    return levels;
}

class CurrentPickTest : public ::testing::Test {
protected:
    // The record is shared by the whole process, so it is reset before and after each test so that
    // no test sees another's levels.
    void SetUp() override { ForgetCurrentPick(); }
    void TearDown() override { ForgetCurrentPick(); }
};

// Storing level 1 "003" after level 4 "last" empties levels 2 to 4. Depth follows each stored
// level from 0 to 4. With 5 or -1, depth keeps the 2 left by the step before, while -1 still
// empties every level. Valid stays 1 throughout.
TEST_F(CurrentPickTest, StoringALevelEmptiesTheLevelsAfterIt) {
    struct Step {
        int level;
        const char* text;
        Levels levels;
        int valid;
        int depth;
    };
    const Step steps[] = {
        {0, "NRTH", {"NRTH", "", "", "", ""}, 1, 0},
        {1, "002", {"NRTH", "002", "", "", ""}, 1, 1},
        {2, "A0012", {"NRTH", "002", "A0012", "", ""}, 1, 2},
        {4, "last", {"NRTH", "002", "A0012", "", "last"}, 1, 4},
        {1, "003", {"NRTH", "003", "", "", ""}, 1, 1},
        // Texts are cut to the 7 characters a level holds; null stores an empty level.
        {0, "TOOLONGCODE", {"TOOLONG", "", "", "", ""}, 1, 0},
        {2, nullptr, {"TOOLONG", "", "", "", ""}, 1, 2},
        // No such level: only the levels after it are emptied.
        {5, "x", {"TOOLONG", "", "", "", ""}, 1, 2},
        {-1, "x", {"", "", "", "", ""}, 1, 2},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.level);
        StorePickLevel(step.level, step.text);
        EXPECT_EQ(PickLevels(), step.levels);
        EXPECT_EQ(CurrentPick().valid, step.valid);
        EXPECT_EQ(CurrentPick().depth, step.depth);
    }
}

// Depth is set to 2 by hand, so the snapshot copies only levels 0 and 1; level 2 comes out empty
// even though "A0012" was stored.
TEST_F(CurrentPickTest, ADialogsCopyHoldsOnlyTheLevelsBelowTheDepth) {
    StorePickLevel(0, "EAST");
    StorePickLevel(1, "005");
    StorePickLevel(2, "A0012");
    CurrentPick().depth = 2;
    const CurrentPickSnapshot snapshot = CurrentPickSnapshot::Take();
    EXPECT_STREQ(snapshot.levels[0], "EAST");
    EXPECT_STREQ(snapshot.levels[1], "005");
    EXPECT_STREQ(snapshot.levels[2], "");
    EXPECT_EQ(snapshot.valid, 1);
    EXPECT_EQ(snapshot.depth, 2);
}

// After an accept, the current levels below the picked level are kept ("SOUT" for level 1, nothing
// for level 0 or -1), the cleared valid flag stays 0, and depth becomes the picked level. After a
// cancel, the snapshot is put back: it was taken at depth 1, so it holds only "EAST", with valid 1
// and depth 1.
TEST_F(CurrentPickTest, SettlingKeepsAnAcceptUpToThePickedLevelOrPutsTheCopyBack) {
    struct Case {
        const char* what;
        bool accepted;
        int pickedLevel;
        Levels levels;
        int valid;
        int depth;
    };
    const Case cases[] = {
        {"accepted at level 1", true, 1, {"SOUT", "", "", "", ""}, 0, 1},
        {"accepted at level 0", true, 0, {"", "", "", "", ""}, 0, 0},
        {"accepted at no level", true, -1, {"", "", "", "", ""}, 0, -1},
        {"cancelled", false, 1, {"EAST", "", "", "", ""}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ForgetCurrentPick();
        StorePickLevel(0, "EAST");
        StorePickLevel(1, "005");
        const CurrentPickSnapshot snapshot = CurrentPickSnapshot::Take();
        // What happened while the dialog was open: another pick, and valid cleared.
        StorePickLevel(0, "SOUT");
        StorePickLevel(1, "003");
        StorePickLevel(2, "B0001");
        CurrentPick().valid = 0;
        SettleCurrentPick(c.accepted, c.pickedLevel, snapshot);
        EXPECT_EQ(PickLevels(), c.levels);
        EXPECT_EQ(CurrentPick().valid, c.valid);
        EXPECT_EQ(CurrentPick().depth, c.depth);
    }
}

}  // namespace
