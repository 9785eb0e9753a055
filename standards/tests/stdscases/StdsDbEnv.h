// The standards-database manager beside a fresh project database, on local files or on the
// throwaway server.
#pragma once

#include "stores/tests/cases/ProjDbEnv.h"
#include "standards/SbvStdsDBMgr.h"

#include <memory>

class CRDBaseCtr;

class StdsDbTest : public ProjDbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The standards database as a second user sees it, through a session of its own.
    std::unique_ptr<CRDBaseCtr> OpenSecondUser();
    // The next standards ID as the second user takes it: StdInfo read locked, counted up and
    // rewritten.
    static QString NextIdOf(CRDBaseCtr& db);

    CSbvStdsDBMgr& m_stds = CSbvStdsDBMgr::Get();
    QString m_stdsPath;
};
