// The rows of the quantity list panel: every quantity of the current measurement, the totals
// over all drawings and this drawing's values of a multi-page measurement under their headers,
// the trace's main quantity marked, editors for the extension variables and one value column
// whose width the user drags.
#pragma once

#include "guikit/GuiList.h"

#include <QString>

#include <memory>
#include <vector>

class CSbvDoxTko;
class CSbvTkoQty;

class CRGuiLRowQty : public CRGuiCont {
public:
    // A header row.
    explicit CRGuiLRowQty(const QString& header);
    // A quantity row: the selector's index in the list's selectors.
    CRGuiLRowQty(const QString& label, const QString& value, const QString& toolTip, int index, bool main);

    void Paint(const RECT& clip) override;
    void SetSize(int width, int height) override;
    bool GetToolTipText(int x, int y, QString& text) override;
    // What a drag of the row carries: the value, or the measurement's or the bid code's formula
    // for the quantity, as "DoxDragType" says; empty for a header.
    QString GetText(int flags) const override;
    // A drop of a text value as a bid-code total is warned about once it happened.
    int StartDragText() override;
    // A move with the left button held outside the row's editors drags the quantity.
    bool OnMouse(int type, int flags, int x, int y) override;
    // In tip mode the row shows its tip while it holds the focus.
    void OnFocusChange(const RGuiPath& oldPath, const RGuiPath& newPath) override;
    // On: no tips on hover; the focused row's tip at once.
    void SetTipMode(bool on);

    // The warning a drop of the row's quantity gives; empty when there is none.
    QString GetDropWarning() const;
    // The row's selector; null for a header.
    const CSbvTkoQty* GetQty() const;
    bool IsHeader() const { return m_nQty < 0; }
    bool IsValueValid() const { return m_bValid != 0; }
    // The value column's left edge, from the row's left.
    int ValueLeft() const;

    QString m_strLabel;
    QString m_strValue;
    QString m_strToolTip;
    std::int32_t m_nQty = -1;
    std::int32_t m_bMain = 0;
    std::int32_t m_bValid = 1;
    std::int32_t m_nSplit = 0;  // the value column's width in pixels
    std::int32_t m_bTipMode = 0;
};

class CRGuiListQty : public CRGuiList {
public:
    enum : int { CodeSplitDragged = 11 };
    // The pick buttons of number variables measured on the drawing, by measure mode 1 to 3.
    enum : int { CmdPickFirst = 110, CmdPickLast = 112 };

    CRGuiListQty();
    ~CRGuiListQty() override;

    int OnNotify(int code, RGuiArg arg) override;
    bool OnMouse(int type, int flags, int x, int y) override;

    // Rebuilds the rows from the host's current measurement.
    void LoadRows();
    // The value column's width: "CtrlPnl/QtyWd" when stored, else wide enough for
    // "123456789.99" and for the longest row of a list editor; applied to every row.
    void ApplySplit();
    // A dragged split at x (root coordinates): between 0.2 and 0.8 of the width, stored.
    void DropSplit(int x);
    int GetSplit() const { return m_nSplit; }
    // The tool-tip mode of every row, now and after each load.
    void SetTipMode(bool on);
    const std::vector<std::unique_ptr<CSbvTkoQty>>& Selectors() const { return m_qtys; }

private:
    void AddEditor(CRGuiLRowQty& row, const CSbvDoxTko& tko, const CSbvTkoQty& qty, bool readOnly);

    std::int32_t m_nSplit = 0;
    std::int32_t m_bTipMode = 0;
    std::vector<std::unique_ptr<CSbvTkoQty>> m_qtys;
};

// The quantity code of a trace's first data type and, for an extension variable, its name;
// -1 when the slot is empty.
int MainQtyCode(const CSbvDoxTko& tko, QString* varName);
