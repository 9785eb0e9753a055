// Fixture of the model's database tests.
#include "stores/tests/model/ModelDbEnv.h"

#include "data/DBaseCtr.h"
#include "data/DbEnv.h"
#include "stores/SbvProjDBMgr.h"
#include "foundation/SbvPrefs.h"
#include "model/records/BrkdnMgr.h"
#include "model/records/PtSymLib.h"
#include "platform/registry/Registry.h"
#include "platform/testing/TestEnv.h"
#include "standards/SbvStdsDBMgr.h"

#include <QFile>

#include <sqlite3.h>

// Preferences are freed and the current-user hive file is deleted first, so settings written by an
// earlier test cannot be read back from it. ProjectDir gets a new temporary folder before the
// session and the two managers start. A failed ASSERT ends SetUp at once; gtest then skips the
// test body but still calls TearDown.
void ModelDbTest::SetUp()
{
    FreeAppPrefs();
    QFile::remove(RReg::HiveFile(RRegRoot::CurrentUser));
    const RRegKey install = HKEY_LOCAL_MACHINE.Sub(QString::fromLatin1(CSbvPrefs::kInstallKey));
    ASSERT_EQ(RReg::CreateKey(install), ERROR_SUCCESS);
    ASSERT_EQ(RReg::SetValue(install, RRegValue::FromText(QStringLiteral("ProjectDir"),
                                                          vrnotest::MakeTempFolder(QStringLiteral("model")))),
              ERROR_SUCCESS);
    ASSERT_TRUE(InitCTreeSession());
    ASSERT_TRUE(CSbvStdsDBMgr::Get().Open());
    ASSERT_TRUE(CSbvProjDBMgr::Get()->IsOpen());
}

// Takes down the model's libraries before the databases, and the session last, the reverse of the
// order in SetUp.
void ModelDbTest::TearDown()
{
    FreePtSymLib();
    DestroyBrkdnMgr();
    CSbvProjDBMgr::Release();
    CSbvStdsDBMgr::Get().Close();
    EndCTreeSession();
    FreeAppPrefs();
}

// The cast is unchecked, so the manager must be open on a CRDBaseCtr.
QString ModelDbTest::StdsPath() const
{
    return static_cast<CRDBaseCtr*>(CSbvStdsDBMgr::Get().GetDatabase())->GetFilePath();
}

// The trigger goes in over a second connection but lives in the database file, so it also stops
// deletes made by the manager. The name is given without its prefix: "PtSymbols" becomes
// t_PtSymbols.
void ModelDbTest::RefuseStdsDeletes(const char* table)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(StdsPath().toUtf8().constData(), &db), SQLITE_OK);
    const QByteArray sql = QStringLiteral("CREATE TRIGGER refuse_delete BEFORE DELETE ON \"t_%1\" "
                                          "BEGIN SELECT RAISE(ABORT, 'refused'); END;")
                               .arg(QLatin1String(table))
                               .toUtf8();
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
}
