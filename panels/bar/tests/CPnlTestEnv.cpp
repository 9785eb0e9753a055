// The control-panel tests' host and fixture.
#include "CPnlTestEnv.h"

#include "panels/bar/GuiCPnl.h"

#include <QApplication>

int TestCPnlHost::GetHiddenDwgCount() const
{
    int count = 0;
    for (const auto& dwg : dwgs)
        count += dwg->Hidden ? 1 : 0;
    return count;
}

void TestCPnlHost::Broadcast(int event)
{
    broadcasts.push_back(event);
    for (int n = 0; n < 4; ++n) {
        if (CRCPnlSet* set = GetBarCPnlSet(n))
            set->OnEvent(event);
    }
}

CSbvDwgTag& TestCPnlHost::AddDwg(const QString& id, const QString& desc, bool hidden)
{
    auto dwg = std::make_unique<CSbvDwgTag>();
    dwg->DocID = id;
    dwg->ProjID = projId;
    dwg->Desc = desc;
    dwg->Hidden = hidden;
    dwgs.push_back(std::move(dwg));
    return *dwgs.back();
}

void CPnlTest::SetUp()
{
    FreshPrefsTest::SetUp();
    auto owned = std::make_unique<TestCPnlHost>();
    host = owned.get();
    SetCPnlHost(std::move(owned));
}

void CPnlTest::TearDown()
{
    bars.clear();
    SetCPnlHost(nullptr);
    FreshPrefsTest::TearDown();
}

CRBarCPnl& CPnlTest::MakeBar(int index, int width, int height)
{
    bars.push_back(CreateCtrlPnlBar(index, nullptr));
    CRBarCPnl& bar = *bars.back();
    bar.resize(width, height);
    bar.show();
    Pump();
    return bar;
}

std::vector<int> CPnlTest::Kinds(const CRCPnlSet& set)
{
    std::vector<int> kinds;
    for (int i = 0; i < set.GetPanelCount(); ++i)
        kinds.push_back(set.GetPanelAt(i)->GetKind());
    return kinds;
}

void CPnlTest::Pump()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}
