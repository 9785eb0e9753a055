// Local databases: one SQLite file per database in WAL mode. Every write commits on its own
// (or with its unit); record locks are byte locks of a side file (DbLockFile.h), so a lock
// holds across processes without holding the file.
#pragma once

#include "platform/db/DbEngine.h"

std::shared_ptr<CRDbSession> StartSqliteSession();
