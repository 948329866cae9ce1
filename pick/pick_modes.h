// The view modes of the pick tree: for each mode the levels below its mode node, the level
// whose items can be picked and the words of the mode node's text; and the families of modes
// the dialogs test for (the location family, the modes that never show the map).
#pragma once

#include <cstdint>

#include "classlib/cstring.h"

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
// 256, 512, 768, 1024 and 2304: modes whose dialogs never show the map view.
bool IsMaplessMode(int32_t mode);
// The mode part and the level of a tree item's data.
inline int32_t ModePartOf(uintptr_t data) { return static_cast<int32_t>(data & 0xFF00u); }
inline int LevelOf(uintptr_t data) { return static_cast<int>(data & 0xFFu); }
