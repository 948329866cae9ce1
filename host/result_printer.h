// Prints what an export call gave back, one "name: value" line each, for a person to read and a
// test to check: the result code, the view mode, the four result texts (or what the export's
// shape returns instead), the database object's key lengths and versions, and what the
// scripted user saw and saved.
#pragma once

#include <cstdio>

#include "host/export_caller.h"

class HostObjects;
class ScriptDriver;

void PrintCallResult(std::FILE* out, const ExportInfo& info, const CallOutput& output, HostObjects& host);
// The dialogs and message boxes the scripted user met, the screenshots saved and the problems.
void PrintScriptReport(std::FILE* out, const ScriptDriver& driver);
