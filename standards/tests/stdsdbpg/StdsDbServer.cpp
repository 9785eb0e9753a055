// The standards-database cases on the database server.
#include "standards/tests/stdscases/StdsDbEnv.h"

INSTANTIATE_TEST_SUITE_P(Pg, StdsDbTest, ::testing::Values(RTestEngine::Pg), ProjDbEngineName);
