// Fixture of the project-database manager cases.
#include "stores/tests/cases/ProjDbEnv.h"

#include "data/DbEnv.h"
#include "foundation/ErrorSet.h"
#include "foundation/SbvPrefs.h"
#include "foundation/Strm.h"
#include "foundation/StrmTxt.h"
#include "foundation/Var.h"
#include "model/doxels/SbvDoxTko.h"
#include "platform/db/PgEngine.h"
#include "platform/registry/Registry.h"
#include "platform/testing/TestEnv.h"
#include "model/projects/SbvProj.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <libpq-fe.h>
#include <sqlite3.h>

// Gives each case a fresh project database on the engine named by its parameter, and lets cases
// reach past the manager where they need to. SetUp clears what an earlier case left, writes the
// settings, opens the session and only then gets the manager; TearDown undoes this. The row
// helpers work through the manager's tables, so they need a finished SetUp, while the refusal
// helpers and the second user go to the same database by its path. Assertions inside helpers end
// only the helper, so a case goes on after one fails.
std::unique_ptr<CRTestPeer> ProjDbTest::OtherUser(const QString& path, const QString& schema) const
{
    std::unique_ptr<CRStrmIn> in = ShippedStream(schema);
    // A fatal assertion needs a function returning void, so this one only records the failure; the
    // peer is then made with nothing copied into its schema text.
    EXPECT_TRUE(in) << qPrintable(schema);
    CRStrmStrOut out;
    if (in)
        out.CopyFrom(*in);
    return std::make_unique<CRTestPeer>(Engine(), path.isEmpty() ? m_dbPath : path, out.GetBuffer());
}

// Returns null at the first refusal. A drawing row added on the way stays even if the takeoff is
// refused afterwards, and a later call finds that row and skips this block.
std::unique_ptr<CSbvDoxTko> AddTestTko(CSbvProjDBMgr& mgr, const QString& desc)
{
    // A measurement is stored only on a drawing that is stored.
    if (!mgr.SeekDwg(QStringLiteral("5.1"), 0)) {
        CRDataSrc* docs = mgr.GetTable(CSbvProjDBMgr::Documents);
        std::unique_ptr<CRDataRec> rec = docs->NewRec();
        docs->NewRecClear(*rec);
        CRErrorSet errors;
        for (const char* field : {"DocID", "ProjID"}) {
            CRVar v;
            // The first letter picks the value: DocID gets "5.1" and ProjID gets "5".
            v.SetStr(QString::fromLatin1(field[0] == 'D' ? "5.1" : "5"));
            rec->SetFieldValue(*docs->FindField(QString::fromLatin1(field)), v, errors);
        }
        if (docs->Add(*rec) != DataOk)
            return nullptr;
    }
    auto tko = std::make_unique<CSbvDoxTko>(nullptr);
    tko->SetDwgID(QStringLiteral("5.1"));
    tko->SetDesc(desc);
    // A right triangle with legs of 40 and 30, its right angle at the second point.
    for (const POINT& p : {POINT{0, 0}, POINT{40, 0}, POINT{40, 30}})
        tko->AddPt(p.x, p.y, false);
    QString error;
    // The ID has to be there before the takeoff is stored; if none can be had, AddDox is not
    // tried.
    if (!mgr.NewDoxId(*tko) || !mgr.AddDox(*tko, error))
        return nullptr;
    return tko;
}

std::string ProjDbEngineName(const ::testing::TestParamInfo<RTestEngine>& info) { return EngineName(info); }

