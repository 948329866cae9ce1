// ProxySettings: the host's 117-byte proxy record inside the settings block, decoded into
// values. With type 2 the remote fetch hands these values to its FTP client.
#pragma once

#include <cstddef>
#include <cstdint>

#include "boundary/dorvane_records.h"
#include "classlib/cstring.h"

struct ProxySettings {
    // The stored record: positions and widths.
    static constexpr size_t kSize = DORVANE_PROXY_SIZE;
    static constexpr size_t kType = DORVANE_PROXY_TYPE;
    static constexpr size_t kPort = DORVANE_PROXY_PORT;        // 32-bit signed
    static constexpr size_t kAddress = DORVANE_PROXY_ADDRESS;  // four octets, the first at 8
    static constexpr size_t kLogin = DORVANE_PROXY_LOGIN;
    static constexpr size_t kUser = DORVANE_PROXY_USER;
    static constexpr size_t kPassword = DORVANE_PROXY_PASSWORD;
    static constexpr size_t kTextWidth = DORVANE_PROXY_TEXT_WIDTH;  // user and password, each
    static constexpr uint8_t kTypeHandedToClient = 2;

    uint8_t type = 0;
    int32_t port = 0;
    CString address;            // dotted IPv4 text, first octet from byte 8
    uint8_t loginRequired = 0;  // non-zero: user and password apply
    CString user;
    CString password;

    bool IsHandedToClient() const { return type == kTypeHandedToClient; }

    // Decodes the record that starts at `record` (kSize bytes).
    static ProxySettings Decode(const uint8_t* record);
};
