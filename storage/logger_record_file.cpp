/*
 * Defines CLoggerRecordFile's defaulted destructor out of line.
 */
#include "storage/logger_record_file.h"

CLoggerRecordFile::~CLoggerRecordFile() = default;
