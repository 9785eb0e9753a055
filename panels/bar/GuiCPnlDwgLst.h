// The Drawing List panel: the open project's drawings sorted by description, the pages of the
// open drawing under it, a first row counting the hidden drawings; a double click or Enter opens
// a drawing or goes to a page.
#pragma once

#include "guikit/GuiLRow.h"
#include "panels/bar/GuiCPnlDwgs.h"

class CRGuiCPnlDwgLst;
class CRGuiList;

// One row: a drawing (its DocID set), a page of the open drawing (page index >= 0), or the
// hidden-drawings row (neither).
class CRGuiLRowDwg : public CRGuiLRow {
public:
    CRGuiLRowDwg(CRGuiCPnlDwgLst& panel, int page, bool hasDoxes, const QString& text, const QString& docId,
                 int image);

    void Paint(const RECT& clip) override;
    void SetSize(int width, int height) override;
    bool OnKeyDown(int vk) override;
    bool OnMouse(int type, int flags, int x, int y) override;
    // The context menu of an obsolete drawing's row.
    int OnNotify(int code, RGuiArg arg) override;
    bool GetToolTipText(int x, int y, QString& text) override;
    void PaintFocus() override;

    // Opens the drawing or goes to the page; the hidden-drawings row opens the drawing list.
    void Activate();
    bool IsDwgRow() const { return !m_strDocId.isEmpty(); }
    bool IsPageRow() const { return m_nPage >= 0; }

    std::int32_t m_nPage;
    std::int32_t m_bHasDoxes;
    QString m_strText;
    QString m_strDocId;
    std::int32_t m_nImage;
    // The drawing's file name: drawings of one description tell themselves apart by it.
    QString m_strFile;

private:
    CRGuiCPnlDwgLst& m_panel;
};

class CRGuiCPnlDwgLst : public CRGuiCPnlDwgs {
public:
    enum : int { BtnAllPages = 117, BtnDoxOnly = 119 };
    enum : int { CmdDwgListDlg = 33311 };

    explicit CRGuiCPnlDwgLst(CRCPnlSet& set);

    bool Reload(int flags) override;
    void Clear() override;

    // Whether a row shows the open drawing or the current page.
    bool IsCurrent(const CRGuiLRowDwg& row) const;
    CRGuiLRowDwg* GetRow(int index) const;

private:
    QString m_strActiveDocId;  // the open drawing's record when it is listed
};
