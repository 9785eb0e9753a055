// The readers' cases: a synchroniser takes the program's database manager, which these cases
// need none open of; the one made for them goes again so that it does not stand in for a later
// case's database.
#pragma once

#include "stores/SbvProjDBMgr.h"

#include <gtest/gtest.h>

class LabelReadTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (!m_had)
            CSbvProjDBMgr::Release();
    }
    bool m_had = CSbvProjDBMgr::Find() != nullptr;
};
