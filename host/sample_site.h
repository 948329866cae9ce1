// MakeSampleSite: makes a small but complete site in a new folder with the project's own
// storage code, so that the library's exports have something real to show: zones and locations
// of several logger types in "zonedb" and "loggerdb", their folders with data sets and setup
// files, function groups, functions and lookup tables with their header files, the office
// table "officena.mes", the word files compiled from the English word table, and the host's
// settings file that describes it all.
#pragma once

#include <string>
#include <string_view>

// The key lengths of the sample's location IDs: a 3-character zone code and a 4-character
// location number.
inline constexpr int kSampleZoneCodeLength = 3;
inline constexpr int kSampleLocationNumberLength = 4;

// Makes the site in `folder`, which must be new or empty. `wordTable` is the text of the word
// table (host/word_compiler.h). False with the reason in `error`.
bool MakeSampleSite(const std::string& folder, std::string_view wordTable, std::string& error);
