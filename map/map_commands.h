// The command ids of the map window's popups (Tools, coordinates and the edit-mode popup) and
// of the link bars' popups.
#pragma once

#include <windows.h>

namespace mapcmd {

inline constexpr UINT kPlaceLocation = 5030;
inline constexpr UINT kLinkMap = 5032;      // a link shown with the plus icon
inline constexpr UINT kLinkPicture = 5033;  // a link shown with the minus icon
inline constexpr UINT kDeleteLink = 5034;
inline constexpr UINT kHideMarker = 5035;
inline constexpr UINT kCorner1 = 5036;
inline constexpr UINT kCorner2 = 5037;
inline constexpr UINT kCoordinate = 5038;
inline constexpr UINT kAddBarLink = 5039;  // 5039 to 5042: left, right, top and bottom bar
inline constexpr UINT kSaveMap = 5044;
inline constexpr UINT kEditMode = 5048;
inline constexpr UINT kLabelAbove = 5050;  // label positions 0 to 3: above, below, left, right
inline constexpr UINT kLabelBelow = 5051;
inline constexpr UINT kLabelLeft = 5052;
inline constexpr UINT kLabelRight = 5053;
inline constexpr UINT kReload = 5060;

// The commands of the edit-mode popup.
inline constexpr UINT kFirstEdit = kPlaceLocation;
inline constexpr UINT kLastEdit = kLabelRight;

}  // namespace mapcmd
