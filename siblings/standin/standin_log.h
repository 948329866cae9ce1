// CallLogLine: the one line a stand-in sibling function appends to "calls.log" in the
// configuration folder for each call. Fields are separated by " | ":
//   Name | parent=0x... window=0x... context=a,b,c,d,e denied=g/i,... data="folder"
//        | arg=value ... | out name=value ... | result=N | dialogs=disabled
// Texts are quoted with '"', '\\' and bytes outside printable ASCII escaped (\xNN); a null
// pointer is null; a record is code/"name"/#hash (FNV-1a of all its bytes, 8 hex digits);
// "denied" lists the rights the table takes away (none: everything allowed; all-allowed when
// there is no table); "dialogs" tells whether the dialogs of the calling thread were disabled
// during the call (none when it has no visible dialog).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "boundary/sibling_call_head.h"

class CString;

namespace standin {

std::string Quote(const char* text);
// A text field of a byte image, bounded by its width.
std::string QuoteField(const uint8_t* bytes, size_t width);
uint32_t Hash(const uint8_t* bytes, size_t size);
// code/"name"/#hash of a 49-byte zone or group record, or of a 12476-byte location record
// (type:ID/"name"/#hash), or null.
std::string CodeRecord(const uint8_t* record);
std::string LocationRecordText(const uint8_t* record);
// How the dialogs of the calling thread stand: "disabled", "enabled" or "none".
std::string ThreadDialogState();

}  // namespace standin

class CallLogLine {
public:
    CallLogLine(const char* function, const SiblingCallHead& head);

    CallLogLine& Arg(const char* name, const std::string& value);
    CallLogLine& Text(const char* name, const char* text) { return Arg(name, standin::Quote(text)); }
    CallLogLine& Int(const char* name, long long value) { return Arg(name, std::to_string(value)); }
    CallLogLine& Pointer(const char* name, const void* pointer);
    // The section of out-buffers as the function left them.
    CallLogLine& Out(const char* name, const std::string& value);
    // Ends the line with the result and the dialogs' state and appends it to the log in the
    // folder (nothing without a folder).
    void Write(const std::string& folder, int result, const std::string& dialogState);

private:
    std::string line_;
    std::string out_;
};
