/*
 * Walks the function groups of a record database. First opens the database and reads the first
 * record, and Next reads the following ones. Both clear the record before reading and pass the
 * walk result to Take, which sets the group's folder or drops the database at the end. Next
 * returns 0 when First has not opened a database or the walk has ended.
 */
#include "storage/locations/function_group_cursor.h"

#include "storage/hostside/host_database.h"
#include "storage/locations/location_rules.h"
#include "storage/locations/zone_database.h"

void FunctionGroupCursor::Init() {
    Free();
    record_ = std::make_unique<FunctionGroupRecord>();
}

void FunctionGroupCursor::Free() {
    if (database_) database_->Close();
    database_.reset();
    record_.reset();
    folder_.Empty();
    functionsFolder_.Empty();
}

int FunctionGroupCursor::Take(int walkResult) {
    folder_.Empty();
    // Any result other than kWalkRecord ends the walk, and Next returns 0 from then on.
    if (walkResult != kWalkRecord) {
        database_.reset();
        return 0;
    }
    const CString code = record_->Code();
    // For a code that is not plain, the folder stays empty but the result is still 1.
    if (IsPlainCode(code)) folder_.Format("%s\\F%s", functionsFolder_.GetString(), code.GetString());
    return 1;
}

int FunctionGroupCursor::First() {
    // The record can be null after Free, so First allocates it again.
    if (!record_) record_ = std::make_unique<FunctionGroupRecord>();
    database_.reset();
    const HostDatabase* host = CurrentDatabase();
    // With no current host database, the functions folder is empty.
    functionsFolder_ = host ? host->Settings().FunctionsFolder() : CString();
    database_ = std::make_unique<CRecordDatabase>(functionsFolder_, kFunctionDatabaseName, true, false);
    record_->Clear();
    return Take(database_->First(record_->data(), static_cast<int>(FunctionGroupRecord::kSize)));
}

int FunctionGroupCursor::Next() {
    if (!database_ || !record_) return 0;
    record_->Clear();
    return Take(database_->Next(record_->data(), static_cast<int>(FunctionGroupRecord::kSize)));
}
