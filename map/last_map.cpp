/*
 * Keeps one process-wide remembered map name, which only names of at most kMaxLength characters
 * replace.
 */
#include "map/last_map.h"

#include <cstring>

LastMap& GetLastMap() {
    static LastMap last;
    return last;
}

void RememberLastMap(const char* name) {
    if (!name || std::strlen(name) > static_cast<size_t>(LastMap::kMaxLength)) return;
    GetLastMap().name = name;
    GetLastMap().valid = 1;
}
