// ErrorBox: the error message box that the whole library shows: a printf-style text in a box
// captioned "Error" with the stop icon and an OK button, owned by the given window (none when
// null). The format (often a word text) goes through the safe formatter and the text is cut to
// the box's 1023 characters.
#pragma once

#include <windows.h>

#include <cstddef>

#include "storage/files/format_text.h"

class CWnd;

// The longest text an error box shows (its buffer of 1024 characters, terminator included).
inline constexpr int kErrorBoxLength = 1023;

// Shows a text that is formatted already (cut to kErrorBoxLength); returns when the user closes
// the box.
void ShowErrorText(HWND owner, const char* text);

template <typename... Args>
void ErrorBox(HWND owner, const char* format, const Args&... args) {
    ShowErrorText(owner, FormatText(format, {FormatArg(args)...}, kErrorBoxLength));
}

template <typename... Args>
void ErrorBox(std::nullptr_t, const char* format, const Args&... args) {
    ErrorBox(HWND{nullptr}, format, args...);
}

// The window of a class-library object (none when null).
HWND ErrorBoxOwner(const CWnd* owner);

template <typename... Args>
void ErrorBox(const CWnd* owner, const char* format, const Args&... args) {
    ErrorBox(ErrorBoxOwner(owner), format, args...);
}
