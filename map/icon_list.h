// The map view's image lists are made of the library's own icon resources, in a given order.
#pragma once

#include <initializer_list>

#include "classlib/cimage_list.h"

// Creates the list with images of size x size pixels (colour with mask) and adds the icons of
// the resource module with these ids, in order.
void MakeIconList(CImageList& list, int size, std::initializer_list<int> ids);
