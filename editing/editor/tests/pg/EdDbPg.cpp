// The editor's database cases on the test server.
#include "editing/editor/tests/dbcases/EdDbFixture.h"

// Runs the cases of four fixtures with the Pg engine; GoogleTest runs a parameterised case only
// once its suite is instantiated like this.
INSTANTIATE_TEST_SUITE_P(Pg, DoxEdDbTest, ::testing::Values(RTestEngine::Pg), ProjDbEngineName);
INSTANTIATE_TEST_SUITE_P(Pg, DoxEdCmdsTest, ::testing::Values(RTestEngine::Pg), ProjDbEngineName);
INSTANTIATE_TEST_SUITE_P(Pg, DoxEdChecksTest, ::testing::Values(RTestEngine::Pg), ProjDbEngineName);
INSTANTIATE_TEST_SUITE_P(Pg, DoxEdAnoTest, ::testing::Values(RTestEngine::Pg), ProjDbEngineName);
