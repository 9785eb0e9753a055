// The project transfer cases on the database server.
#include "projects/tests/xfercases/XferEnv.h"

INSTANTIATE_TEST_SUITE_P(Pg, XferTest, ::testing::Values(RTestEngine::Pg), ProjDbEngineName);
