// Sessions, database paths and the peer process for the shared engine cases.
#include "data/tests/engine/EngineEnv.h"

#include "foundation/ErrorSet.h"
#include "foundation/SbvPrefs.h"
#include "foundation/Var.h"
#include "foundation/StrmTxt.h"
#include "platform/testing/TestEnv.h"

#include <QFile>
#include <QUuid>

#include <atomic>

// Builds what the engine cases stand on: a login turned into a session, a path unused by other
// runs, and a database object given its schema from text. The engine value picks between the
// server and local files at each of these steps. The peer object writes the same kind of schema
// text to a file and starts a second process on the same path, so locks are contended between real
// processes. A held command goes through StartHold first, then FinishHold for its result or
// KillHold.
void PrintTo(RTestEngine engine, std::ostream* os) { *os << (engine == RTestEngine::Pg ? "server" : "local"); }

int TestServerPort(const QString& cluster)
{
#ifdef VRNO_PG_STATE
    // Text that is not a number gives 0, the same answer as a build without the state folder.
    return vrnotest::ReadFile(QStringLiteral(VRNO_PG_STATE "/") + cluster + QStringLiteral(".port")).trimmed().toInt();
#else
    (void)cluster;
    return 0;
#endif
}

#ifdef VRNO_PG_SCRIPT
bool StoppableCluster(const char* command)
{
    QProcess p;
    p.start(QStringLiteral("bash"), {QStringLiteral(VRNO_PG_SCRIPT), QString::fromLatin1(command),
                                     QStringLiteral(VRNO_PG_STATE), QStringLiteral("stoppable")});
    // On a timeout the exit code is not looked at, and QProcess kills the script as p is
    // destroyed.
    return p.waitForFinished(60000) && p.exitCode() == 0;
}
#endif

CSbvDBLogin TestLogin(RTestEngine engine, const QString& cluster)
{
    CSbvDBLogin login;
    if (engine == RTestEngine::Pg) {
        login.IsServer = 1;
        login.Address = QStringLiteral("127.0.0.1:%1").arg(TestServerPort(cluster));
        login.User = QStringLiteral("postgres");
    }
    return login;
}

std::shared_ptr<CRDbSession> TestSession(RTestEngine engine, const QString& cluster)
{
    int err = 0;
    QString detail;
    std::shared_ptr<CRDbSession> s = CRDbSession::Start(CTreeEngineLogin(TestLogin(engine, cluster)), &err, &detail);
    // A failed start is recorded here but the null still goes back, so the caller has to test it,
    // as SetUp does.
    EXPECT_TRUE(s) << "no session: " << err << " " << qPrintable(detail);
    return s;
}

QString TestDbPath(RTestEngine engine, const QString& name)
{
    // Atomic because sessions and paths may be wanted from several threads; the first server path
    // ends its folder name in -1, the next in -2.
    static std::atomic<int> counter{0};
    if (engine == RTestEngine::Pg) {
        // One schema per database, named after a path no other test process uses.
        return QStringLiteral("/srv/vrno/%1-%2/%3")
            .arg(QUuid::createUuid().toString(QUuid::Id128).left(10))
            .arg(++counter)
            .arg(name);
    }
    return vrnotest::MakeTempFolder(QStringLiteral("db")) + QLatin1Char('/') + name;
}

std::unique_ptr<CRDBaseCtr> TestDatabase(std::shared_ptr<CRDbSession> session, const QByteArray& schema)
{
    auto db = std::make_unique<CRDBaseCtr>(session);
    db->SetClientServer(session && session->IsServer());
    CRStrmStrIn in(schema);
    db->ReadSchema(in);
    // Schema errors fail the test without stopping it; the object is returned either way.
    EXPECT_EQ(in.HasErrors(), 0) << qPrintable(in.GetErrorText(0));
    return db;
}

std::unique_ptr<CRStrmIn> ShippedStream(const QString& name)
{
    CSbvPrefs* prefs = GetAppPrefs();
    return prefs ? prefs->OpenScriptStream(name) : nullptr;
}

CRTestPeer::CRTestPeer(RTestEngine engine, const QString& path, const QByteArray& schema)
    : m_engine(engine), m_path(path),
      m_schemaFile(vrnotest::MakeTempFolder(QStringLiteral("peer")) + QStringLiteral("/schema.strm"))
{
    vrnotest::WriteFile(m_schemaFile, schema);
}

CRTestPeer::~CRTestPeer()
{
    // A test that stops early must not leave a peer holding its lock.
    if (m_hold.state() != QProcess::NotRunning) {
        m_hold.kill();
        m_hold.waitForFinished(5000);
    }
}

QStringList CRTestPeer::Args(const QStringList& command) const
{
    const QString where = m_engine == RTestEngine::Pg ? QStringLiteral("127.0.0.1:%1").arg(TestServerPort())
                                                      : QStringLiteral("local");
    return QStringList{where, m_path, m_schemaFile} + command;
}

int CRTestPeer::Run(const QStringList& command)
{
    QProcess p;
    p.start(QStringLiteral(VRNO_DBPEER), Args(command));
    if (!p.waitForFinished(60000)) {
        p.kill();
        ADD_FAILURE() << "peer did not finish";
        return -1;
    }
    // The last line printed is the result code; lines before it, such as a lock report, are passed
    // over.
    const QList<QByteArray> lines = p.readAllStandardOutput().trimmed().split('\n');
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    return lines.isEmpty() ? -1 : lines.last().trimmed().toInt();
}

bool CRTestPeer::StartHold(const QStringList& command, const QByteArray& ready)
{
    m_hold.start(QStringLiteral(VRNO_DBPEER), Args(command));
    // Lines already buffered are read before waiting, and the 30 seconds apply to each wait, not
    // to the whole loop.
    while (m_hold.canReadLine() || m_hold.waitForReadyRead(30000)) {
        while (m_hold.canReadLine()) {
            const QByteArray line = m_hold.readLine().trimmed();
            if (line == ready)
                return true;
            // With a longer ready line, a plain "locked 0" is skipped; "locked 5" ends the wait at
            // once.
            if (!line.startsWith("locked 0"))
                return false;
        }
    }
    return false;
}

void CRTestPeer::KillHold()
{
    m_hold.kill();
    m_hold.waitForFinished(10000);
}

int CRTestPeer::FinishHold()
{
    if (!m_hold.waitForFinished(60000))
        return -1;
    // StartHold has already consumed the ready line, so this reads what came after it.
    const QList<QByteArray> lines = m_hold.readAllStandardOutput().trimmed().split('\n');
    return lines.isEmpty() ? -1 : lines.last().trimmed().toInt();
}

int AddTextRecord(CRDataSrc& table, std::initializer_list<std::pair<const char*, QString>> fields)
{
    std::unique_ptr<CRDataRec> rec = table.NewRec();
    table.NewRecClear(*rec);
    CRErrorSet errors;
    for (const auto& [field, text] : fields) {
        CRVar v;
        v.SetStr(text);
        rec->SetFieldValue(*table.FindField(QString::fromLatin1(field)), v, errors);
    }
    return table.Add(*rec);
}

void EngineTest::SetUp()
{
    m_session = TestSession(Engine());
    // A fatal failure here makes gtest skip the test body, so cases can use m_session unchecked.
    ASSERT_TRUE(m_session);
}

std::string EngineName(const ::testing::TestParamInfo<RTestEngine>& info)
{
    return info.param == RTestEngine::Pg ? "server" : "local";
}
