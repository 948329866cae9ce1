// The functions that dorvane.dll exports (listed undecorated in resources/dorvane.def), declared
// once, with their argument lists and the ...Fn pointer types a host finds them by, in the public
// header boundary/dorvane.h that hosts include: the definitions here do not compile when they
// differ from it. In C++ the objects crossing the boundary are the class library's and the
// library's own types of the public records' layouts: the parent window (CWnd), the image list
// (CImageList, may be null), the office table (COfficeTable, may be null), the result texts (an
// array of four CString), the data view's DataPickResult and its ViewOptions record. This header
// gives those types whole, for the library's code and for hosts of the project written in C++.
#pragma once

#include "pick/entry/data_pick_result.h"
#include "boundary/dorvane.h"
#include "boundary/host_context.h"
#include "pick/entry/pick_result_texts.h"
#include "classlib/cstring.h"
#include "storage/datasets/view_options.h"
