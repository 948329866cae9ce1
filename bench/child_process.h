// Running the benchmark program again as a child process and reading what it prints, so that
// each site is measured in a process of its own and each peak memory figure belongs to it.
#pragma once

#include <string>

// Runs the command line (the program's own path is put in front), waits for it and gives back
// its standard output. False with the reason when it cannot be started.
bool RunSelfForOutput(const std::string& arguments, std::string& output, std::string& error);
