// The functions that dorvane.dll exports (listed undecorated in resources/dorvane.def). They use
// the standard Windows calling convention: the callee removes the arguments.
#pragma once

extern "C" {

// The library's version text "V4.84"; the text belongs to the library. Touches no state.
const char* __stdcall DorvaneDLLGetVersion();

}  // extern "C"
