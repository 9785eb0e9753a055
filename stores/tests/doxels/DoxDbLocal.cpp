// The database cases of the doxel tests on local files.
#include "stores/tests/doxels/DoxDbEnv.h"

INSTANTIATE_TEST_SUITE_P(Sqlite, DoxDbTest, ::testing::Values(RTestEngine::Sqlite), ProjDbEngineName);
