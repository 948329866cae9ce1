// The commands of dorvane-host: each returns the program's exit code (0 done, 1 the work
// failed, 2 it could not be started) and prints to standard output, problems to standard error.
#pragma once

#include "host/command_line.h"

// Loads dorvane.dll from the program's folder and prints its version text.
int RunVersion();
// Makes a sample site (host/sample_site.h) from the word table the program carries.
int RunSample(const HostCommand& command);
// Builds the host objects from the site's settings file, makes the site the current folder,
// loads dorvane.dll, calls the export with the main window as parent (driving its dialogs
// from the script when one is given) and prints the results. Exit code 1 when the script
// reported a problem.
int RunCall(const HostCommand& command);
