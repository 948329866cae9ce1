/*
 * Turns the host's view mode into the one that fits the database's zones and function-groups
 * settings, and answers questions about modes from one fixed table. AdjustViewMode runs the
 * location step and then the function step, as the export's rule asks. Each step only maps modes
 * of its own family, so their order does not change the result. FindPickMode scans the nine
 * entries one by one, and PickableLevelOf and ModeNodeText both go through it, so a mode outside
 * the table gives -1 or an empty text.
 */
#include "pick/dialog/view_mode.h"

#include <iterator>

#include "storage/files/format_text.h"
#include "storage/hostside/word_table.h"

using namespace view_mode;

namespace {

// Swaps between the zoned and unzoned form of a location mode, and swaps the data-set pair only
// when withDataSets is set. For example, with zones off 1280 becomes 1536, but 1792 becomes 2048
// only when withDataSets is set.
int32_t AdjustLocations(int32_t mode, bool zonesInUse, bool withDataSets) {
    if (zonesInUse) {
        if (mode == kLocations) return kZonesThenLocations;
        if (withDataSets && mode == kLocationsDataSets) return kZonesLocationsDataSets;
    } else {
        if (mode == kZonesThenLocations) return kLocations;
        if (withDataSets && mode == kZonesLocationsDataSets) return kLocationsDataSets;
    }
    return mode;
}

// With groups in use only 512 changes, to 768. With groups off 768 falls back to 512, and 2304
// also becomes 512 when withGroupList is set; other modes pass through.
int32_t AdjustFunctions(int32_t mode, bool groupsInUse, bool withGroupList) {
    if (groupsInUse) return mode == kFunctions ? kGroupsThenFunctions : mode;
    if (mode == kGroupsThenFunctions) return kFunctions;
    if (withGroupList && mode == kFunctionGroups) return kFunctions;
    return mode;
}

}  // namespace

int32_t AdjustViewMode(ModeAdjustment rule, int32_t mode, bool zonesInUse, bool groupsInUse) {
    switch (rule) {
    case ModeAdjustment::Configuration:
        // Both steps get true here: mode 1792 with zones off and groups on becomes 2048 and then
        // passes the function step unchanged.
        return AdjustFunctions(AdjustLocations(mode, zonesInUse, true), groupsInUse, true);
    case ModeAdjustment::DataView: return AdjustLocations(mode, zonesInUse, true);
    case ModeAdjustment::DataGeneration:
        // Both steps get false, so 1792, 2048 and 2304 are returned as they came.
        return AdjustFunctions(AdjustLocations(mode, zonesInUse, false), groupsInUse, false);
    case ModeAdjustment::None: break;
    }
    return mode;
}

namespace {

// Entries are in tree order. A nonzero secondWord makes ModeNodeText join the two words with a
// slash, as for 768.
constexpr PickModeInfo kModes[] = {
    {kLookupTables, 1, 629, 0},           {kFunctions, 1, 628, 0},
    {kGroupsThenFunctions, 2, 808, 628},  {kZones, 1, 693, 0},
    {kZonesThenLocations, 2, 630, 0},     {kLocations, 1, 694, 0},
    {kZonesLocationsDataSets, 3, 695, 0}, {kLocationsDataSets, 2, 696, 0},
    {kFunctionGroups, 1, 1171, 0},
};

}  // namespace

// The entries live in static storage for the life of the module; count is always set to 9.
const PickModeInfo* PickModes(int& count) {
    count = static_cast<int>(std::size(kModes));
    return kModes;
}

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
    // For 768 this gives the text of word 808, a slash, then the text of word 628.
    if (info->secondWord) return FormatWord("%s/%s", GetWord(info->word), GetWord(info->secondWord));
    return CString(GetWord(info->word));
}

bool IsLocationFamily(int32_t mode) {
    return mode == kZones || mode == kZonesThenLocations || mode == kLocations || mode == kZonesLocationsDataSets ||
           mode == kLocationsDataSets;
}

bool IsDataSetMode(int32_t mode) { return mode == kZonesLocationsDataSets || mode == kLocationsDataSets; }

bool IsMaplessMode(int32_t mode) {
    return mode == kLookupTables || mode == kFunctions || mode == kGroupsThenFunctions || mode == kZones ||
           mode == kFunctionGroups;
}