// A failed ASSERT leaves SetUp at once; the test body is then skipped, but TearDown still runs.
void ProjDbTest::SetUp()
{
    // An earlier case of the program may have left the settings or a manager opened without a
    // database session.
    CSbvProjDBMgr::Release();
    FreeAppPrefs();
    QFile::remove(RReg::HiveFile(RRegRoot::CurrentUser));
    m_folder = vrnotest::MakeTempFolder(QStringLiteral("projdata"));
    const RRegKey install = HKEY_LOCAL_MACHINE.Sub(QString::fromLatin1(CSbvPrefs::kInstallKey));
    ASSERT_EQ(RReg::CreateKey(install), ERROR_SUCCESS);
    ASSERT_EQ(RReg::SetValue(install, RRegValue::FromText(QStringLiteral("ProjectDir"), m_folder)), ERROR_SUCCESS);
    CSbvPrefs* prefs = GetAppPrefs();
    ASSERT_TRUE(prefs);
    CSbvDBLogin login = TestLogin(Engine(), m_cluster);
    if (Engine() == RTestEngine::Pg) {
        ASSERT_GT(TestServerPort(m_cluster), 0);
        // Twelve hex digits of a new UUID give each case a folder of its own, so cases sharing the
        // server do not meet in one database. This must come before the login is copied into the
        // settings and used for the session.
        login.Folder = QStringLiteral("/srv/vrno/") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    }
    prefs->GetLogin() = login;
    ASSERT_TRUE(InitCTreeSession(login));
    m_dbPath = DbFilePath(QStringLiteral("Corvada50ProjData.ctr"));
    if (Engine() == RTestEngine::Pg) {
        // Databases on the server are made by its administrator, never on opening.
        auto db = std::make_unique<CRDBaseCtr>();
        db->SetClientServer(true);
        std::unique_ptr<CRStrmIn> in = ShippedStream(QStringLiteral("SbvProjSchema"));
        ASSERT_TRUE(in);
        db->ReadSchema(*in);
        QString error;
        ASSERT_EQ(db->Open(m_dbPath, 1, &error), 1) << qPrintable(error);
    }
    m_mgr = CSbvProjDBMgr::Get();
    ASSERT_TRUE(m_mgr->IsOpen());
    // The stamp is a member of the fixture; TearDown releases the manager before the fixture and
    // its stamp are destroyed.
    m_mgr->SetChgStamp(&m_stamp);
}

// Goes in the reverse order of SetUp: the manager first, then the session it works on, then the
// settings.
void ProjDbTest::TearDown()
{
    CSbvProjDBMgr::Release();
    EndCTreeSession();
    FreeAppPrefs();
}

void ProjDbTest::AddProject(const QString& projId, const QString& desc)
{
    CSbvProj proj;
    proj.ProjID = projId;
    // Without a description, project 8 is called "Project 8"; its folder is "p8" under the case's
    // folder.
    proj.Desc = desc.isEmpty() ? QStringLiteral("Project ") + projId : desc;
    proj.Folder = m_folder + QStringLiteral("/p") + projId;
    QDir().mkpath(proj.Folder);
    QString error;
    ASSERT_EQ(m_mgr->AddProj(proj, &error), 1) << qPrintable(error);
}

// Returns the result of the table's Add, which the cases compare with 0. An unknown field name
// fails the case, but the row is still added without it.
int ProjDbTest::AddRow(CSbvProjDBMgr::Table table, std::initializer_list<QPair<const char*, QString>> fields)
{
    CRDataSrc* t = m_mgr->GetTable(table);
    std::unique_ptr<CRDataRec> rec = t->NewRec();
    t->NewRecClear(*rec);
    CRErrorSet errors;
    for (const auto& f : fields) {
        if (qstrcmp(f.first, "#var") == 0) {
            rec->SetVarText(f.second);
            continue;
        }
        CRDataFld* field = t->FindField(QString::fromLatin1(f.first));
        EXPECT_TRUE(field) << f.first;
        if (!field)
            continue;
        CRVar v;
        v.SetStr(f.second);
        // Values come in as text; only number and flag fields need converting before they are set.
        if (field->GetVarType() == DataVarNumber || field->GetVarType() == DataVarFlag)
            v.ChangeType(field->GetVarType() == DataVarFlag ? CRVar::Flag : CRVar::Number);
        rec->SetFieldValue(*field, v, errors);
    }
    return t->Add(*rec);
}

