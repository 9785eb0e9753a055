// The shared data-layer cases on the database server.
#include "data/tests/engine/EngineEnv.h"

INSTANTIATE_TEST_SUITE_P(Pg, EngineTest, ::testing::Values(RTestEngine::Pg), EngineName);
