#include "siblings/standin/standin_call.h"

#include "storage/hostside/host_database.h"

StandInCall::StandInCall(const char* function, const SiblingCallHead& head)
    : config(function), log(function, head), database(head.database), dialogs_(standin::ThreadDialogState()) {
    // With a null database SetCurrentDatabase is not called.
    if (database) SetCurrentDatabase(database);
}

int StandInCall::Finish() {
    const int result = config.Result();
    log.Write(config.Folder(), result, dialogs_);
    return result;
}
