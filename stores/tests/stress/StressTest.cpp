// Twenty clients add measurements to one drawing on the server while the server restarts and
// two of them are killed: every add that answered success is stored once with its GUID's row,
// no add that answered failure is stored, and no measurement lacks its GUID's row.
// VRNO_STRESS_SECONDS sets how long the clients add (8 s unless set).
#include "stores/tests/cases/ProjDbEnv.h"

#include "data/DataLayer.h"
#include "foundation/SbvPrefs.h"
#include "foundation/Var.h"

#include <QMap>
#include <QProcess>
#include <QSet>
#include <QThread>

#include <csignal>
#include <memory>
#include <vector>

namespace {

QString Field(CRDataSrc& table, const char* name)
{
    CRVar v;
    table.GetFieldValue(*table.FindField(QString::fromLatin1(name)), v);
    v.ChangeType(CRVar::Text);
    return v.GetStr();
}

int StressSeconds()
{
    const int n = qEnvironmentVariableIntValue("VRNO_STRESS_SECONDS");
    return n > 0 ? n : 8;
}

}  // namespace

class StressTest : public StoppableServerTest<ProjDbTest> {};

TEST_P(StressTest, TwentyClientsThroughAServerRestartAndTwoKillsStoreEachSuccessOnceAndNoFailure)
{
    AddProject(QStringLiteral("5"));
    ASSERT_EQ(AddRow(CSbvProjDBMgr::Documents, {{"DocID", QStringLiteral("5.1")}, {"ProjID", QStringLiteral("5")}}), 0);
    const int seconds = StressSeconds();
    const QString where = QStringLiteral("127.0.0.1:%1").arg(TestServerPort(m_cluster));
    const QString folder = GetAppPrefs()->GetLogin().Folder;
    std::vector<std::unique_ptr<QProcess>> clients;
    for (int i = 0; i < 20; ++i) {
        auto p = std::make_unique<QProcess>();
        p->start(QStringLiteral(VRNO_STRESS_CLIENT),
                 {where, folder, QString::number(seconds), QStringLiteral("c%1").arg(i, 2, 10, QLatin1Char('0'))});
        ASSERT_TRUE(p->waitForStarted(10000));
        clients.push_back(std::move(p));
    }
    // A third of the way the server goes down for a second; halfway two clients die.
    QThread::msleep(ulong(seconds) * 1000 / 3);
    ASSERT_TRUE(StoppableCluster("stop-one"));
    QThread::msleep(1000);
    ASSERT_TRUE(StoppableCluster("start-one"));
    QThread::msleep(ulong(seconds) * 1000 / 6);
    for (int i : {3, 11})
        ::kill(pid_t(clients[size_t(i)]->processId()), SIGKILL);

    QMap<QString, QString> succeeded;  // GUID, ID
    QSet<QString> failed;
    int unsettled = 0;
    for (size_t i = 0; i < clients.size(); ++i) {
        QProcess& p = *clients[i];
        ASSERT_TRUE(p.waitForFinished(120000)) << "client " << i;
        const bool killed = i == 3 || i == 11;
        if (!killed)
            EXPECT_EQ(p.exitCode(), 0) << "client " << i << ": " << p.readAllStandardError().constData();
        for (const QByteArray& raw : p.readAllStandardOutput().split('\n')) {
            const QStringList words = QString::fromUtf8(raw).split(QLatin1Char(' '));
            if (words[0] == QLatin1String("ok") && words.size() >= 3) {
                EXPECT_FALSE(succeeded.contains(words[2])) << qPrintable(words[2]) << " answered twice";
                succeeded.insert(words[2], words[1]);
            } else if (words[0] == QLatin1String("fail") && words.size() >= 2) {
                failed.insert(words[1]);
            } else if (words[0] == QLatin1String("unsettled")) {
                ++unsettled;
            }
        }
    }
    EXPECT_EQ(unsettled, 0);
    EXPECT_GT(succeeded.size(), 20);

    // What the database holds: the doxels of the project with their GUIDs, and the register.
    QMap<QString, QStringList> rowsOfGuid;  // GUID, IDs of the Doxels rows that carry it
    CRDataSrc* doxels = m_mgr->GetTable(CSbvProjDBMgr::Doxels);
    for (int r = doxels->First(0, 0); r == DataOk; r = doxels->Next(0, 0))
        rowsOfGuid[Field(*doxels, "DoxGuid")] << Field(*doxels, "DoxID");
    for (auto it = succeeded.cbegin(); it != succeeded.cend(); ++it) {
        SCOPED_TRACE(qPrintable(it.key()));
        EXPECT_EQ(rowsOfGuid.value(it.key()), QStringList{it.value()});
        QString holder;
        EXPECT_EQ(m_mgr->FindGuid(it.key(), nullptr, &holder), 1);
        EXPECT_EQ(holder, it.value());
    }
    for (const QString& guid : failed) {
        EXPECT_FALSE(rowsOfGuid.contains(guid)) << qPrintable(guid) << " answered failure but is stored";
        EXPECT_FALSE(m_mgr->FindGuid(guid, nullptr, nullptr)) << qPrintable(guid);
    }
    // The killed clients' last adds may be stored without an answer, but never without their GUID.
    for (auto it = rowsOfGuid.cbegin(); it != rowsOfGuid.cend(); ++it) {
        SCOPED_TRACE(qPrintable(it.key()));
        ASSERT_EQ(it.value().size(), 1);
        QString holder;
        EXPECT_EQ(m_mgr->FindGuid(it.key(), nullptr, &holder), 1);
        EXPECT_EQ(holder, it.value().front());
    }
}

INSTANTIATE_TEST_SUITE_P(Pg, StressTest, ::testing::Values(RTestEngine::Pg), ProjDbEngineName);
