/*
 * Keeps one fixed table of the pick tree's view modes. PickModes hands the table out in tree
 * order, and the level and node-text lookups go through FindPickMode's search of it. The two
 * family tests compare against fixed lists of mode constants and do not use the table.
 */
#include "pick/pick_modes.h"

#include <iterator>

#include "pick/view_mode.h"
#include "storage/format_text.h"
#include "storage/word_table.h"

namespace {

using namespace view_mode;

constexpr PickModeInfo kModes[] = {
    {kLookupTables, 1, 629, 0},
    {kFunctions, 1, 628, 0},
    {kGroupsThenFunctions, 2, 808, 628},
    {kZones, 1, 693, 0},
    {kZonesThenLocations, 2, 630, 0},
    {kLocations, 1, 694, 0},
    {kZonesLocationsDataSets, 3, 695, 0},
    {kLocationsDataSets, 2, 696, 0},
    {kFunctionGroups, 1, 1171, 0},
};

}  // namespace

const PickModeInfo* PickModes(int& count) {
    count = static_cast<int>(std::size(kModes));
    return kModes;
}

// A linear scan of the table; any value not in it gives null.
const PickModeInfo* FindPickMode(int32_t mode) {
    for (const PickModeInfo& info : kModes) {
        if (info.mode == mode) return &info;
    }
    return nullptr;
}

int PickableLevelOf(int32_t mode) {
    const PickModeInfo* info = FindPickMode(mode);
    return info ? info->pickableLevel : -1;
}

CString ModeNodeText(int32_t mode) {
    const PickModeInfo* info = FindPickMode(mode);
    if (!info) return CString();
    // Only kGroupsThenFunctions has a second word, so it gives word 808, '/', word 628; every
    // other mode gives its one word.
    if (info->secondWord) return FormatWord("%s/%s", GetWord(info->word), GetWord(info->secondWord));
    return CString(GetWord(info->word));
}

bool IsLocationFamily(int32_t mode) {
    return mode == kZones || mode == kZonesThenLocations || mode == kLocations || mode == kZonesLocationsDataSets ||
           mode == kLocationsDataSets;
}

bool IsMaplessMode(int32_t mode) {
    return mode == kLookupTables || mode == kFunctions || mode == kGroupsThenFunctions || mode == kZones ||
           mode == kFunctionGroups;
}
