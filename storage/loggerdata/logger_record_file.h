// CLoggerRecordFile: the record file object most callers build: the record file's operations
// plus a CLoggerTimeHelper for the logger times stored in the records, with the location IDs'
// key lengths of the database object installed when it was built.
#pragma once

#include "storage/loggerdata/logger_time_helper.h"
#include "storage/recdb/record_file.h"

class CLoggerRecordFile : public CRecordFile {
public:
    CLoggerRecordFile() = default;
    ~CLoggerRecordFile() override;

    const CLoggerTimeHelper& TimeHelper() const { return timeHelper_; }

private:
    CLoggerTimeHelper timeHelper_;
};
