/*
 * Implements the version export, which returns a pointer to the library's static text.
 */
#include "pick/exports.h"

#include "pick/version.h"

extern "C" const char* __stdcall DorvaneDLLGetVersion() { return kDorvaneVersionText; }
