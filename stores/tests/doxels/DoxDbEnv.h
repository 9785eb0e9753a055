// The project database on a fresh local file with a project and a drawing to store doxels in,
// with the doxel tests' stand-ins.
#pragma once

#include "model/doxels/tests/DoxTestUtil.h"
#include "stores/tests/cases/ProjDbEnv.h"

// The project database with project 5, its drawing 5.1 and the work-breakdown manager reset.
class DoxDbTest : public ProjDbTest {
protected:
    void SetUp() override;
    void TearDown() override;
};
