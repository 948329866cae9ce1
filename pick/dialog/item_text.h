// The texts of the pick dialogs' tree items and list rows: a code or ID and a name joined as
// "%s  :  %s" (two blanks on each side of the colon), and data-set labels with their span in
// braces. FormatItemText builds such a text and SplitItemText takes it apart again.
#pragma once

#include "classlib/cstring.h"
#include "storage/datasets/data_set_label.h"  // FormatDataSetLabel, the data-set form

// out := first + "  :  " + second (a null part counts as empty).
void FormatItemText(CString& out, const char* first, const char* second);

// Splits at the separator colon: the first ':' when it lies at position 2 or later, or, when
// that ':' is not between two blanks on each side and the first '}' lies exactly six positions
// after it, the ':' three positions after the '}'. first := the text before the two blanks ahead of the separator,
// second := the text after the two blanks behind it. Without such a colon first is empty and second the whole text.
// Every position is kept within the text, so a short or odd text never reads past its end. A null text gives two empty
// parts.
void SplitItemText(const char* text, CString& first, CString& second);
