// What the data period dialog and the two load confirmations share: the channel combo of a
// location's header files, the sample-rate edits with their range checks and the daily window,
// the advanced and the enabled controls, and where the location's files and names come from.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "classlib/cstring.h"
#include "storage/datasets/view_options.h"

class CComboBox;
class CDialog;
class CWnd;

// The channels 1-64 of a location folder that have a part-001 header file of the sets that the
// prefix names ("A????" for any A set, or a set ID), each checked for the header name's shape.
// Bit c - 1 for channel c.
uint64_t HeaderChannels(const char* folder, const char* setPrefix);

// Fills a channel combo: for each channel found, word 126 formatted with the channel number,
// " - " and its name (channels 1-16 of the location's record; none above), item data channel - 1;
// last word 131 with item data -1. The entry whose data is `selected` becomes current.
void FillChannelCombo(CComboBox& combo, uint64_t channels, const char* locationId, int32_t selected);

// The location folder of an ID (zone code and number joined); empty when the ID cannot name
// one.
CString LocationFolderOf(const char* locationId);

// Shows or hides, enables or disables the controls of a dialog by id.
void ShowControls(CWnd& dialog, std::initializer_list<int> ids, bool show);
void EnableControls(CWnd& dialog, std::initializer_list<int> ids, bool enable);

// A range-checked number edit: its first `width` characters are read as a whole number; a
// value in low-high is stored, anything else shows word 547 (with the text, low and high) and
// keeps the stored value. The edit then shows the stored value in `format`. False when refused.
bool CheckNumberEdit(CDialog& dialog, int id, int width, int32_t low, int32_t high, const char* format,
                     int32_t& stored);

// The sample-rate edits (hours, minutes, seconds) and the daily window's pickers of a record:
// the edits limited to 5, 2 and 2 characters and showing "%02d" of the rate, the pickers the
// window's times.
void ShowRateAndWindow(CDialog& dialog, const ViewOptions& options);
// The sample-rate edits checked as on leaving them (hours 0-99999, minutes and seconds 0-59);
// the rate kept in the record. False when one was refused.
bool CheckRateEdits(CDialog& dialog, ViewOptions& options);
// The window times of the two pickers into the record.
void ReadWindowTimes(CDialog& dialog, ViewOptions& options);

// Centres a tool dialog on the export's parent window, or on the screen without one.
void CentreOnCallParent(CWnd& dialog);
