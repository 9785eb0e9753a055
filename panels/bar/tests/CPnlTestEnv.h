// Shared pieces of the control-panel tests: a host that records what the panels ask of the
// program, and a fixture with fresh settings and bars shown offscreen.
#pragma once

#include "foundation/Layer.h"
#include "foundation/tests/FreshPrefs.h"
#include "panels/bar/BarCPnl.h"
#include "panels/bar/CPnlHost.h"
#include "panels/bar/CPnlSet.h"

#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

class TestCPnlHost : public RCPnlHost {
public:
    bool HasFrame() const override { return frame; }
    bool HasCmdMgr() const override { return true; }
    QString GetCurProjId() const override { return projId; }
    QString GetCurProjKey() const override { return projId; }
    const CSbvDwgTagArray& GetDwgTags() const override { return dwgs; }
    int GetHiddenDwgCount() const override;
    const CSbvDwgTag* GetCurDwgTag() const override { return curDwg; }
    CSorbelDwg* GetActiveDwg() const override { return nullptr; }
    QString GetActiveDwgId() const override { return activeId; }
    bool GetActiveDwgPages(RCPnlDwgPages& out) const override;
    bool DwgHasDoxes(const CSbvDwgTag& dwg) const override { return withDoxes.count(dwg.DocID) > 0; }
    int GetDwgStatusImage(const CSbvDwgTag&) const override { return 30; }
    void BuildDwgTree(CRTreeNode& root, bool onlyWithDoxes) const override;
    bool GetActiveView(RCPnlView& out) const override;
    void ScrollViewBy(int dx, int dy) override;
    QImage RenderThumbnail(const QSize& size) const override;
    void ListLayers(CRLayerArray& out, const QString& docId) const override;
    void MarkUsedLayers(CRLayerArray& out) const override;
    void SaveDwgLayers(const CRLayerArray& layers, const QString& docId) override;
    bool HasCurDox() const override { return curDox; }
    bool CanEdit() const override { return canEdit; }
    bool IsShiftDown() const override { return shift; }
    bool IsCtrlDown() const override { return ctrl; }
    void Broadcast(int event) override;
    void OpenDwg(const QString& docId) override { opened.push_back(docId); }
    void OpenPage(int page) override { pagesOpened.push_back(page); }
    void PostMainCommand(int id) override { mainCommands.push_back(id); }
    void PostFocusCommand(int id) override { focusCommands.push_back(id); }
    void FocusBack() override { ++focusBacks; }
    void ReapplyDoxFilter() override { ++filterReapplied; }
    void QueueBatchPrint(const QStringList& docIds) override { batch = docIds; }
    void ShowObsoleteDwgMenu(CRGuiRoot&, const CSbvDwgTag& dwg, POINT at) override
    {
        obsoleteMenus.push_back(dwg.DocID);
        obsoleteMenuAt = at;
    }

    // A new host, made the host in force.
    static TestCPnlHost* Install();
    // A drawing record appended to the list.
    CSbvDwgTag& AddDwg(const QString& id, const QString& desc, bool hidden = false);

    bool frame = true;
    bool canEdit = true;
    bool shift = false;
    bool ctrl = false;
    bool curDox = false;
    QString projId;
    CSbvDwgTagArray dwgs;
    const CSbvDwgTag* curDwg = nullptr;
    QString activeId;
    RCPnlDwgPages pages;
    std::set<QString> withDoxes;
    std::function<void(CRTreeNode&, bool)> tree;
    // The active drawing window's view; invalid without a drawing.
    RCPnlView view;
    std::vector<std::pair<int, int>> scrolls;
    mutable int thumbnails = 0;
    // The standard layers (ID, description), the layers the drawing's measurements name and
    // the drawing states stored per drawing.
    std::vector<std::pair<QString, QString>> layers;
    std::set<QString> usedLayers;
    std::map<QString, std::map<QString, int>> dwgStates;

    std::vector<QString> opened;
    std::vector<int> pagesOpened;
    std::vector<int> mainCommands;
    std::vector<int> focusCommands;
    std::vector<int> broadcasts;
    QStringList batch;
    std::vector<QString> obsoleteMenus;  // the drawings whose comparison menu was asked for
    POINT obsoleteMenuAt{};
    int focusBacks = 0;
    int filterReapplied = 0;
};

class CPnlTest : public FreshPrefsTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A bar shown offscreen at a size; its layout exists once this returns.
    CRBarCPnl& MakeBar(int index, int width = 240, int height = 600);
    // The kinds a bar shows from top to bottom.
    static std::vector<int> Kinds(const CRCPnlSet& set);
    // Runs the posted notifications.
    static void Pump();

    TestCPnlHost* host = nullptr;
    std::vector<std::unique_ptr<CRBarCPnl>> bars;
};
