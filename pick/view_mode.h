// The view modes of the pick dialogs (the view word the host passes and gets back) and the
// adjustment that three exports make to the host's mode before they build their dialog, so
// that it fits whether zones and function groups are in use.
#pragma once

#include <cstdint>

namespace view_mode {
inline constexpr int32_t kLookupTables = 256;
inline constexpr int32_t kFunctions = 512;
inline constexpr int32_t kGroupsThenFunctions = 768;
inline constexpr int32_t kZones = 1024;
inline constexpr int32_t kZonesThenLocations = 1280;
inline constexpr int32_t kLocations = 1536;
inline constexpr int32_t kZonesLocationsDataSets = 1792;
inline constexpr int32_t kLocationsDataSets = 2048;
inline constexpr int32_t kFunctionGroups = 2304;
}  // namespace view_mode

// Which adjustment an export makes to the host's mode.
enum class ModeAdjustment {
    None,           // the dialog chooses its own mode
    Configuration,  // locations with and without data sets; groups and functions, group list too
    DataView,       // locations with and without data sets only
    DataGeneration, // locations without data sets; groups and functions, not the group list
};

// The mode adjusted to the zones and function-groups settings:
// - locations (Configuration, DataView, DataGeneration): with zones in use 1536 becomes 1280,
//   without 1280 becomes 1536; Configuration and DataView also turn 2048 into 1792 with zones
//   and 1792 into 2048 without;
// - functions (Configuration, DataGeneration): with groups on 512 becomes 768; with groups off
//   768 becomes 512, and for Configuration 2304 becomes 512 too.
// Every other mode is returned as it is.
int32_t AdjustViewMode(ModeAdjustment rule, int32_t mode, bool zonesInUse, bool groupsInUse);
