// Databases on the server: PostgreSQL through libpq, one schema per database. A locked read
// is SELECT ... FOR UPDATE inside a transaction that the session ends when it frees its locks.
#pragma once

#include "platform/db/DbEngine.h"

std::shared_ptr<CRDbSession> StartPgSession(const RDbLogin& login, int* error, QString* detail);

// The schema that holds the database a path names on the server.
QString PgSchemaName(const QString& path);
