// The sample site's logged data: data sets of several kinds in the location folders, each
// channel a header file (its setup, time, interval, count, comment and channel records) and a
// sample file of data records, named as logger data files are. Part of MakeSampleSite.
#pragma once

#include <string>

// Writes every sample data set into its location's folder under the data folder of the current
// host database (the folders must exist). False with the reason.
bool WriteSampleDataSets(std::string& error);
