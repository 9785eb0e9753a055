// A main drawing window showing drawing "5.1" of project "5", a bilevel scan stored in the
// project database, for the tests of the window's tool windows.
#pragma once

#include "stores/tests/cases/ProjDbEnv.h"
#include "drawing/window/WndDwg.h"
#include "drawing/window/tests/WndDwgTestUtil.h"
#include "model/drawing/SorbelDwg.h"
#include "model/projects/SbvDwgTag.h"

#include <QTest>

class StoredDwgWndTest : public ProjDbTest {
protected:
    // The scan's size, its one page inked at the top left; the window's hooks are set before
    // it opens.
    void OpenStoredDwg(int width, int height, RDwgWndHooks hooks)
    {
        AddProject(QStringLiteral("5"));
        const QString file = wndtest::InkTiff(QStringLiteral("scan.tif"), width, height, {{100, 100}});
        ASSERT_EQ(AddRow(CSbvProjDBMgr::Documents, {{"DocID", QStringLiteral("5.1")},
                                                    {"ProjID", QStringLiteral("5")},
                                                    {"DocDesc", QStringLiteral("Scan")},
                                                    {"DocFile", file},
                                                    {"DocType", QStringLiteral(".tif")}}),
                  0);
        SetDwgWndHooks(std::move(hooks));
        SetDwgToolWndHooks({});
        dwg = std::make_unique<CSorbelDwg>();
        CSbvDwgTag tag;
        ASSERT_EQ(m_mgr->LoadDwgTag(QStringLiteral("5.1"), tag), 1);
        ASSERT_EQ(dwg->Open(tag, 1), 1);
        wnd = std::make_unique<CRWndDwg>();
        wnd->resize(400, 300);
        wnd->show();
        wnd->SetDwg(dwg.get());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(wnd.get()));
    }
    void TearDown() override
    {
        wnd.reset();
        dwg.reset();
        SetDwgWndHooks({});
        ProjDbTest::TearDown();
    }

    std::unique_ptr<CSorbelDwg> dwg;
    std::unique_ptr<CRWndDwg> wnd;
};
