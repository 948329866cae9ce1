// ViewOptions: the 88-byte options record of the data view that the host passes in and gets
// back: the period (type, days, date), the channel, averaging with its sample rate, a daily
// time window, the day boundary, the generate-from bits and the two ID texts of the pick. Held
// as its byte image; the period and load dialogs fill it, the data pick writes the ID texts.
#pragma once

#include <cstddef>
#include <cstdint>

#include "boundary/dorvane_records.h"
#include "classlib/cstring.h"
#include "storage/locations/location_record.h"

class HostSettings;

class ViewOptions : public RecordImage<88> {
public:
    static constexpr size_t kPeriodType = DORVANE_VIEW_OPTIONS_PERIOD_TYPE;  // int32: 0-7 or 9
    static constexpr size_t kDays = DORVANE_VIEW_OPTIONS_DAYS;               // int32
    static constexpr size_t kDate = DORVANE_VIEW_OPTIONS_DATE;        // int32, a day's midnight (local-clock seconds)
    static constexpr size_t kChannel = DORVANE_VIEW_OPTIONS_CHANNEL;  // int32: channel number - 1, -1 for all
    static constexpr size_t kAverage = DORVANE_VIEW_OPTIONS_AVERAGE;  // byte
    static constexpr size_t kWindow = DORVANE_VIEW_OPTIONS_WINDOW;    // byte
    static constexpr size_t kRateSeconds = DORVANE_VIEW_OPTIONS_RATE_SECONDS;    // int32
    static constexpr size_t kRateMinutes = DORVANE_VIEW_OPTIONS_RATE_MINUTES;    // int32
    static constexpr size_t kRateHours = DORVANE_VIEW_OPTIONS_RATE_HOURS;        // int32
    static constexpr size_t kWindowStart = DORVANE_VIEW_OPTIONS_WINDOW_START;    // int32, seconds since midnight
    static constexpr size_t kWindowEnd = DORVANE_VIEW_OPTIONS_WINDOW_END;        // int32
    static constexpr size_t kDayBoundary = DORVANE_VIEW_OPTIONS_DAY_BOUNDARY;    // int32, half-hour index 0-47
    static constexpr size_t kGenerateFrom = DORVANE_VIEW_OPTIONS_GENERATE_FROM;  // uint16
    static constexpr size_t kFirstId = DORVANE_VIEW_OPTIONS_FIRST_ID;            // char[20]
    static constexpr size_t kFirstIdWidth = DORVANE_VIEW_OPTIONS_FIRST_ID_WIDTH;
    static constexpr size_t kSecondId = DORVANE_VIEW_OPTIONS_SECOND_ID;  // char[22]
    static constexpr size_t kSecondIdWidth = DORVANE_VIEW_OPTIONS_SECOND_ID_WIDTH;

    static constexpr int32_t kTypeBetweenDates = 9;  // the first and the last day are chosen

    int32_t PeriodType() const { return Get<int32_t>(kPeriodType); }
    void SetPeriodType(int32_t v) { Put<int32_t>(kPeriodType, v); }
    int32_t Days() const { return Get<int32_t>(kDays); }
    void SetDays(int32_t v) { Put<int32_t>(kDays, v); }
    int32_t Date() const { return Get<int32_t>(kDate); }
    void SetDate(int32_t v) { Put<int32_t>(kDate, v); }
    int32_t Channel() const { return Get<int32_t>(kChannel); }
    void SetChannel(int32_t v) { Put<int32_t>(kChannel, v); }
    uint8_t Average() const { return Byte(kAverage); }
    void SetAverage(uint8_t v) { SetByte(kAverage, v); }
    uint8_t Window() const { return Byte(kWindow); }
    void SetWindow(uint8_t v) { SetByte(kWindow, v); }
    int32_t RateSeconds() const { return Get<int32_t>(kRateSeconds); }
    int32_t RateMinutes() const { return Get<int32_t>(kRateMinutes); }
    int32_t RateHours() const { return Get<int32_t>(kRateHours); }
    void SetRate(int32_t hours, int32_t minutes, int32_t seconds) {
        Put<int32_t>(kRateHours, hours);
        Put<int32_t>(kRateMinutes, minutes);
        Put<int32_t>(kRateSeconds, seconds);
    }
    int32_t WindowStart() const { return Get<int32_t>(kWindowStart); }
    int32_t WindowEnd() const { return Get<int32_t>(kWindowEnd); }
    void SetWindowTimes(int32_t start, int32_t end) {
        Put<int32_t>(kWindowStart, start);
        Put<int32_t>(kWindowEnd, end);
    }
    int32_t DayBoundary() const { return Get<int32_t>(kDayBoundary); }
    void SetDayBoundary(int32_t v) { Put<int32_t>(kDayBoundary, v); }
    uint16_t GenerateFrom() const { return Get<uint16_t>(kGenerateFrom); }
    void SetGenerateFrom(uint16_t v) { Put<uint16_t>(kGenerateFrom, v); }
    CString FirstId() const { return Text(kFirstId, kFirstIdWidth); }
    CString SecondId() const { return Text(kSecondId, kSecondIdWidth); }
    // The ID texts are cut to their fields (19 and 21 characters) and always terminated.
    void SetIds(const char* first, const char* second) {
        SetText(kFirstId, kFirstIdWidth, first);
        SetText(kSecondId, kSecondIdWidth, second);
    }

    bool IsAllZero() const;
    // The record as the host passed it (88 bytes), or all zero for none.
    static ViewOptions FromBytes(const uint8_t* bytes);
    void CopyTo(uint8_t* bytes) const;

    // The period dialog's defaults: type, days and date from the settings, all channels,
    // averaging and window off, a sample rate of 0 h 15 min 0 s, the window 0 to 0, the day
    // boundary and generate-from bits of the settings.
    static ViewOptions PeriodDefaults(const HostSettings& settings);
    // The load confirmations' defaults: all zero but all channels, 15 minutes, the day
    // boundary and generate-from bits of the settings.
    static ViewOptions LoadDefaults(const HostSettings& settings);
};

static_assert(sizeof(ViewOptions) == 88 && sizeof(ViewOptions) == sizeof(dorvane_c::ViewOptions),
              "the options record is its 88-byte image");
