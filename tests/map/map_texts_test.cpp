// The coordinate texts of the map's popups and the path splitter.
#include <gtest/gtest.h>

#include "map/lat_long_text.h"
#include "map/path_parts.h"

namespace {

TEST(LatLongText, TextsOfAWesternNorthernPoint) {
    LatLongText text;
    text.Set(-0.5, 51.5);
    EXPECT_EQ(text.latitudeLetter, 'N');
    EXPECT_EQ(text.longitudeLetter, 'W');
    EXPECT_STREQ(text.LatitudeText(), "Lat: 51\xB0 30' 0.00\" N  (51.500000)");
    EXPECT_STREQ(text.LongitudeText(), "Long: 00\xB0 30' 0.00\" W  (-0.500000)");
}

// SplitDegrees works on the absolute value. For example, -179.99 gives 179°, then 0.99 × 60 =
// 59.4, so 59', then 0.4 × 60 = 24". Likewise 10.5125 gives 0.5125 × 60 = 30.75, so 30' and 45".
TEST(LatLongText, SplitDegreesDropsTheSign) {
    struct Case {
        double value;
        int degrees, minutes;
        float seconds;
    };
    const Case cases[] = {
        {-33.75, 33, 45, 0.0f},
        {10.5125, 10, 30, 45.0f},
        {0.0, 0, 0, 0.0f},
        {-179.99, 179, 59, 24.0f},
    };
    for (const Case& c : cases) {
        int degrees = -1, minutes = -1;
        float seconds = -1;
        SplitDegrees(c.value, degrees, minutes, seconds);
        EXPECT_EQ(degrees, c.degrees) << c.value;
        EXPECT_EQ(minutes, c.minutes) << c.value;
        // Seconds are a float built from repeated multiplication, so they are compared within 0.01
        // rather than exactly.
        EXPECT_NEAR(seconds, c.seconds, 0.01) << c.value;
    }
    // A negative latitude takes the letter S and a positive longitude takes E, while the text
    // still shows the unsigned degrees.
    LatLongText south;
    south.Set(151.25, -33.75);
    EXPECT_EQ(south.latitudeLetter, 'S');
    EXPECT_EQ(south.longitudeLetter, 'E');
    EXPECT_STREQ(south.LatitudeText(), "Lat: 33\xB0 45' 0.00\" S  (-33.750000)");
}

// Mode 0 splits the path into a name and a folder without the trailing backslash, and a bare name
// gets an empty folder. Mode 1 puts the whole path in Name, mode 2 puts it in Folder, and mode 9
// leaves both empty. FullPath returns the given path in every case.
TEST(PathParts, SplitsByMode) {
    struct Case {
        const char* path;
        int mode;
        const char* name;
        const char* folder;
    };
    const Case cases[] = {
        {"C:\\a\\b.map", 0, "b.map", "C:\\a"},   {"b.map", 0, "b.map", ""},   {"C:\\a\\b.map", 1, "C:\\a\\b.map", ""},
        {"C:\\a\\b.map", 2, "", "C:\\a\\b.map"}, {"C:\\a\\b.map", 9, "", ""},
    };
    for (const Case& c : cases) {
        const CPathParts parts(c.path, c.mode);
        EXPECT_STREQ(parts.Name(), c.name) << c.path << " " << c.mode;
        EXPECT_STREQ(parts.Folder(), c.folder) << c.path << " " << c.mode;
        EXPECT_STREQ(parts.FullPath(), c.path);
    }
    EXPECT_STREQ(CPathParts().Name(), "");
}

}  // namespace
