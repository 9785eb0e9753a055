// The database fixture of the doxels' and open drawing's store cases.
#include "stores/tests/doxels/DoxDbEnv.h"

#include "model/records/BrkdnMgr.h"
#include "standards/SbvStdsDBMgr.h"

void DoxDbTest::SetUp()
{
    ProjDbTest::SetUp();
    if (HasFatalFailure())
        return;
    // The standards manager hands the breakdown manager its store, as at the program's start.
    CSbvStdsDBMgr::Get();
    AddProject(QStringLiteral("5"));
    ASSERT_EQ(AddRow(CSbvProjDBMgr::Documents, {{"DocID", QStringLiteral("5.1")},
                                                {"ProjID", QStringLiteral("5")},
                                                {"DocDesc", QStringLiteral("Ground floor")},
                                                {"DocFile", QStringLiteral("/plans/ground.pdf")}}),
              0);
}

void DoxDbTest::TearDown()
{
    // The manager keeps the project it was set to; the next test starts without it.
    DestroyBrkdnMgr();
    ProjDbTest::TearDown();
}
