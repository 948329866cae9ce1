// dorvane-host: stands in for the host program of the suite. It makes sample sites, loads
// dorvane.dll from its own folder, calls the library's exports with the host's objects, drives
// their dialogs from a script (or lets a person use them) and prints what they give back.
#include <windows.h>

#include <cstdio>

#include "host/command_line.h"
#include "host/commands.h"

int main(int argc, char** argv) {
    HostCommand command;
    std::string error;
    if (!ParseCommandLine(argc, argv, command, error)) {
        std::fprintf(stderr, "dorvane-host: %s\n", error.c_str());
        PrintUsage(stderr);
        return 2;
    }
    // The library's pictures, the shell link and the PNG encoder are COM objects.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    int code = 0;
    switch (command.kind) {
    case HostCommand::Kind::Version: code = RunVersion(); break;
    case HostCommand::Kind::Sample: code = RunSample(command); break;
    case HostCommand::Kind::Call: code = RunCall(command); break;
    case HostCommand::Kind::Help: PrintUsage(stdout); break;
    }
    if (SUCCEEDED(com)) CoUninitialize();
    return code;
}
