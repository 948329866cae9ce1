// The data-set table's commands (see the README):
//   dorvane-bench data-sets [--sets N,N,...] [--repeat N] [--work DIR]
//   dorvane-bench data-set-site DIR --sets N
//   dorvane-bench measure-data-sets SITE [--repeat N]      (one site, figure lines)
// "data-sets" makes (or reuses) one site per number of sets under the work folder, measures each
// in a process of its own and prints the table.
#pragma once

#include <string>
#include <vector>

inline constexpr int kDefaultDataSetCounts[] = {200, 2000, 10000};

int RunDataSetBench(const std::vector<int>& setCounts, int repeat, const std::string& work);
int MakeDataSetSiteCommand(const std::string& folder, int sets);
int MeasureDataSetSiteCommand(const std::string& site, int repeat);
