/*
 * Turns the host's view mode into one that fits the zones and function-groups settings.
 * AdjustLocations swaps the location modes and AdjustFunctions swaps the function modes.
 * AdjustViewMode chooses which of the two run, and with which extras.
 */
#include "pick/view_mode.h"

using namespace view_mode;

namespace {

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
        // The two steps touch disjoint modes, so a mode changed by the first is never changed
        // again. For example, 2304 with groups off passes AdjustLocations unchanged and then
        // becomes 512.
        return AdjustFunctions(AdjustLocations(mode, zonesInUse, true), groupsInUse, true);
    case ModeAdjustment::DataView:
        return AdjustLocations(mode, zonesInUse, true);
    case ModeAdjustment::DataGeneration:
        return AdjustFunctions(AdjustLocations(mode, zonesInUse, false), groupsInUse, false);
    case ModeAdjustment::None:
        break;
    }
    // None, and any value outside the enum, returns the mode as it is.
    return mode;
}
