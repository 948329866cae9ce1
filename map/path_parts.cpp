/*
 * Splits a path into a name and a folder according to the mode, treating a null path as empty.
 */
#include "map/path_parts.h"

#include <cstring>

CPathParts::CPathParts(const char* path, int mode) : fullPath_(path ? path : "") {
    const char* text = path ? path : "";
    switch (mode) {
    case 0:
        if (const char* slash = std::strrchr(text, '\\')) {
            name_ = slash + 1;
            // The folder is the text before the last backslash, without it; with no backslash the
            // folder stays empty.
            folder_ = CString(text, static_cast<int>(slash - text));
        } else {
            name_ = text;
        }
        break;
    case 1: name_ = text; break;
    case 2: folder_ = text; break;
    default: break;
    }
}
