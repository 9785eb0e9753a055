// The project transfer cases on local database files.
#include "stores/xfer/tests/cases/XferEnv.h"
#include "standards/tests/stdscases/StdsDbEnv.h"

INSTANTIATE_TEST_SUITE_P(Sqlite, XferTest, ::testing::Values(RTestEngine::Sqlite), ProjDbEngineName);
INSTANTIATE_TEST_SUITE_P(Sqlite, StdsDbTest, ::testing::Values(RTestEngine::Sqlite), ProjDbEngineName);
