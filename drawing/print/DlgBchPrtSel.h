// "Batch Print Drawing Selection": the drawings that have a local copy, each checked whole or
// opened into its pages to check them one by one; drawings carrying measurements show bold and
// "Select Used" checks the pages that carry measurements or annotations.
#pragma once

#include "guikit/GuiLRow.h"
#include "model/projects/SbvDwgTag.h"

#include <QDialog>

#include <memory>
#include <vector>

class CRGuiList;
class CRGuiRoot;

// A row of the list: a drawing (page -1) or one page of the drawing row above it. Child 0 is
// the check button, child 1 (drawing rows with pages to show) the expand button.
class CRGuiLRowBPSel : public CRGuiLRowSel {
public:
    enum : int { CmdExpand = 22 };
    enum : int { NoPages = 0, PagesShown = 1, PagesHidden = 2 };

    // The record and the map are the dialog's.
    CRGuiLRowBPSel(CSbvDwgTag* tag, int page, const CSbvDwgPgUseMap* usedMap, bool checked);
    ~CRGuiLRowBPSel() override;

    void Paint(const RECT& clip) override;
    void SetSize(int width, int height) override;
    int OnNotify(int code, RGuiArg arg) override;
    bool OnChar(char32_t ch) override;
    // A press on the check button toggles at once, also on a row that had not the focus, so
    // that Shift can extend the toggle from the focus row.
    bool OnMouse(int type, int flags, int x, int y) override;
    // A page row also checks its page in the drawing row; a drawing row checks all its pages.
    void SetSelected(bool checked) override;

    void SetCheck(bool checked) { SetSelected(checked); }
    void ToggleExpand();
    // Drawing rows: the pages to print (all of them with per-page checks, else 1 when checked);
    // 0 for page rows.
    int PageCount() const;
    bool IsPageChecked(int page) const;
    const CSbvDwgTag* GetDwgTag() const { return m_pDwgTag; }
    bool IsDwgRow() const { return m_nPage < 0; }

    std::int32_t m_nExpand = NoPages;
    std::int32_t m_nPage;
    std::int32_t m_nBoldFont = -1;
    std::int32_t m_bUsed = 0;
    std::vector<int> m_pageChecks;

private:
    // The drawing's page count learnt (opening it when unknown); one page takes the expand
    // button off.
    void EnsurePageCount();
    void MakePageChecks();
    CRGuiBtnTrans* ExpandButton() const;
    CRGuiLRowBPSel* DwgRow() const;
    CRGuiLRowBPSel* RowAt(int index) const;

    std::unique_ptr<CRGui> m_removedButton;
    CSbvDwgTag* m_pDwgTag;
    const CSbvDwgPgUseMap* m_pUsedMap;
};

class CDlgBchPrtSel : public QDialog {
    Q_OBJECT
public:
    enum : int { Idd = 448, IdcSelectAll = 1105, IdcClearAll = 1106, IdcSelectUsed = 1107, IdcList = 1438 };

    // The drawings offered (which must outlive the dialog and the queuing after it) and the
    // project whose measurements mark them used.
    CDlgBchPrtSel(QWidget* parent, const CSbvDwgTagArray& dwgs, const QString& projId);
    ~CDlgBchPrtSel() override;

    int GetRowCount() const;
    CRGuiLRowBPSel* GetRow(int index) const;
    CRGuiRoot* GetRoot() const { return m_root; }
    CRGuiList* GetList() const { return m_list; }

    void SelectAll(bool checked);
    void SelectUsed();

protected:
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Fill();
    void SavePlacement();

    bool m_initDone = false;
    CRGuiList* m_list;
    CRGuiRoot* m_root;
    const CSbvDwgTagArray& m_dwgs;
    CSbvDwgPgUseMap m_usedMap;
};
