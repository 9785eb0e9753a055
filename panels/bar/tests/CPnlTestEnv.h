// Shared pieces of the control-panel tests: a host that records what the panels ask of the
// program, and a fixture with fresh settings and bars shown offscreen.
#pragma once

#include "foundation/tests/FreshPrefs.h"
#include "panels/bar/BarCPnl.h"
#include "panels/bar/CPnlHost.h"
#include "panels/bar/CPnlSet.h"

#include <memory>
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
    CSorbelDwg* GetActiveDwg() const override { return activeDwg; }
    bool HasCurDox() const override { return curDox; }
    bool CanEdit() const override { return canEdit; }
    bool IsShiftDown() const override { return shift; }
    bool IsCtrlDown() const override { return ctrl; }
    void Broadcast(int event) override;
    void OpenDwg(const QString& docId) override { opened.push_back(docId); }
    void OpenPage(int page) override { pages.push_back(page); }
    void PostMainCommand(int id) override { mainCommands.push_back(id); }
    void PostFocusCommand(int id) override { focusCommands.push_back(id); }
    void FocusBack() override { ++focusBacks; }
    void ReapplyDoxFilter() override { ++filterReapplied; }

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
    CSorbelDwg* activeDwg = nullptr;
    std::vector<QString> opened;
    std::vector<int> pages;
    std::vector<int> mainCommands;
    std::vector<int> focusCommands;
    std::vector<int> broadcasts;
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
