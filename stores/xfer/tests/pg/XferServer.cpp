// The project transfer cases on the database server.
#include "stores/xfer/tests/cases/XferEnv.h"
#include "standards/tests/stdscases/StdsDbEnv.h"

INSTANTIATE_TEST_SUITE_P(Pg, XferTest, ::testing::Values(RTestEngine::Pg), ProjDbEngineName);
INSTANTIATE_TEST_SUITE_P(Pg, StdsDbTest, ::testing::Values(RTestEngine::Pg), ProjDbEngineName);
