/*
 * Builds the rows of a data set's property view from a fixed table of rules, each pairing a label
 * word with a condition for showing the row and a function that turns one channel's properties
 * into text. DataSetPropertyRows walks the table in order, applies each rule to every channel, and
 * drops rows by their Shown condition. The helpers format intervals, times, and sample, output and
 * channel types. The readers fetch the short and long text records and the logger type name from a
 * header file by its path.
 */
#include "storage/datasets/data_set_properties.h"

#include <algorithm>
#include <functional>

#include "storage/hostside/word_table.h"
#include "storage/loggerdata/date_format.h"
#include "storage/loggerdata/logger_setup.h"
#include "storage/loggerdata/logger_types.h"
#include "storage/recdb/byte_image.h"
#include "storage/recdb/record_file.h"

namespace {

// Widths of records ('A', 68) and ('A', 67); the longer also sizes the read buffer in HeaderText.
constexpr size_t kShortTextWidth = 10;
constexpr size_t kLongTextWidth = 30;
// Label of the heading row that opens the adjustment rows; it has no value function, so its row
// carries no values.
constexpr int kHeadingWord = 1956;

using ValueOf = std::function<CString(const ChannelProperties&)>;

// kWhenAnyText rows are dropped when every channel's text is empty, and kWhenTimeAdjusted rows
// when the set is not time-adjusted.
enum class Shown { kAlways, kWhenAnyText, kWhenTimeAdjusted };

struct RowRule {
    int labelWord;
    Shown shown;
    ValueOf value;
};

CString Number(int32_t value) {
    CString text;
    text.Format("%d", value);
    return text;
}

// Reads up to width bytes of record ('A', id). A result of 0 or less gives an empty text;
// otherwise the text is cut at the smaller of the bytes read and the width.
CString HeaderText(const char* headerPath, uint8_t id, size_t width) {
    char buffer[kLongTextWidth] = {};
    const int32_t read = ReadRecord(headerPath, 'A', id, buffer, 1, static_cast<int32_t>(width), true);
    if (read <= 0) return CString();
    return CString(image::GetTextView(buffer, 0, std::min(width, static_cast<size_t>(read))));
}

}  // namespace

CString IntervalText(int32_t interval, bool milliseconds) {
    // A millisecond interval of 4 shows as "250Hz" and 3 as "333Hz" (integer division); an
    // interval below 1, such as -1, falls back to the number.
    if (milliseconds && interval >= 1) {
        CString text;
        text.Format("%dHz", 1000 / interval);
        return text;
    }
    return Number(interval);
}

CString DateTimeText(LocalSeconds seconds, int dateStyle) {
    CString date;
    CString time;
    // If either part fails, the whole text is empty rather than half a date.
    if (FormatDate(seconds, date, dateStyle) < 0 || FormatTime(seconds, time) < 0) return CString();
    return date + " " + time;
}

// Any type not listed, including the default 4, shows as "INT 2".
CString SampleTypeText(uint8_t sampleType) {
    switch (sampleType) {
    case 5: return "INT 4";
    case 33: return "IEEE SINGLE";
    case 84: return "INT 2 (long file)";
    case 85: return "INT 4 (long file)";
    case 113: return "IEEE SINGLE (long file)";
    default: return "INT 2";
    }
}

CString OutputTypeText(uint8_t outputType) {
    switch (outputType) {
    case 0: return GetWord(177);
    case 2: return "<420 FSD>";
    case 3: return "<420 UPP>";
    default: return GetWord(178);
    }
}

// Channel types 0-5 index the word table; 6 and above give word 276.
int ChannelTypeWord(uint8_t channelType) {
    constexpr int kWords[] = {224, 225, 223, 226, 247, 270};
    return channelType < std::size(kWords) ? kWords[channelType] : 276;
}

std::vector<PropertyRow> DataSetPropertyRows(const DataSetProperties& properties, int dateStyle) {
    const bool ms = properties.milliseconds;
    const auto dateTime = [dateStyle](LocalSeconds value) { return DateTimeText(value, dateStyle); };
    const RowRule rules[] = {
        {1886, Shown::kWhenAnyText, [](const ChannelProperties& c) { return c.shortText; }},
        {304, Shown::kAlways, [](const ChannelProperties& c) { return c.loggerTypeName; }},
        {1699, Shown::kWhenAnyText, [](const ChannelProperties& c) { return c.longText; }},
        {172, Shown::kAlways, [ms](const ChannelProperties& c) { return IntervalText(c.interval, ms); }},
        {1664, Shown::kAlways, [](const ChannelProperties& c) { return Number(c.headerCount); }},
        {1665, Shown::kAlways, [](const ChannelProperties& c) { return Number(c.sampleCount); }},
        {1666, Shown::kAlways, [&](const ChannelProperties& c) { return dateTime(c.storedStart); }},
        {1667, Shown::kAlways, [&](const ChannelProperties& c) { return dateTime(c.start); }},
        {1885, Shown::kAlways, [&](const ChannelProperties& c) { return dateTime(c.time16); }},
        {1668, Shown::kAlways, [](const ChannelProperties& c) { return SampleTypeText(c.sampleType); }},
        {1671, Shown::kAlways, [](const ChannelProperties& c) { return OutputTypeText(c.outputType); }},
        {255, Shown::kAlways,
         [](const ChannelProperties& c) {
             CString text;
             text.Format("[%d] %s", static_cast<int>(c.entryClass), c.entryText.Left(30).GetString());
             return text;
         }},
        {227, Shown::kAlways,
         [](const ChannelProperties& c) { return CString(GetWord(ChannelTypeWord(c.channelType))); }},
        {272, Shown::kAlways, [](const ChannelProperties& c) { return c.channelText.Left(40); }},
        {kHeadingWord, Shown::kWhenTimeAdjusted, nullptr},
        {1957, Shown::kWhenTimeAdjusted, [&](const ChannelProperties& c) { return dateTime(c.startBeforeAdjustment); }},
        {1958, Shown::kWhenTimeAdjusted,
         [&](const ChannelProperties& c) { return dateTime(c.timeA21BeforeAdjustment); }},
    };

    std::vector<PropertyRow> rows;
    for (const RowRule& rule : rules) {
        // Adjustment rows, including the heading, are skipped before any value is computed.
        if (rule.shown == Shown::kWhenTimeAdjusted && !properties.timeAdjusted) continue;
        PropertyRow row{rule.labelWord, {}};
        if (rule.value) {
            for (const ChannelProperties& channel : properties.channels) row.values.push_back(rule.value(channel));
        }
        // With no channels, a kWhenAnyText row has no values and is dropped, while kAlways rows
        // stay with empty value lists.
        if (rule.shown == Shown::kWhenAnyText &&
            std::none_of(row.values.begin(), row.values.end(), [](const CString& v) { return !v.IsEmpty(); })) {
            continue;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

CString ReadShortText(const char* headerPath) { return HeaderText(headerPath, 68, kShortTextWidth); }
CString ReadLongText(const char* headerPath) { return HeaderText(headerPath, 67, kLongTextWidth); }

// Empty when the header's setup record cannot be read; otherwise the name word that FindLoggerType
// gives for the type byte.
CString LoggerTypeName(const char* headerPath) {
    DataFileSetupRecord setup;
    uint8_t type = 0;
    int count = 0;
    if (!ReadDataFileSetup(headerPath, setup, type, count)) return CString();
    return GetWord(FindLoggerType(type).nameWord);
}
