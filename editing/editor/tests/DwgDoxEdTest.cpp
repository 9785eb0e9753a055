// The editor inside a real drawing window: made through the window's hook on first use, it
// answers the window's command states and runs its commands on the window's drawing.
#include "editing/editor/DwgDoxEd.h"

#include "model/drawing/SorbelDwg.h"
#include "drawing/window/WndDwgLt.h"
#include "editing/editor/SbvDoxEd.h"
#include "foundation/Scale.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/records/Trace.h"

#include <gtest/gtest.h>

TEST(DwgDoxEd, TheWindowMakesTheEditorThatRunsItsCommandsOnTheWindowsDrawing)
{
    InstallDoxEdWndHooks();
    CSorbelDwg dwg;
    CRScale scale;
    scale.Unset = 0;
    dwg.SetPageScale(scale, 0);
    CRWndDwgLt wnd;
    wnd.SetDwg(&dwg);
    auto* ed = dynamic_cast<CSbvDwgDoxEd*>(wnd.GetDoxEd());
    ASSERT_TRUE(ed);
    EXPECT_FALSE(ed->IsFullWindow());
    EXPECT_EQ(ed->GetDwg(), &dwg);

    EXPECT_TRUE(ed->UpdateCmd(32874).enabled);
    EXPECT_FALSE(ed->UpdateCmd(32801).enabled);
    ed->OnCmd(32874);
    ASSERT_TRUE(ed->GetEditTko());
    EXPECT_EQ(ed->GetEditTko()->GetTrace()->GetKind(), CRTrace::Area);
    EXPECT_EQ(ed->UpdateCmd(32874).checked, 1);

    ed->GetEditTko()->AddPt(10, 10, false);
    ed->GetEditor().AfterAction();
    EXPECT_TRUE(ed->AgreeToClose());
    ASSERT_EQ(dwg.GetDoxs().size(), 1u);
    wnd.SetDwg(nullptr);
    GetDwgWndHooks().createDoxEd = nullptr;
}
