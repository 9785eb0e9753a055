// The editor's database fixture.
#include "editing/editor/tests/dbcases/EdDbFixture.h"

#include "stores/SbvProjDBMgr.h"
#include "editing/editor/SbvDoxAct.h"
#include "model/doxels/SbvDox.h"

// Creates the editor once the base fixture's setup has succeeded and destroys it before the base
// teardown, while the host it was given still exists.
void EdDbTest::SetUp()
{
    DoxDbTest::SetUp();
    if (HasFatalFailure())
        return;
    ed = std::make_unique<CSbvDoxEd>(host, nullptr);
    ed->Attach();
}

void EdDbTest::TearDown()
{
    ed.reset();
    DoxDbTest::TearDown();
}

void EdDbTest::StoreDwg()
{
    dwg.SetID(QStringLiteral("5.1"));
    dwg.SetProjID(QStringLiteral("5"));
}

void EdDbTest::Push(std::unique_ptr<CSbvDoxAct> action)
{
    // Do comes first because the editor takes over an action already carried out.
    action->Do();
    ed->PushAction(std::move(action));
}

void EdDbTest::AddPoint(POINT p) { Push(std::make_unique<RTestAddPt>(ed.get(), p)); }

std::unique_ptr<CSbvDox> EdDbTest::LoadRow(const QString& id) { return m_mgr->LoadDox(id, 0, 3); }

void EdDbTest::RefuseDoxelWrites() { RefuseOps("Doxels", {"INSERT", "UPDATE"}); }
