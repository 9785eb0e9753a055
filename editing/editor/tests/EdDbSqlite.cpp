// The editor's database cases on local files.
#include "editing/editor/tests/dbcases/EdDbFixture.h"

// Runs the four shared parameterized suites of the editor's database cases with Sqlite as the one
// engine value; ProjDbEngineName supplies the suffix of the test names.
INSTANTIATE_TEST_SUITE_P(Sqlite, DoxEdDbTest, ::testing::Values(RTestEngine::Sqlite), ProjDbEngineName);
INSTANTIATE_TEST_SUITE_P(Sqlite, DoxEdCmdsTest, ::testing::Values(RTestEngine::Sqlite), ProjDbEngineName);
INSTANTIATE_TEST_SUITE_P(Sqlite, DoxEdChecksTest, ::testing::Values(RTestEngine::Sqlite), ProjDbEngineName);
INSTANTIATE_TEST_SUITE_P(Sqlite, DoxEdAnoTest, ::testing::Values(RTestEngine::Sqlite), ProjDbEngineName);
