// The cost of one record-file write, as the library makes it, beside its floor: a comment written
// into a data set's two header files (WriteDataSetComment), and the location template's two
// records (12,476 and 1,876 bytes) replaced in "defloctn.cfg". The floor of each is what such a
// write does at the least: open the file, read it whole (the writer must know what it writes
// into), write the record's bytes and the trailer in place, close it.
#pragma once

#include <string>

// Makes the files in a fresh folder under the work folder, measures each write `repeat` times
// (each run beside a floor run) and prints the table. 0, or 1 when a write failed.
int RunRecordWriteBench(int repeat, const std::string& work);
