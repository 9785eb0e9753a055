// The shared data-layer cases on local database files.
#include "data/tests/engine/EngineEnv.h"

#include <QFile>

INSTANTIATE_TEST_SUITE_P(Sqlite, EngineTest, ::testing::Values(RTestEngine::Sqlite), EngineName);

#include <sqlite3.h>

namespace {

// Changes the file behind the engine's back, as another program could.
void ExecOnFile(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

}  // namespace

// The opening reads every member's stored definition at once; a member whose definition or
// table is not what the schema says still stops it, with that member's name.
TEST_P(EngineTest, AMemberWithAnotherDefinitionOrNoTableStopsTheOpening)
{
    const struct {
        const char* change;
        const char* member;
    } cases[] = {{"UPDATE sbv_members SET def = x'00' WHERE name = 'Parts'", "Parts"},
                 {"DROP TABLE t_Info", "Info"},
                 {"DELETE FROM sbv_members WHERE name = 'Info'", "Info"}};
    for (const auto& c : cases) {
        OpenParts();
        m_db->Close();
        QString error;
        ASSERT_EQ(m_db->Open(m_path, 0, &error), 1) << qPrintable(error);
        m_db->Close();
        ExecOnFile(m_path, c.change);
        EXPECT_EQ(m_db->Open(m_path, 0, &error), 0) << c.change;
        EXPECT_TRUE(error.endsWith(QStringLiteral("!%1\"").arg(QLatin1String(c.member)))) << qPrintable(error);
        m_db.reset();
    }
}
