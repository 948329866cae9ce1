// The data view's options record as the host stand-in reads it from its command line
// ("--view-options type=9,days=10,date=2024-03-11,channel=-1,...") and prints it after the
// call, one field a line.
#pragma once

#include <cstdio>
#include <string>

#include "storage/datasets/view_options.h"

// Keys: type, days, date (YYYY-MM-DD, its midnight), channel (number - 1, -1 all), average and
// window (0 or 1), rate (H:M:S), window-start and window-end (HH:MM:SS), boundary (0-47),
// generate (bits), first-id, second-id. False with the reason for a text that is not such a list.
bool ParseViewOptions(const std::string& text, ViewOptions& options, std::string& error);

// "option <field>: <value>" lines: the date as YYYY-MM-DD, times as HH:MM:SS.
void PrintViewOptions(std::FILE* out, const ViewOptions& options);
