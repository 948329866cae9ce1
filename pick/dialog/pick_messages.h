// The window messages between a pick dialog, its map and the hover tip window, and the
// command ids that the pick dialog answers (its view menu, its item menus and their actions).
#pragma once

#include <windows.h>

inline constexpr UINT WM_ACCEPTPICK = 0x401;
inline constexpr UINT WM_HOVERTIP_QUERY = 0x481;
inline constexpr UINT WM_MAP_PLACELOCATION = 0x4FA;
inline constexpr UINT WM_MAP_MARKEROPEN = 0x4FC;
inline constexpr UINT WM_MAP_MARKERMENU = 0x4FE;

namespace pick_cmd {
// Views.
inline constexpr UINT kListView = 3006;
inline constexpr UINT kDetailsView = 3008;
inline constexpr UINT kTreeView = 3011;
inline constexpr UINT kMapView = 5043;
// Data sets.
inline constexpr UINT kDataFileProperties = 3000;
inline constexpr UINT kEditFileComment = 3003;
inline constexpr UINT kDeleteDataFiles = 5020;
inline constexpr UINT kCopyDataFiles = 5021;
inline constexpr UINT kSwapChannels = 5061;
// Zones and locations.
inline constexpr UINT kEditZone = 5000;
inline constexpr UINT kNewZone = 5001;
inline constexpr UINT kDeleteZone = 5002;
inline constexpr UINT kEditLocation = 5003;
inline constexpr UINT kNewLocationInGroup = 5004;
inline constexpr UINT kDeleteLocation = 5005;
inline constexpr UINT kGlobalLocationUpdate = 5012;
inline constexpr UINT kSaveAsDefaultLocation = 5014;
inline constexpr UINT kSaveLocationAs = 5015;
inline constexpr UINT kSearchFunctionsForLocation = 5016;
inline constexpr UINT kNewLocation = 5049;
inline constexpr UINT kLocationPowerWindows = 5054;
inline constexpr UINT kShowLocationOnMap = 5055;
// Functions, groups and lookup tables.
inline constexpr UINT kEditFunction = 5006;
inline constexpr UINT kNewFunctionInGroup = 5007;
inline constexpr UINT kDeleteFunction = 5008;
inline constexpr UINT kEditFunctionGroup = 5009;
inline constexpr UINT kNewFunctionGroup = 5010;
inline constexpr UINT kDeleteFunctionGroup = 5011;
inline constexpr UINT kEditLookupTable = 5017;
inline constexpr UINT kNewLookupTable = 5018;
inline constexpr UINT kDeleteLookupTable = 5019;
inline constexpr UINT kGlobalFunctionUpdate = 5028;
inline constexpr UINT kGlobalFunctionUpdateAll = 5029;
inline constexpr UINT kNewFunction = 5062;
// Logger parameters.
inline constexpr UINT kLocationWizardDownload = 5022;
inline constexpr UINT kLocationWizardUpload = 5023;
inline constexpr UINT kLocationAdvancedDownload = 5024;
inline constexpr UINT kWizardDownload = 5025;
inline constexpr UINT kWizardUpload = 5026;
inline constexpr UINT kAdvancedDownload = 5027;
inline constexpr UINT kDisplayLastKnownParams = 5045;
// The tree.
inline constexpr UINT kExpandAll = 5046;
// Accepting with or without the load confirmation and data period dialogs.
inline constexpr UINT kAcceptSkipLoadConfirmation = 5056;
inline constexpr UINT kAcceptWithLoadConfirmation = 5057;
inline constexpr UINT kAcceptSkipDataPeriod = 5058;
inline constexpr UINT kAcceptWithDataPeriod = 5059;
}  // namespace pick_cmd
