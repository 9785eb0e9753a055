// Databases on the server: PostgreSQL through libpq, one schema per database. Every write
// commits on its own (or with its unit); record locks are session-level advisory locks, and
// a trigger on each table announces changes to the sessions that listen for them.
#pragma once

#include "platform/db/DbEngine.h"

std::shared_ptr<CRDbSession> StartPgSession(const RDbLogin& login, int* error, QString* detail);

// The schema that holds the database a path names on the server.
QString PgSchemaName(const QString& path);
