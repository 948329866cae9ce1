// Helpers of the host tests: paths the build passes in (Linux paths, reached through Wine's Z:
// drive) and running dorvane-host.exe as a child process with its output captured.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace hosttest {

// A path of the build machine as the program under Wine sees it: "/a/b" becomes "Z:\a\b";
// a path that is already a Windows path stays as it is.
inline std::string WindowsPath(const std::string& path) {
    if (path.empty() || path[0] != '/') return path;
    std::string windows = "Z:" + path;
    for (char& ch : windows) {
        if (ch == '/') ch = '\\';
    }
    return windows;
}

struct HostRun {
    DWORD exitCode = 0xFFFFFFFF;
    std::string output;  // standard output and standard error, as written
};

// Runs the program with the arguments (each quoted) and waits for it; the child gets a copy of
// the environment and the current folder.
inline HostRun RunProgram(const std::string& program, const std::vector<std::string>& arguments) {
    HostRun run;
    std::string commandLine = "\"" + WindowsPath(program) + "\"";
    for (const std::string& argument : arguments) commandLine += " \"" + argument + "\"";

    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return run;
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    PROCESS_INFORMATION process{};
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back('\0');
    const BOOL started =
        CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
    CloseHandle(writeEnd);
    if (started) {
        // Drain the pipe until the host has exited and nothing is left in it. Reading to the end
        // of the pipe instead would wait on any process the host started that inherited its
        // output and lives on.
        char buffer[4096];
        for (;;) {
            const bool exited = WaitForSingleObject(process.hProcess, 20) == WAIT_OBJECT_0;
            DWORD available = 0;
            while (PeekNamedPipe(readEnd, nullptr, 0, nullptr, &available, nullptr) && available > 0) {
                DWORD read = 0;
                if (!ReadFile(readEnd, buffer, sizeof buffer, &read, nullptr) || read == 0) break;
                run.output.append(buffer, read);
            }
            if (exited) break;
        }
        GetExitCodeProcess(process.hProcess, &run.exitCode);
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
    }
    CloseHandle(readEnd);
    return run;
}

// The value of the first "name: value" line of the output, or "(none)".
inline std::string OutputValue(const std::string& output, const std::string& name) {
    const std::string key = name + ": ";
    size_t at = 0;
    while (at < output.size()) {
        size_t end = output.find('\n', at);
        if (end == std::string::npos) end = output.size();
        std::string line = output.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.compare(0, key.size(), key) == 0) return line.substr(key.size());
        at = end + 1;
    }
    return "(none)";
}

}  // namespace hosttest
