// The keys of the host settings file ("host-settings.ini" in a site folder): each key names one
// field of the host's settings block by its position, or one of the host's other objects that
// the settings file also describes, with the kind of its value and one line of help.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

enum class KeyKind {
    Number,        // an unsigned byte, 0-255
    SignedNumber,  // a signed byte, -128-127
    Switch,        // a byte, 0 or 1
    ZonesInUse,    // 0 or 1, stored inverted (the block holds "zones not in use")
    Number16,      // unsigned 16 bits
    Signed16,      // signed 16 bits
    Number32,      // signed 32 bits
    Letter,        // one character, or empty for none
    Text,          // a text of at most width-1 characters
    Folder,        // a folder: relative ones are taken from the settings file's folder
    OfficeList,    // office numbers 0-99, one flag byte each from the position on
    Address,       // an IPv4 address a.b.c.d; the first number is stored 3 bytes on
    // Host objects beside the settings block:
    ConfigFolder,    // the database object's template folder (a folder, may be empty)
    SiblingsFolder,  // the stand-in sibling libraries' folder (a folder, may be empty)
    LoadStoredText,  // byte 479 of the host's second block, 0 or 1
    HostContext,     // the five numbers of the host context
    DeniedRights,    // group/item pairs the user may not do; none: no rights table at all
};

struct SettingsKey {
    const char* name;
    KeyKind kind;
    size_t position;  // in the settings block (unused for the host-object kinds)
    size_t width;     // of texts and folders, their terminating zero included
    const char* help;
};

// Every key, in the order the sample's settings file lists them.
std::span<const SettingsKey> SettingsKeys();
// The key of that name (exactly as listed), or null.
const SettingsKey* FindSettingsKey(std::string_view name);
