// The project transfer cases on local database files.
#include "projects/tests/xfercases/XferEnv.h"

INSTANTIATE_TEST_SUITE_P(Sqlite, XferTest, ::testing::Values(RTestEngine::Sqlite), ProjDbEngineName);
