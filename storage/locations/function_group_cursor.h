// FunctionGroupCursor: one walk over the function groups of "functndb" in the settings'
// functions folder, giving each group's record and the folder of its functions. It owns the
// database, the record and the folder text for the length of the walk.
#pragma once

#include <memory>

#include "classlib/cstring.h"
#include "storage/locations/location_record.h"
#include "storage/recdb/record_database.h"

class FunctionGroupCursor {
public:
    FunctionGroupCursor() { Init(); }
    ~FunctionGroupCursor() { Free(); }
    FunctionGroupCursor(const FunctionGroupCursor&) = delete;
    FunctionGroupCursor& operator=(const FunctionGroupCursor&) = delete;

    // An empty cursor with its record allocated.
    void Init();
    // Opens "functndb" in the functions folder (from a local copy when it lies on another
    // drive) and takes the first group: 1 with the record and its folder, 0 when there is no
    // group or no index.
    int First();
    // The next group: 1, or 0 at the end (the database is then closed).
    int Next();
    // Frees the record, the folder and the database.
    void Free();

    // The current group (empty before First), and "<functions folder>\F<code>"; the folder is
    // empty for a code that is not a plain code (a separator or "..").
    const FunctionGroupRecord* Record() const { return record_.get(); }
    const CString& Folder() const { return folder_; }

private:
    int Take(int walkResult);

    std::unique_ptr<FunctionGroupRecord> record_;
    CString folder_;
    CString functionsFolder_;
    std::unique_ptr<CRecordDatabase> database_;
};
