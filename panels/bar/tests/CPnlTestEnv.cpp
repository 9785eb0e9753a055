// The control-panel tests' host and fixture.
#include "CPnlTestEnv.h"

#include "foundation/TreeNode.h"
#include "panels/bar/GuiCPnl.h"
#include "standards/SbvLayerLists.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>

int TestCPnlHost::GetHiddenDwgCount() const
{
    int count = 0;
    for (const auto& dwg : dwgs)
        count += dwg->Hidden ? 1 : 0;
    return count;
}

bool TestCPnlHost::GetActiveDwgPages(RCPnlDwgPages& out) const
{
    // The pages are copied out even when no drawing is active; the return value tells whether they
    // count.
    out = pages;
    return !activeId.isEmpty();
}

void TestCPnlHost::BuildDwgTree(CRTreeNode& root, bool onlyWithDoxes) const
{
    // The root is cleared first so that building again does not pile up nodes. If a test sets no
    // tree function, the tree stays empty.
    root.Clear();
    if (tree)
        tree(root, onlyWithDoxes);
}

bool TestCPnlHost::GetActiveView(RCPnlView& out) const
{
    out = view;
    return view.dwgWidth > 0;
}

void TestCPnlHost::ScrollViewBy(int dx, int dy)
{
    // The step is recorded as requested, before the limits below cut it, so a test can tell the
    // request from its effect.
    scrolls.push_back({dx, dy});
    // The drawing window keeps the view inside the drawing.
    view.scrollX = std::clamp(view.scrollX + dx, 0, std::max(0, view.dwgWidth - view.clientWidth));
    // The inner max keeps the upper bound at 0 or above when the window is larger than the
    // drawing; std::clamp is undefined if the upper bound is below the lower. With a drawing 2000
    // high, a client area of 600 and scrollY at 1500, a step of 100 stops at 1400.
    view.scrollY = std::clamp(view.scrollY + dy, 0, std::max(0, view.dwgHeight - view.clientHeight));
}

QImage TestCPnlHost::RenderThumbnail(const QSize& size) const
{
    ++thumbnails;
    // A drawing of a black frame and a diagonal, as the sheet would render itself.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    // An outline covers one pixel more than the width given, so a size of 100 draws from 2 to 97,
    // which is where the diagonal ends too.
    painter.drawRect(2, 2, size.width() - 5, size.height() - 5);
    painter.drawLine(2, 2, size.width() - 3, size.height() - 3);
    return image;
}

void TestCPnlHost::ListLayers(CRLayerArray& out, const QString& docId) const
{
    FreeLayerArray(out);
    for (const auto& [id, desc] : layers) {
        auto layer = std::make_unique<CRLayer>();
        layer->ID = id;
        layer->Desc = desc;
        out.push_back(std::move(layer));
    }
    LoadDefaultLayers(out);
    // States are applied after the default layers are loaded, so they can reach those as well. An
    // id without a layer is skipped.
    if (const auto it = dwgStates.find(docId); it != dwgStates.end() && !docId.isEmpty()) {
        for (const auto& [id, state] : it->second) {
            if (CRLayer* layer = FindLayerById(out, id))
                layer->DwgVis = state;
        }
    }
}

void TestCPnlHost::MarkUsedLayers(CRLayerArray& out) const
{
    for (const auto& layer : out) {
        if (usedLayers.count(layer->ID))
            layer->Flag = 1;
    }
}

void TestCPnlHost::SaveDwgLayers(const CRLayerArray& list, const QString& docId)
{
    std::map<QString, int>& states = dwgStates[docId];
    states.clear();
    for (const auto& layer : list) {
        // Layers left at their default are not stored. As the old states were cleared first,
        // setting a layer back to default removes its entry.
        if (layer->DwgVis != CRLayer::AsDefault)
            states[layer->ID] = layer->DwgVis;
    }
}

void TestCPnlHost::Broadcast(int event)
{
    broadcasts.push_back(event);
    for (int n = 0; n < 4; ++n) {
        // Bars that do not exist give null and are skipped. The bar that caused the event is not,
        // so it has to guard against its own echo.
        if (CRCPnlSet* set = GetBarCPnlSet(n))
            set->OnEvent(event);
    }
}

TestCPnlHost* TestCPnlHost::Install()
{
    auto own = std::make_unique<TestCPnlHost>();
    TestCPnlHost* host = own.get();
    SetCPnlHost(std::move(own));
    return host;
}

CSbvDwgTag& TestCPnlHost::AddDwg(const QString& id, const QString& desc, bool hidden)
{
    auto dwg = std::make_unique<CSbvDwgTag>();
    dwg->DocID = id;
    // The project is copied at this moment, so a test must set projId before adding drawings.
    dwg->ProjID = projId;
    dwg->Desc = desc;
    dwg->Hidden = hidden;
    dwgs.push_back(std::move(dwg));
    // The drawings are held by pointer, so this reference stays valid when more are added and the
    // vector grows.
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
    // The bars go first, while the host they call and the preferences they save to are still in
    // place.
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
    // Showing and pumping lets the bar receive its events and lay out its panels before the caller
    // looks at them.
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
    // Handling one event can post another, so a single round might leave a follow-up layout
    // waiting.
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}
