/*
 * Copies the six one-byte fields of a LoggerTime between the struct and a byte image at a caller's
 * offset, second first and year last. image::Get and image::Put perform each access.
 */
#include "storage/loggerdata/logger_time.h"

#include "storage/recdb/byte_image.h"

namespace {
// Field positions inside the 6-byte image.
enum : size_t { kSecond = 0, kMinute = 1, kHour = 2, kDay = 3, kMonth = 4, kYear = 5 };
}  // namespace

LoggerTime LoggerTime::ReadFrom(const void* image, size_t offset) {
    LoggerTime t;
    // Bytes are copied as stored, including bit 7 of the second; CLoggerTimeHelper masks that bit
    // when it converts to seconds.
    t.second = image::Get<uint8_t>(image, offset + kSecond);
    t.minute = image::Get<uint8_t>(image, offset + kMinute);
    t.hour = image::Get<uint8_t>(image, offset + kHour);
    t.day = image::Get<uint8_t>(image, offset + kDay);
    t.month = image::Get<uint8_t>(image, offset + kMonth);
    t.year = image::Get<uint8_t>(image, offset + kYear);
    return t;
}

void LoggerTime::WriteTo(void* image, size_t offset) const {
    image::Put<uint8_t>(image, offset + kSecond, second);
    image::Put<uint8_t>(image, offset + kMinute, minute);
    image::Put<uint8_t>(image, offset + kHour, hour);
    image::Put<uint8_t>(image, offset + kDay, day);
    image::Put<uint8_t>(image, offset + kMonth, month);
    image::Put<uint8_t>(image, offset + kYear, year);
}
