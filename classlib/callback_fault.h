// Exceptions at the system's callbacks. Window and dialog procedures, hooks, timer procedures
// and sort callbacks are called from the system's own frames, which a C++ exception cannot
// unwind through. GuardCallback runs a callback's body and catches what it lets out: the fault
// is remembered for the thread (the first one counts) and every modal dialog of the thread
// ends with IDABORT, so that the call that opened them can report the fault and fail.
#pragma once

#include <string>

// A text for the exception being handled (call only inside a catch block): the file and the
// system's message for a file exception, the library's text for any other.
std::string DescribeCurrentException();

// Remembers a fault of the thread (unless one is remembered already) and ends the thread's
// modal dialogs with IDABORT.
void ReportCallbackFault(const std::string& what) noexcept;

// The thread's remembered fault, which is then forgotten; false when there is none.
bool TakeCallbackFault(std::string& what);

// Runs a callback's body; an exception it lets out is reported and `failed` returned instead.
template <typename R, typename Body>
R GuardCallback(R failed, Body&& body) noexcept {
    try {
        return body();
    } catch (...) {
        try {
            ReportCallbackFault(DescribeCurrentException());
        } catch (...) {
            ReportCallbackFault(std::string());
        }
        return failed;
    }
}
