// LoggerTime: the 6-byte date and time that loggers stamp their data with (second, minute,
// hour, day, month, year modulo 100; one unsigned byte each), and how it is read from and
// written to a byte image.
#pragma once

#include <cstddef>
#include <cstdint>

struct LoggerTime {
    static constexpr size_t kSize = 6;
    // Bit 7 of the second byte carries no time: it is ignored when a time is read and written
    // as 0.
    static constexpr uint8_t kSecondMask = 0x7F;

    uint8_t second = 0;
    uint8_t minute = 0;
    uint8_t hour = 0;
    uint8_t day = 0;    // 1-31
    uint8_t month = 0;  // 1-12
    uint8_t year = 0;   // modulo 100

    // The six bytes at an offset of an image, and back.
    static LoggerTime ReadFrom(const void* image, size_t offset);
    void WriteTo(void* image, size_t offset) const;

    friend bool operator==(const LoggerTime&, const LoggerTime&) = default;
};
