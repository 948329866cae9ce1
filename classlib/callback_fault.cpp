/*
 * Keeps one fault text per thread for faults caught at the system's callbacks, and turns the
 * exception being handled into a readable text. ReportCallbackFault stores the first text and ends
 * the thread's modal dialogs. TakeCallbackFault then hands the stored text over once and clears
 * it, so that a later fault can be stored again.
 */
#include "classlib/callback_fault.h"

#include <windows.h>

#include <exception>
#include <new>
#include <optional>

#include "classlib/cdialog.h"
#include "classlib/cfile_exception.h"

namespace {

// Thread-local, so a fault stays with the thread whose callback raised it; empty means no fault.
thread_local std::optional<std::string> t_fault;

std::string SystemMessage(LONG error) {
    char text[512] = {};
    // FormatMessageA returns 0 when it has no message, and the text is then left empty.
    const DWORD length = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                          static_cast<DWORD>(error), 0, text, sizeof text, nullptr);
    std::string message(text, length);
    // Strips the trailing line breaks and spaces of the system's message.
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' ')) {
        message.pop_back();
    }
    return message;
}

BOOL CALLBACK EndModalDialog(HWND window, LPARAM) {
    // Only a permanent window of the class library that is a modal dialog is ended; returning TRUE
    // goes on through every window of the thread.
    if (auto* dialog = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(window)); dialog && dialog->IsModal()) {
        ::EndDialog(window, IDABORT);
    }
    return TRUE;
}

}  // namespace

std::string DescribeCurrentException() {
    try {
        // Rethrowing the exception being handled lets the catch clauses below choose by its type.
        throw;
    } catch (const CFileException& e) {
        std::string text = "A file could not be read or written";
        if (!e.m_strFileName.IsEmpty()) text += std::string(": ") + e.m_strFileName.GetString();
        // An OS error of 0 or below gets no system message.
        const std::string system = e.m_lOsError > 0 ? SystemMessage(e.m_lOsError) : std::string();
        if (!system.empty()) text += "\r\n" + system;
        return text;
    } catch (const std::bad_alloc&) {
        return "There is not enough memory to complete the operation.";
    } catch (const std::exception& e) {
        return std::string("The operation failed: ") + e.what();
    } catch (...) {
        return "The operation failed.";
    }
}

void ReportCallbackFault(const std::string& what) noexcept {
    try {
        // Only the first fault is kept until TakeCallbackFault clears it.
        if (!t_fault) t_fault = what;
    } catch (...) {
        // Not even the text could be kept: the dialogs still end.
    }
    ::EnumThreadWindows(::GetCurrentThreadId(), &EndModalDialog, 0);
}

bool TakeCallbackFault(std::string& what) {
    if (!t_fault) return false;
    what = std::move(*t_fault);
    t_fault.reset();
    return true;
}
