// CLocationXmlWriter: writes a location's XML description ("tessikdb<ID>.xml") for other
// systems, one logger element per location, CR LF lines. The document declares UTF-8, so every
// text from a record or the word table is escaped (XmlEscape) and converted from Windows-1252;
// the file is written under a temporary name and renamed over the old one when finished, so a
// reader never sees half a file. Also the escaping, conversion and number-trimming rules.
#pragma once

#include <cstdint>

#include "classlib/cstring.h"
#include "storage/locations/location_record.h"
#include "storage/files/retry_file.h"

class CLocationXmlWriter : public CRetryFile {
public:
    CLocationXmlWriter() = default;
    // An unfinished document is abandoned: its temporary file is deleted, the old file stays.
    ~CLocationXmlWriter() override;

    // Opens the temporary file beside `path`, sets the running logger number to 1, takes the
    // export time and writes the declaration, the root and the database format. True when the
    // file was opened.
    bool Begin(const char* path, int zoneCodeLength, int locationNumberLength);
    // One logger element for the record; then the running number counts up by 1.
    void WriteLoggerXml(const LocationRecord& record);
    // Closing tags; the temporary file is closed and renamed over `path`. True when the
    // document is in place; false (the old file untouched) when a write or the rename failed.
    bool Finish();

    int32_t RunningNumber() const { return runningNumber_; }
    int64_t ExportTime() const { return exportTime_; }
    // The name the document is written under until Finish: `path` + ".tmp".
    static CString TemporaryPath(const char* path);

protected:
    void WriteLoggerHead(const LocationRecord& record);
    void WriteChannelTypes(const LocationRecord& record);
    void BeginChannels();
    void WriteChannel(const LocationRecord& record, int channel);
    void EndChannels();
    void EndLogger();

private:
    // Writes a text whose "\n" the text mode turns into CR LF; a failed write marks the document
    // as failed.
    void Put(const CString& text);
    void PutElement(const char* tag, const char* rawText);
    void PutNumberElement(const CString& line);
    void Abandon();

    CString path_;
    CString temporary_;
    bool failed_ = false;
    int32_t runningNumber_ = 0;
    int64_t exportTime_ = 0;
};

// "&" -> "&amp;" first, then '"' -> "&quot;", "'" -> "&apos;", "<" -> "&lt;", ">" -> "&gt;".
CString XmlEscape(const char* text);

// The Windows-1252 text in UTF-8. Characters that XML 1.0 does not allow (the C0 controls but
// TAB, LF and CR) and the five bytes that Windows-1252 leaves undefined are dropped.
CString Windows1252ToUtf8(const char* text);

// XmlEscape, then Windows1252ToUtf8: how every record or word text enters the document.
CString XmlText(const char* text);

// The trimming of a number element printed with "%f": while the line holds "00<", every "00<"
// becomes "0<", so a run of trailing zeros shrinks to one ("1.500000" -> "1.50").
CString TrimNumberElement(const char* line);
