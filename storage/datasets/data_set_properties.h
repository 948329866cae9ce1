// The rows of a data set's properties: per row a label word and one value per present channel,
// built from what the channel headers say by a fixed table (texts, logger type, interval,
// counts, times, sample and output types, channel entry and type, the times before a time
// adjustment), and the readers of the header texts the table shows. Pure: the caller reads the
// headers and hands the values over.
#pragma once

#include <cstdint>
#include <vector>

#include "classlib/cstring.h"
#include "storage/loggerdata/local_seconds.h"

// What one present channel's header says, as the rows show it.
struct ChannelProperties {
    int channel = 0;
    CString shortText;       // record ('A', 68), up to 10 characters
    CString loggerTypeName;  // empty when the header has no setup record
    CString longText;        // record ('A', 67), up to 30 characters
    int32_t interval = -1;   // seconds, or milliseconds for a millisecond set
    int32_t headerCount = -1;
    int32_t sampleCount = -1;
    LocalSeconds storedStart = 0;
    LocalSeconds start = 0;  // aligned
    LocalSeconds time16 = 0;
    uint8_t sampleType = 0;
    uint8_t outputType = 0;
    uint16_t entryClass = 0;  // the channel entry's value at byte 30
    CString entryText;        // the channel entry's text, up to 30 characters
    uint8_t channelType = 0;  // byte 10 of the channel settings
    CString channelText;      // the settings text chosen by the channel type, up to 40 characters
    LocalSeconds startBeforeAdjustment = 0;
    LocalSeconds timeA21BeforeAdjustment = 0;
};

struct DataSetProperties {
    bool milliseconds = false;  // the intervals count milliseconds
    bool timeAdjusted = false;
    std::vector<ChannelProperties> channels;  // the present channels 1-16, in order
};

struct PropertyRow {
    int labelWord = 0;
    std::vector<CString> values;  // one per channel; none for a heading row
};

// The rows in their order; the text rows only when some channel has a text, the adjustment
// rows only for a time-adjusted set. Dates in the date style (settings byte 0).
std::vector<PropertyRow> DataSetPropertyRows(const DataSetProperties& properties, int dateStyle);

// The interval as shown: "%dHz" of 1000 / interval for a millisecond set whose interval is at
// least 1, else the number.
CString IntervalText(int32_t interval, bool milliseconds);
// "date time" of a value, or an empty text when it cannot be broken down.
CString DateTimeText(LocalSeconds seconds, int dateStyle);
// The name of a sample type, of an output type, and the word of a channel type.
CString SampleTypeText(uint8_t sampleType);
CString OutputTypeText(uint8_t outputType);
int ChannelTypeWord(uint8_t channelType);

// The header texts: record ('A', 68) cut to 10 characters, record ('A', 67) cut to 30, and the
// word that names the logger type of the header's setup record (empty without one).
CString ReadShortText(const char* headerPath);
CString ReadLongText(const char* headerPath);
CString LoggerTypeName(const char* headerPath);
