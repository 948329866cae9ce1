/*
 * Builds a data set's pick-tree label from its file time, its channels' earliest start and latest
 * end, and its comment, through FormatDataSetLabel.
 */
#include "storage/datasets/data_set_label.h"

#include "storage/loggerdata/date_format.h"

namespace {

const char* OrEmpty(const char* text) { return text ? text : ""; }

}  // namespace

void FormatDataSetLabel(CString& out, const char* head, const char* date, const char* last, const char* spanStart,
                        const char* spanEnd) {
    // Braces appear only when both span texts are non-null; a null head, date or last becomes
    // empty.
    if (spanStart && spanEnd) {
        out.Format("%s  %s     {%s-%s}  :  %s", OrEmpty(head), OrEmpty(date), spanStart, spanEnd, OrEmpty(last));
    } else {
        out.Format("%s  %s  :  %s", OrEmpty(head), OrEmpty(date), OrEmpty(last));
    }
}

CString DataSetLabel(const DataSetEntry& entry, int dateStyle) {
    CString fileDate, first, last;
    FormatDate(entry.fileTime, fileDate, dateStyle);
    const LocalSeconds earliest = entry.EarliestStart();
    FormatDate(earliest, first, dateStyle);
    if (entry.milliseconds) {
        FormatTime(earliest, last);
    } else {
        FormatDate(entry.LatestEnd(), last, dateStyle);
    }
    CString label;
    // first and last are CString values and never null here, so the label always takes the form
    // with the span.
    FormatDataSetLabel(label, entry.SetId(), fileDate, entry.comment, first, last);
    return label;
}
