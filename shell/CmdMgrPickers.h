// The drop-down pickers of the main window's bars as the command manager runs them: the
// drawing, page and project lists and the drawing and project trees, at most one shown.
#pragma once

#include "foundation/widgets/DropPickers.h"

#include <array>
#include <memory>

class CSbvCmdMgr;
class QFont;

class CSbvCmdMgrPickers : public RDropPickHost, public RDropOwner {
public:
    enum Picker : int { PickDwgList, PickPageList, PickProjList, PickDwgTree, PickProjTree, PickCount };

    explicit CSbvCmdMgrPickers(CSbvCmdMgr& mgr);
    ~CSbvCmdMgrPickers() override;

    // Opens the picker under its control unless the drawing window refuses to be left or the
    // picker closed less than 500 ms ago (then none is shown).
    void Show(Picker which);
    // The shown picker takes its selection, or is cancelled; either way it closes.
    void Accept();
    void Cancel();
    // The picker shown, null when none.
    CRDropMgr* GetShown() const { return m_shown; }
    CRDropMgr& Get(Picker which);
    CRDropContList& GetListCont();
    CRDropContTree& GetTreeCont();
    // Empties the kept expansion texts of the tree pickers so that they are rebuilt.
    void ClearTreeCaches(bool dwgTree, bool projTree);

    // RDropPickHost.
    void GetDwgBtnRect(RECT& rect) override;
    void GetPageBtnRect(RECT& rect) override;
    void GetProjBtnRect(RECT& rect) override;
    int GetDwgEntries(std::vector<RPickEntry>& entries) override;
    int BuildDwgTree(CRTreeNode& root, QString& openPath, QString& openName) override;
    const void* GetOpenDwg() override;
    bool GetOpenDwgPages(RPickPages& pages) override;
    int GetProjEntries(std::vector<RPickEntry>& entries) override;
    QString GetOpenProjId() override;
    // The drawing-status images (bitmap 162, 16-pixel cells by list icon), loaded on first use.
    const RImageList* GetDwgStatusImages() override;
    void OpenDwg(void* dwg) override;
    void GoToPage(int page) override;
    void OpenProjById(const QString& id) override;
    void PostMainCommand(int command) override;

    // The drop-down lists' font: "Tahoma" 9 points (11 with large tool-bar images); bold: 9
    // points, weight 600.
    static QFont ListFont(bool bold);

    // RDropOwner: the container's close arrives as a posted frame command.
    void OnDropCommand(int command) override;

private:
    void Create();
    // The user's size of the shown picker goes back to the command manager's list sizes.
    void KeepSize(Picker which);
    // Closes the open picker, keeping its size; the picker, or null when none was open.
    CRDropMgr* CloseShown();
    Picker IndexOf(const CRDropMgr* picker) const;

    CSbvCmdMgr& m_mgr;
    std::unique_ptr<CRDropContList> m_listCont;
    std::unique_ptr<CRDropContTree> m_treeCont;
    std::array<std::unique_ptr<CRDropMgr>, PickCount> m_pickers;
    CRDropMgr* m_shown = nullptr;  // one of m_pickers
    RImageList m_dwgImages;
    bool m_dwgImagesLoaded = false;
};
