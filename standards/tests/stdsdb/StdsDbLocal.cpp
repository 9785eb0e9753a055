// The standards-database cases on local database files.
#include "standards/tests/stdscases/StdsDbEnv.h"

INSTANTIATE_TEST_SUITE_P(Sqlite, StdsDbTest, ::testing::Values(RTestEngine::Sqlite), ProjDbEngineName);
