/*
 * Builds a location's XML document on a CRetryFile. Begin opens a temporary file beside the target
 * and writes the prologue, WriteLoggerXml appends one logger element per record, and Finish closes
 * the elements, flushes and renames the temporary file over the target. Every write goes through
 * Put, which turns file exceptions into failed_; once a write fails the rest are skipped, and
 * Finish reports false instead of placing the file. Abandon, called by Begin, Finish and the
 * destructor, drops the open file and deletes what is left under the temporary name. Record texts
 * pass through XmlText first.
 */
#include "storage/locations/location_xml_writer.h"

#include <windows.h>

#include "classlib/clock.h"
#include "classlib/ctime.h"
#include "storage/files/file_helpers.h"
#include "storage/loggerdata/logger_types.h"
#include "storage/hostside/word_table.h"

namespace {

// Only the first four channels appear in the document, whatever the record holds.
constexpr int kXmlChannels = 4;
// Coordinates are stored in arc seconds: 216000 is written as 60.000000 degrees.
constexpr double kDegreesPerArcSecond = 1.0 / 3600.0;
constexpr uint8_t kChannelTypeWithOffset = 0;
// Types 0 and 2 get a pulse factor; type 0 also gets an offset.
constexpr uint8_t kChannelTypeFlow = 2;

// The code points of Windows-1252 bytes 0x80-0x9F; 0 where the code page defines none.
constexpr uint16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Writes at most three bytes, enough for every code point this file produces (all below 0x10000);
// for example 0xE9 gives C3 A9.
void AppendUtf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

bool IsXmlControl(unsigned char c) { return c < 0x20 && c != '\t' && c != '\n' && c != '\r'; }

}  // namespace

// "&" is replaced first because the entities made afterwards begin with "&", which a later pass
// would escape again; "a<b&c" becomes "a&lt;b&amp;c".
CString XmlEscape(const char* text) {
    CString escaped(text);
    escaped.Replace("&", "&amp;");
    escaped.Replace("\"", "&quot;");
    escaped.Replace("'", "&apos;");
    escaped.Replace("<", "&lt;");
    escaped.Replace(">", "&gt;");
    return escaped;
}

CString Windows1252ToUtf8(const char* text) {
    std::string out;
    // A null text gives an empty string.
    for (const char* p = text ? text : ""; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (IsXmlControl(c)) continue;
        // Bytes 0xA0-0xFF keep their numbers in Unicode and are encoded directly below; only
        // 0x80-0x9F need the table, and its zero entries are dropped.
        if (c >= 0x80 && c < 0xA0) {
            if (const uint16_t code = kHighControls[c - 0x80]) AppendUtf8(out, code);
            continue;
        }
        AppendUtf8(out, c);
    }
    return CString(std::move(out));
}

// Escaping before the conversion works because the entities are plain ASCII, which the conversion
// passes unchanged.
CString XmlText(const char* text) { return Windows1252ToUtf8(XmlEscape(text)); }

CString TrimNumberElement(const char* line) {
    CString trimmed(line);
    while (trimmed.Find("00<") >= 0) trimmed.Replace("00<", "0<");
    return trimmed;
}

CString CLocationXmlWriter::TemporaryPath(const char* path) { return CString(path) + ".tmp"; }

CLocationXmlWriter::~CLocationXmlWriter() { Abandon(); }

void CLocationXmlWriter::Abandon() {
    // Abort closes without flushing or throwing, and the temporary file is deleted after it.
    if (IsOpen()) Abort();
    if (!temporary_.IsEmpty()) DeleteFileChecked(temporary_, true);
    temporary_.Empty();
}

void CLocationXmlWriter::Put(const CString& text) {
    // After the first failure nothing more is written, so a document with a gap can never pass
    // Finish as good.
    if (failed_ || !IsOpen()) return;
    try {
        WriteString(text);
    } catch (const CFileException&) {
        failed_ = true;
    }
}

void CLocationXmlWriter::PutElement(const char* tag, const char* rawText) {
    CString line;
    line.Format("<%s>%s</%s>\n", tag, XmlText(rawText).GetString(), tag);
    Put(line);
}

void CLocationXmlWriter::PutNumberElement(const CString& line) { Put(TrimNumberElement(line)); }

bool CLocationXmlWriter::Begin(const char* path, int zoneCodeLength, int locationNumberLength) {
    Abandon();
    // Reset only after Abandon, so each document starts unfailed.
    failed_ = false;
    path_ = path;
    temporary_ = TemporaryPath(path);
    // Exclusive: two publishers of one location take turns instead of mixing their documents.
    if (!OpenWithRetries(temporary_,
                         CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive | CFile::typeText)) {
        // Cleared so that Abandon later does not delete a temporary file that another publisher
        // holds open.
        temporary_.Empty();
        return false;
    }
    runningNumber_ = 1;
    // The time is taken once, so every logger in the document shows the same dateUpdated.
    exportTime_ = CurrentClock().NowUtcSeconds();
    Put("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n");
    Put("<tessik>\n");
    CString format;
    format.Format("<dbformat>%d:%d</dbformat>", zoneCodeLength, locationNumberLength);
    Put(format);
    Put("<loggers>\n");
    return true;
}

void CLocationXmlWriter::WriteLoggerXml(const LocationRecord& record) {
    WriteLoggerHead(record);
    WriteChannelTypes(record);
    BeginChannels();
    for (int channel = 0; channel < kXmlChannels; ++channel) WriteChannel(record, channel);
    EndChannels();
    EndLogger();
    ++runningNumber_;
}

