/*
 * Starts the program's own executable with the given arguments and sends its standard output into
 * a pipe. It reads that pipe until the child closes it, then waits for the child to exit; standard
 * error and input are shared with the parent.
 */
#include "bench/child_process.h"

#include <windows.h>

bool RunSelfForOutput(const std::string& arguments, std::string& output, std::string& error) {
    char program[MAX_PATH];
    GetModuleFileNameA(nullptr, program, MAX_PATH);
    std::string commandLine = std::string("\"") + program + "\" " + arguments;
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) {
        error = "cannot make a pipe";
        return false;
    }
    // Only the write end is inherited, and the read end stays in this process.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION process{};
    const BOOL started =
        CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
    // The parent's copy of the write end is closed at once, so ReadFile sees the end of the pipe
    // when the child exits.
    CloseHandle(writeEnd);
    if (!started) {
        CloseHandle(readEnd);
        error = "cannot start " + commandLine;
        return false;
    }
    output.clear();
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0) output.append(buffer, got);
    CloseHandle(readEnd);
    // The exit code is not read, so true means only that the child ran and its output was
    // collected.
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return true;
}
