// The project-database manager cases on local database files.
#include "stores/tests/cases/ProjDbEnv.h"

INSTANTIATE_TEST_SUITE_P(Sqlite, ProjDbTest, ::testing::Values(RTestEngine::Sqlite), ProjDbEngineName);
