// The project-database manager on a fresh project database, on local files or on the
// throwaway server, with helpers that put rows into tables no manager operation fills yet.
#pragma once

#include "stores/SbvProjDBMgr.h"
#include "data/tests/engine/EngineEnv.h"

#include <QPair>
#include <QString>

#include <initializer_list>
#include <memory>

class ProjDbTest : public ::testing::TestWithParam<RTestEngine> {
protected:
    void SetUp() override;
    void TearDown() override;

    RTestEngine Engine() const { return GetParam(); }
    // Adds a project with that ID and a folder of its own.
    void AddProject(const QString& projId, const QString& desc = {});
    // Adds a row with the given field texts (a "#var" entry fills the variable part).
    int AddRow(CSbvProjDBMgr::Table table, std::initializer_list<QPair<const char*, QString>> fields);
    // Rows of the table whose first field of index 0 begins with the text.
    int CountRows(CSbvProjDBMgr::Table table, const QString& prefix);
    // From now on the store refuses to delete rows of that table (a trigger in the database).
    void RefuseDeletes(const char* table);
    // The same for the statements named ("INSERT", "UPDATE", "DELETE").
    void RefuseOps(const char* table, std::initializer_list<const char*> events);
    // A second user, in a process of their own, on the project database (or the database at
    // the path, of the shipped schema named).
    std::unique_ptr<CRTestPeer> OtherUser(const QString& path = {},
                                          const QString& schema = QStringLiteral("SbvProjSchema")) const;

    // The fixture's server the database lives on ("stoppable" for the cases that stop it).
    QString m_cluster = QStringLiteral("main");
    CSbvProjDBMgr* m_mgr = nullptr;
    CSbvProjChgStamp m_stamp;
    QString m_folder;
    QString m_dbPath;
};

#ifdef VRNO_PG_SCRIPT
// The fixture on the "stoppable" server, started before each case and again after it, so that a
// case may stop it.
template <class Fixture>
class StoppableServerTest : public Fixture {
protected:
    StoppableServerTest() { this->m_cluster = QStringLiteral("stoppable"); }
    void SetUp() override
    {
        ASSERT_TRUE(StoppableCluster("start-one"));
        Fixture::SetUp();
    }
    void TearDown() override
    {
        Fixture::TearDown();
        EXPECT_TRUE(StoppableCluster("start-one"));
    }
};
#endif

class CSbvDoxTko;

// A stored takeoff of three points on drawing 5.1 of project 5 (whose row is added when
// missing); none when it was refused.
std::unique_ptr<CSbvDoxTko> AddTestTko(CSbvProjDBMgr& mgr, const QString& desc);

std::string ProjDbEngineName(const ::testing::TestParamInfo<RTestEngine>& info);
