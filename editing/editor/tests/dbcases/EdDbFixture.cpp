// The editor's database fixture.
#include "editing/editor/tests/dbcases/EdDbFixture.h"

#include "data/projdb/SbvProjDBMgr.h"
#include "editing/editor/SbvDoxAct.h"
#include "model/doxels/SbvDox.h"
#include "platform/db/PgEngine.h"

#include <libpq-fe.h>
#include <sqlite3.h>

void EdDbTest::SetUp()
{
    DoxDbTest::SetUp();
    if (HasFatalFailure())
        return;
    ed = std::make_unique<CSbvDoxEd>(host, nullptr);
    ed->Attach();
}

void EdDbTest::TearDown()
{
    ed.reset();
    DoxDbTest::TearDown();
}

void EdDbTest::StoreDwg()
{
    dwg.SetID(QStringLiteral("5.1"));
    dwg.SetProjID(QStringLiteral("5"));
}

void EdDbTest::Push(std::unique_ptr<CSbvDoxAct> action)
{
    action->Do();
    ed->PushAction(std::move(action));
}

void EdDbTest::AddPoint(POINT p) { Push(std::make_unique<RTestAddPt>(ed.get(), p)); }

std::unique_ptr<CSbvDox> EdDbTest::LoadRow(const QString& id) { return m_mgr->LoadDox(id, 0, 3); }

void EdDbTest::RefuseDoxelWrites()
{
    if (Engine() == RTestEngine::Sqlite) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(m_dbPath.toUtf8().constData(), &db), SQLITE_OK);
        const char* sql = "CREATE TRIGGER refuse_add BEFORE INSERT ON \"t_Doxels\" BEGIN SELECT RAISE(ABORT, 'refused'); END;"
                          "CREATE TRIGGER refuse_update BEFORE UPDATE ON \"t_Doxels\" BEGIN SELECT RAISE(ABORT, 'refused'); END;";
        char* message = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
        sqlite3_free(message);
        sqlite3_close(db);
        return;
    }
    const QByteArray port = QByteArray::number(TestServerPort());
    const char* keys[] = {"host", "port", "dbname", "user", nullptr};
    const char* values[] = {"127.0.0.1", port.constData(), "AFQIZVAG", "postgres", nullptr};
    PGconn* conn = PQconnectdbParams(keys, values, 0);
    ASSERT_EQ(PQstatus(conn), CONNECTION_OK) << PQerrorMessage(conn);
    const QString schema = PgSchemaName(m_dbPath);
    const QByteArray sql = QStringLiteral("CREATE FUNCTION \"%1\".refuse_write() RETURNS trigger LANGUAGE plpgsql AS "
                                          "$$ BEGIN RAISE EXCEPTION 'refused'; END $$; "
                                          "CREATE TRIGGER refuse_write BEFORE INSERT OR UPDATE ON \"%1\".\"t_Doxels\" "
                                          "FOR EACH ROW EXECUTE FUNCTION \"%1\".refuse_write();")
                               .arg(schema)
                               .toUtf8();
    PGresult* result = PQexec(conn, sql.constData());
    EXPECT_EQ(PQresultStatus(result), PGRES_COMMAND_OK) << PQerrorMessage(conn);
    PQclear(result);
    PQfinish(conn);
}
