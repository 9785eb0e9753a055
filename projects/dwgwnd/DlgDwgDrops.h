// The extra drawing window's two drop-down lists, sharing one container: the project's
// drawings, and its named views.
#pragma once

#include "foundation/widgets/DropPickers.h"

#include <memory>
#include <vector>

class CRDlgDwg;
class CSbvDoxView;

// What the drawing list asks of the window: the manager's records, the shown one, the strip it
// drops from; its entry of the hidden drawings opens the main window's drawing list.
class RDlgDwgPickHost : public RDropPickHost {
public:
    explicit RDlgDwgPickHost(CRDlgDwg& wnd) : m_wnd(wnd) {}

    void GetDwgBtnRect(RECT& rect) override;
    void GetPageBtnRect(RECT& rect) override { rect = {}; }
    void GetProjBtnRect(RECT& rect) override { rect = {}; }
    int GetDwgEntries(std::vector<RPickEntry>& entries) override;
    int BuildDwgTree(CRTreeNode&, QString&, QString&) override { return 0; }
    const void* GetOpenDwg() override;
    bool GetOpenDwgPages(RPickPages&) override { return false; }
    int GetProjEntries(std::vector<RPickEntry>&) override { return 0; }
    QString GetOpenProjId() override { return {}; }
    const RImageList* GetDwgStatusImages() override;
    void OpenDwg(void* dwg) override;
    void GoToPage(int) override {}
    void OpenProjById(const QString&) override {}
    void PostMainCommand(int command) override;

private:
    CRDlgDwg& m_wnd;
    RImageList m_images;
    bool m_imagesLoaded = false;
};

class CRDropMgrListDocDlgDwg : public CRDropMgrListDoc {
public:
    CRDropMgrListDocDlgDwg(CRDropContList* cont, CRDlgDwg& wnd);

private:
    RDlgDwgPickHost m_host;
};

// The project's named views by description, under the window's named-view button and as wide
// as its drawing strip; a pick shows the view's drawing at the view.
class CRDropMgrListNView : public CRDropMgrPickList {
public:
    CRDropMgrListNView(CRDropContList* cont, CRDlgDwg& wnd);
    ~CRDropMgrListNView() override;

    // Reads the views of the window's project; false when it has none.
    bool Load();
    int GetCount() const { return int(m_views.size()); }

    void Fill() override;
    void GetAnchorRect(RECT& rect) override;
    void AdjustRect(RECT& rect) override;
    void SelectCurrent() override {}
    void OnPick() override;

private:
    CRDlgDwg& m_wnd;
    std::vector<std::unique_ptr<CSbvDoxView>> m_views;
};