int ProjDbTest::CountRows(CSbvProjDBMgr::Table table, const QString& prefix)
{
    CRDataSrc* t = m_mgr->GetTable(table);
    const CRDataFld* first = t->GetIndex(0)->Segments().front().field;
    int n = 0;
    // Walking the index moves the table's current record, and the first result other than DataOk
    // ends the count.
    for (int r = t->First(0, 0); r == DataOk; r = t->Next(0, 0)) {
        CRVar v;
        t->GetFieldValue(*first, v);
        v.ChangeType(CRVar::Text);
        // A prefix should end with the dot: "7." matches "7.1" but not "70.1", which a bare "7"
        // would count too.
        if (v.GetStr().startsWith(prefix))
            ++n;
    }
    return n;
}

void ProjDbTest::RefuseDeletes(const char* table) { RefuseOps(table, {"DELETE"}); }

void ProjDbTest::RefuseOps(const char* table, std::initializer_list<const char*> events)
{
    const QString member = QStringLiteral("t_") + QLatin1String(table);
    if (Engine() == RTestEngine::Sqlite) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(m_dbPath.toUtf8().constData(), &db), SQLITE_OK);
        for (const char* event : events) {
            // For DELETE on IssueAsn this gives refuse_delete_t_issueasn, while the table itself
            // keeps its case as t_IssueAsn.
            const QString name = QStringLiteral("refuse_%1_%2").arg(QString::fromLatin1(event).toLower(), member.toLower());
            // ABORT undoes the refused statement and reports an error, but leaves an open
            // transaction open.
            const QByteArray sql = QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON \"%3\" "
                                                  "BEGIN SELECT RAISE(ABORT, 'refused'); END;")
                                       .arg(name, QLatin1String(event), member)
                                       .toUtf8();
            char* message = nullptr;
            EXPECT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, &message), SQLITE_OK)
                << (message ? message : "");
            sqlite3_free(message);
        }
        sqlite3_close(db);
        return;
    }
    const QByteArray port = QByteArray::number(TestServerPort(m_cluster));
    const char* keys[] = {"host", "port", "dbname", "user", nullptr};
    const char* values[] = {"127.0.0.1", port.constData(), "AFQIZVAG", "postgres", nullptr};
    PGconn* conn = PQconnectdbParams(keys, values, 0);
    ASSERT_EQ(PQstatus(conn), CONNECTION_OK) << PQerrorMessage(conn);
    // The schema is derived from this case's path, so the triggers touch no other case's tables on
    // the shared server.
    const QString schema = PgSchemaName(m_dbPath);
    for (const char* event : events) {
        const QString name = QStringLiteral("refuse_%1_%2").arg(QString::fromLatin1(event).toLower(), member.toLower());
        // PostgreSQL triggers need a function to call. Both statements go in one PQexec and so run
        // as one transaction: if the trigger fails, no function is left behind. Being row
        // triggers, they do not refuse a statement that touches no rows.
        const QByteArray sql = QStringLiteral("CREATE FUNCTION \"%1\".%2() RETURNS trigger LANGUAGE plpgsql AS "
                                              "$$ BEGIN RAISE EXCEPTION 'refused'; END $$; "
                                              "CREATE TRIGGER %2 BEFORE %3 ON \"%1\".\"%4\" "
                                              "FOR EACH ROW EXECUTE FUNCTION \"%1\".%2();")
                                   .arg(schema, name, QLatin1String(event), member)
                                   .toUtf8();
        PGresult* res = PQexec(conn, sql.constData());
        EXPECT_EQ(PQresultStatus(res), PGRES_COMMAND_OK) << PQerrorMessage(conn);
        PQclear(res);
    }
    PQfinish(conn);
}
