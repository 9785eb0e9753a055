// Local databases: one SQLite file per database in WAL mode. A locked read opens an
// immediate transaction, so record locks hold across processes (the whole file is locked
// for writing until the session releases its locks).
#pragma once

#include "platform/db/DbEngine.h"

std::shared_ptr<CRDbSession> StartSqliteSession();
