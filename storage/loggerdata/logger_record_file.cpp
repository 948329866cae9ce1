/*
 * The destructor is defined out of line; the members' own destructors do the work.
 */
#include "storage/loggerdata/logger_record_file.h"

CLoggerRecordFile::~CLoggerRecordFile() = default;
