// The view modes of the pick dialogs (the view word the host passes and gets back): the
// adjustment that three exports make to the host's mode before they build their dialog, so that
// it fits whether zones and function groups are in use; and for each mode the levels below its
// tree node, the level whose items can be picked, the words of the node's text and the families
// of modes the dialogs test for (the location family, the modes that never show the map).
#pragma once

#include <cstdint>

#include "classlib/cstring.h"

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
    None,            // the dialog chooses its own mode
    Configuration,   // locations with and without data sets; groups and functions, group list too
    DataView,        // locations with and without data sets only
    DataGeneration,  // locations without data sets; groups and functions, not the group list
};

// The mode adjusted to the zones and function-groups settings:
// - locations (Configuration, DataView, DataGeneration): with zones in use 1536 becomes 1280,
//   without 1280 becomes 1536; Configuration and DataView also turn 2048 into 1792 with zones
//   and 1792 into 2048 without;
// - functions (Configuration, DataGeneration): with groups on 512 becomes 768; with groups off
//   768 becomes 512, and for Configuration 2304 becomes 512 too.
// Every other mode is returned as it is.
int32_t AdjustViewMode(ModeAdjustment rule, int32_t mode, bool zonesInUse, bool groupsInUse);

struct PickModeInfo {
    int32_t mode;
    int pickableLevel;  // the level below the mode node whose items are picked
    int word;           // the mode node's text, or its first part
    int secondWord;     // 0, or the second part ("%s/%s")
};

// The nine modes in tree order: 256, 512, 768, 1024, 1280, 1536, 1792, 2048, 2304.
const PickModeInfo* PickModes(int& count);
// The entry of a mode, or null for any other value.
const PickModeInfo* FindPickMode(int32_t mode);
// The pickable level of a mode, or -1 when the mode has none.
int PickableLevelOf(int32_t mode);
// The text of the mode node of a mode (empty for a mode without one).
CString ModeNodeText(int32_t mode);
// 1024, 1280, 1536, 1792 and 2048.
bool IsLocationFamily(int32_t mode);
// 1792 and 2048: the modes whose location items hold data sets.
bool IsDataSetMode(int32_t mode);
// 256, 512, 768, 1024 and 2304: modes whose dialogs never show the map view.
bool IsMaplessMode(int32_t mode);
// The mode part and the level of a tree item's data.
inline int32_t ModePartOf(uintptr_t data) { return static_cast<int32_t>(data & 0xFF00u); }
inline int LevelOf(uintptr_t data) { return static_cast<int>(data & 0xFFu); }
