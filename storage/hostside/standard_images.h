// The standard image list: 155 small icons (16 x 16, 8-bit colour with a mask) from the
// library's resources, in the image-index order that the pick tree, the lists and the map
// use. StandardIconId names the icon resource of each index.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>

#include "classlib/cimage_list.h"

inline constexpr int kStandardImageCount = 155;
// The icon of every index that has none of its own, and the stand-in for an icon that fails
// to load.
inline constexpr int kPlaceholderIconId = 139;

// The icon resource id of an image index; 139 for any index outside 0-154.
int StandardIconId(int index);

// Loads one icon; returns an icon the caller destroys, or null.
using IconLoader = std::function<HICON(int iconId)>;
// A 16 x 16 icon from the class library's resource module.
HICON LoadStandardIcon(int iconId);

// Creates the list and appends the 155 icons in index order. An icon that fails to load is
// replaced by the placeholder icon (or, failing that too, an empty image), so every later
// index keeps its place. False when the list cannot be created.
bool FillStandardImageList(CImageList& list);
bool FillStandardImageList(CImageList& list, const IconLoader& load);
// A new image list filled as above (null when it cannot be created), owned by the caller. The
// icons are loaded by the first call only (per resource module); later lists are copies.
std::unique_ptr<CImageList> CreateStandardImageList();
