// Chooses the store of a session: local files or the database server.
#include "platform/db/DbEngine.h"

#include "platform/db/PgEngine.h"
#include "platform/db/SqliteEngine.h"

std::shared_ptr<CRDbSession> CRDbSession::Start(const RDbLogin& login, int* error, QString* detail)
{
    *error = DbOk;
    if (!login.server)
        return StartSqliteSession();
    return StartPgSession(login, error, detail);
}
