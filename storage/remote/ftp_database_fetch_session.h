// The FTP session as the database open's remote fetch uses it (DatabaseFetchSession): built
// from the settings of the host's database object, it connects, downloads a database's files
// from the remote root and disconnects.
#pragma once

#include <memory>

#include "storage/remote/database_fetch.h"

class HostDatabase;

std::unique_ptr<DatabaseFetchSession> MakeFtpDatabaseFetchSession(const HostDatabase& database);
