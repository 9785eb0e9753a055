// The server client library, loaded when the program first talks to a database server: a
// program on local files never maps it or the dozen libraries it pulls in.
#include "platform/LazyLib.h"

#include <libpq-fe.h>

namespace {

// A named array with static storage, because a string literal cannot be a template argument and
// Lib() passes the name as one. The 5 is part of the library's runtime name and has to fit the
// interface that libpq-fe.h declares.
constexpr char kLib[] = "libpq.so.5";

// Handed to the macro by name, so defining the wrappers below does not call it.
void* Lib() { return rplat::LazyLib<kLib>(); }

}  // namespace

// The parameter list and the argument list each come in their own parentheses, which keep their
// commas from splitting the macro's arguments. Both must give the same names in the same order,
// and the types must agree with the declarations in libpq-fe.h. A void function leaves the
// fallback empty, but the comma before it stays.
#define PG_CALL(ret, name, params, args, fallback) \
    VRNO_LAZY_CALL(Lib, kLib, ret, name, params, args, fallback)

// Each fallback has to lead callers down their ordinary failure path. With a null result from
// PQexec, CRPgSession::Map takes PGRES_FATAL_ERROR, reads an empty message, sees CONNECTION_BAD
// and answers DbServerGone. A null from PQconnectStartParams makes Reconnect return DbNoRequest.
// The send and pipeline calls give 0 where callers test for 1, and null from PQgetResult or
// PQnotifies ends the loops that read until null. PQgetvalue may give null because TookLock first
// asks PQntuples, whose 0 stops it before the value is indexed. The empty strings are literals
// behind a const_cast, so nobody may write to them.
PG_CALL(PGconn*, PQconnectdbParams,
        (const char* const* keywords, const char* const* values, int expand_dbname),
        (keywords, values, expand_dbname), nullptr)
PG_CALL(PGconn*, PQconnectStartParams,
        (const char* const* keywords, const char* const* values, int expand_dbname),
        (keywords, values, expand_dbname), nullptr)
PG_CALL(PostgresPollingStatusType, PQconnectPoll, (PGconn * conn), (conn), PGRES_POLLING_FAILED)
PG_CALL(ConnStatusType, PQstatus, (const PGconn* conn), (conn), CONNECTION_BAD)
PG_CALL(char*, PQerrorMessage, (const PGconn* conn), (conn), const_cast<char*>(""))
PG_CALL(void, PQfinish, (PGconn * conn), (conn), )
PG_CALL(int, PQconnectionNeedsPassword, (const PGconn* conn), (conn), 0)
PG_CALL(int, PQconnectionUsedPassword, (const PGconn* conn), (conn), 0)
PG_CALL(int, PQsocket, (const PGconn* conn), (conn), -1)
PG_CALL(PQnoticeProcessor, PQsetNoticeProcessor, (PGconn * conn, PQnoticeProcessor proc, void* arg),
        (conn, proc, arg), nullptr)
PG_CALL(PGresult*, PQexec, (PGconn * conn, const char* query), (conn, query), nullptr)
PG_CALL(PGresult*, PQexecParams,
        (PGconn * conn, const char* command, int nParams, const Oid* paramTypes,
         const char* const* paramValues, const int* paramLengths, const int* paramFormats,
         int resultFormat),
        (conn, command, nParams, paramTypes, paramValues, paramLengths, paramFormats, resultFormat),
        nullptr)
PG_CALL(PGresult*, PQprepare,
        (PGconn * conn, const char* stmtName, const char* query, int nParams, const Oid* paramTypes),
        (conn, stmtName, query, nParams, paramTypes), nullptr)
PG_CALL(PGresult*, PQexecPrepared,
        (PGconn * conn, const char* stmtName, int nParams, const char* const* paramValues,
         const int* paramLengths, const int* paramFormats, int resultFormat),
        (conn, stmtName, nParams, paramValues, paramLengths, paramFormats, resultFormat), nullptr)
PG_CALL(int, PQsendQueryParams,
        (PGconn * conn, const char* command, int nParams, const Oid* paramTypes,
         const char* const* paramValues, const int* paramLengths, const int* paramFormats,
         int resultFormat),
        (conn, command, nParams, paramTypes, paramValues, paramLengths, paramFormats, resultFormat),
        0)
PG_CALL(int, PQsendQueryPrepared,
        (PGconn * conn, const char* stmtName, int nParams, const char* const* paramValues,
         const int* paramLengths, const int* paramFormats, int resultFormat),
        (conn, stmtName, nParams, paramValues, paramLengths, paramFormats, resultFormat), 0)
PG_CALL(PGresult*, PQgetResult, (PGconn * conn), (conn), nullptr)
PG_CALL(int, PQconsumeInput, (PGconn * conn), (conn), 0)
PG_CALL(PGnotify*, PQnotifies, (PGconn * conn), (conn), nullptr)
PG_CALL(int, PQenterPipelineMode, (PGconn * conn), (conn), 0)
PG_CALL(int, PQexitPipelineMode, (PGconn * conn), (conn), 0)
PG_CALL(int, PQpipelineSync, (PGconn * conn), (conn), 0)
PG_CALL(ExecStatusType, PQresultStatus, (const PGresult* res), (res), PGRES_FATAL_ERROR)
PG_CALL(char*, PQresultErrorMessage, (const PGresult* res), (res), const_cast<char*>(""))
PG_CALL(char*, PQresultErrorField, (const PGresult* res, int fieldcode), (res, fieldcode), nullptr)
PG_CALL(int, PQntuples, (const PGresult* res), (res), 0)
PG_CALL(char*, PQcmdStatus, (PGresult * res), (res), const_cast<char*>(""))
PG_CALL(char*, PQcmdTuples, (PGresult * res), (res), const_cast<char*>(""))
PG_CALL(char*, PQgetvalue, (const PGresult* res, int tup_num, int field_num),
        (res, tup_num, field_num), nullptr)
PG_CALL(int, PQgetlength, (const PGresult* res, int tup_num, int field_num),
        (res, tup_num, field_num), 0)
PG_CALL(void, PQclear, (PGresult * res), (res), )
PG_CALL(void, PQfreemem, (void* ptr), (ptr), )
