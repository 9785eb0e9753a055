// The shared data-layer cases on local database files.
#include "data/tests/engine/EngineEnv.h"

INSTANTIATE_TEST_SUITE_P(Sqlite, EngineTest, ::testing::Values(RTestEngine::Sqlite), EngineName);
