// The engine the shared data-layer cases run on: local SQLite files, or the throwaway
// PostgreSQL server of the server tests. Each test program instantiates the cases for one.
#pragma once

#include "data/DBaseCtr.h"
#include "foundation/SbvPrefs.h"

#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <utility>
#include <ostream>

enum class RTestEngine { Sqlite, Pg };
void PrintTo(RTestEngine engine, std::ostream* os);

// The server's port from the fixture's state, 0 when it is not running.
int TestServerPort(const QString& cluster = QStringLiteral("main"));
#ifdef VRNO_PG_SCRIPT
// Runs the fixture's cluster script on its "stoppable" server ("start-one", "stop-one"); false
// when the script failed or took over a minute.
bool StoppableCluster(const char* command);
#endif
// A database login for the engine (a server login for PostgreSQL).
CSbvDBLogin TestLogin(RTestEngine engine, const QString& cluster = QStringLiteral("main"));
// A fresh session of its own.
std::shared_ptr<CRDbSession> TestSession(RTestEngine engine, const QString& cluster = QStringLiteral("main"));
// A database path unique to this process: a file in a fresh folder, or a schema on the server.
QString TestDbPath(RTestEngine engine, const QString& name);
// A database object read from a brace-text schema.
std::unique_ptr<CRDBaseCtr> TestDatabase(std::shared_ptr<CRDbSession> session, const QByteArray& schema);
// Adds a record with those fields set from texts, the rest cleared; without assertions, so
// usable on a worker thread.
int AddTextRecord(CRDataSrc& table, std::initializer_list<std::pair<const char*, QString>> fields);
// A stream of the shipped stream library (the settings object's), by name.
std::unique_ptr<class CRStrmIn> ShippedStream(const QString& name);

// The second user: runs the peer program against a database and returns its result code.
class CRTestPeer {
public:
    CRTestPeer(RTestEngine engine, const QString& path, const QByteArray& schema);
    ~CRTestPeer();

    int Run(const QStringList& command);
    // Starts a command that holds a lock; returns once the peer prints the ready line.
    bool StartHold(const QStringList& command, const QByteArray& ready = "locked 0");
    int FinishHold();
    // Ends the held command the hard way (SIGKILL), as a crash would.
    void KillHold();

private:
    QStringList Args(const QStringList& command) const;

    RTestEngine m_engine;
    QString m_path;
    QString m_schemaFile;
    QProcess m_hold;
};

class EngineTest : public ::testing::TestWithParam<RTestEngine> {
protected:
    void SetUp() override;

    RTestEngine Engine() const { return GetParam(); }
    // The schema of the cases' own database: a variable-length "Parts" table and a
    // single-record "Info" table.
    static const QByteArray& PartsSchema();
    // Creates the cases' database under a fresh path.
    void OpenParts();
    // Parts P000 to P099, with descriptions in the reverse order and quantities 0 to 99.
    void AddHundred();

    std::shared_ptr<CRDbSession> m_session;
    QString m_path;
    std::unique_ptr<CRDBaseCtr> m_db;
    CRDataSrc* m_parts = nullptr;
};

std::string EngineName(const ::testing::TestParamInfo<RTestEngine>& info);