void CLocationXmlWriter::WriteLoggerHead(const LocationRecord& record) {
    Put("<logger>\n");
    CString line;
    line.Format("<id>%d</id>\n", runningNumber_);
    Put(line);

    SYSTEMTIME local{};
    CTime(exportTime_).GetAsSystemTime(local);
    line.Format("<dateUpdated>%04d-%02d-%02d %02d:%02d:%02d.0</dateUpdated>\n", local.wYear, local.wMonth, local.wDay,
                local.wHour, local.wMinute, local.wSecond);
    Put(line);

    const CString gsm = record.GsmNumber();
    const CString mobile = record.MobileNumber();
    // mobileNumber falls back to the GSM number when the mobile number is empty; with both empty,
    // neither element is written.
    if (!mobile.IsEmpty() || !gsm.IsEmpty()) PutElement("mobileNumber", mobile.IsEmpty() ? gsm : mobile);
    if (!gsm.IsEmpty()) PutElement("gsmDataNumber", gsm);
    const CString serial = record.Serial();
    if (!serial.IsEmpty()) PutElement("serialNumber", serial);
    // The type element is always written, with the logger type's name from the word table.
    PutElement("type", GetWord(FindLoggerType(record.LoggerType()).nameWord));
    PutElement("siteId", record.Id());
    const CString name = record.Name();
    if (!name.IsEmpty()) PutElement("siteName", name);
    Put("<quiet>false</quiet>\n");

    const double latitude = record.Get<double>(LocationRecord::kLatitude);
    const double longitude = record.Get<double>(LocationRecord::kLongitude);
    // A zero in either coordinate counts as unset, and both elements are then written empty.
    if (latitude == 0.0 || longitude == 0.0) {
        Put("<latitude></latitude>\n");
        Put("<longitude></longitude>\n");
    } else {
        line.Format("<latitude>%f</latitude>\n", latitude * kDegreesPerArcSecond);
        Put(line);
        line.Format("<longitude>%f</longitude>\n", longitude * kDegreesPerArcSecond);
        Put(line);
    }
}

namespace {

uint8_t ChannelType(const LocationRecord& record, int channel) {
    return record.Byte(LocationRecord::ChannelSettingsOffset(channel) + ChannelSettings::kType);
}

float ChannelFloat(const LocationRecord& record, int channel, size_t field) {
    return record.Get<float>(LocationRecord::ChannelSettingsOffset(channel) + field);
}

}  // namespace

void CLocationXmlWriter::WriteChannelTypes(const LocationRecord& record) {
    for (int channel = 0; channel < kXmlChannels; ++channel) {
        const int number = channel + 1;
        CString line;
        line.Format("<channel%dType>%s</channel%dType>\n", number, XmlText(record.ChannelTypeText(channel)).GetString(),
                    number);
        Put(line);
        const uint8_t type = ChannelType(record, channel);
        // The factor is printed with "%f" and trimmed, so 1.0 is written as "1.0".
        if (type == kChannelTypeWithOffset || type == kChannelTypeFlow) {
            line.Format("<flowPulseFactor%d>%f</flowPulseFactor%d>\n", number,
                        static_cast<double>(ChannelFloat(record, channel, ChannelSettings::kFactor)), number);
            PutNumberElement(line);
        }
    }
}

void CLocationXmlWriter::BeginChannels() { Put("<channels>\n"); }

void CLocationXmlWriter::WriteChannel(const LocationRecord& record, int channel) {
    CString line;
    line.Format("<channel number=\"%d\">\n", channel + 1);
    Put(line);
    const CString name = record.ChannelName(channel);
    if (!name.IsEmpty()) PutElement("channelName", name);
    const uint8_t type = ChannelType(record, channel);
    if (type == kChannelTypeWithOffset) {
        line.Format("<offset>%f</offset>\n",
                    static_cast<double>(ChannelFloat(record, channel, ChannelSettings::kOffset)));
        PutNumberElement(line);
    }
    // The channel element repeats the factor, under an unnumbered tag.
    if (type == kChannelTypeWithOffset || type == kChannelTypeFlow) {
        line.Format("<flowPulseFactor>%f</flowPulseFactor>\n",
                    static_cast<double>(ChannelFloat(record, channel, ChannelSettings::kFactor)));
        PutNumberElement(line);
    }
    PutElement("name", record.ChannelTypeText(channel));
    Put("</channel>\n");
}

void CLocationXmlWriter::EndChannels() { Put("</channels>\n"); }

void CLocationXmlWriter::EndLogger() { Put("</logger>\n"); }

bool CLocationXmlWriter::Finish() {
    // Without an open file (Begin failed, or Finish already ran) there is nothing to place.
    if (!IsOpen()) return false;
    Put("</loggers>\n");
    Put("</tessik>\n");
    // On the disk before it takes the document's name: a stop at any moment leaves the old
    // document or the new one, whole.
    try {
        // Flush runs only for a document that is still good; a fault in Flush or Close also marks
        // it as failed.
        if (!failed_) Flush();
        Close();
    } catch (const CFileException&) {
        failed_ = true;
    }
    // The rename is tried only for a fully written document; on a failure the old document keeps
    // its name and Abandon removes the temporary file.
    const bool placed = !failed_ && ReplaceFileWhenFree(temporary_, path_);
    Abandon();
    return placed;
}
