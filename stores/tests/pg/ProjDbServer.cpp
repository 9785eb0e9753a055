// The project-database manager cases on the database server.
#include "stores/tests/cases/ProjDbEnv.h"

INSTANTIATE_TEST_SUITE_P(Pg, ProjDbTest, ::testing::Values(RTestEngine::Pg), ProjDbEngineName);
