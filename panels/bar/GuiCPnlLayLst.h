// The Layer List panel: the standard layers sorted by description, each with a button for its
// default visibility and, while a drawing is open, one for that drawing's own state.
#pragma once

#include "foundation/Layer.h"
#include "guikit/GuiLRow.h"
#include "panels/bar/GuiCPnl.h"

#include <deque>

class CRGuiCPnlLayLst;
class CRGuiList;

class CRGuiLRowLay : public CRGuiLRow {
public:
    enum : int { BtnDefault = 108, BtnDwg = 109 };

    CRGuiLRowLay(CRGuiCPnlLayLst& panel, CRLayer& layer, bool withDwgState);

    void Paint(const RECT& clip) override;
    bool Reload(int flags) override;
    void SetSize(int width, int height) override;
    int OnNotify(int code, RGuiArg arg) override;
    bool GetToolTipText(int x, int y, QString& text) override;
    void PaintFocus() override {}

    bool HasDwgButton() const { return GetCount() > 1; }
    CRLayer& GetLayer() const { return m_layer; }

    std::int32_t m_nTextOffset = 0;

private:
    CRGuiCPnlLayLst& m_panel;
    CRLayer& m_layer;  // owned by the panel
};

class CRGuiCPnlLayLst : public CRGuiCPnl {
public:
    enum : int { BtnShowAll = 107 };

    explicit CRGuiCPnlLayLst(CRCPnlSet& set);
    ~CRGuiCPnlLayLst() override;

    void Paint(const RECT& clip) override;
    bool Reload(int flags) override;
    void SetSize(int width, int height) override;
    bool OnButton(int id, int row, bool shift) override;

    CRGuiList* GetList() const;
    CRGuiLRowLay* GetRow(int index) const;
    bool IsShowAll() const { return m_bShowAll != 0; }
    const QString& GetDwgId() const { return m_strDwgId; }
    // A layer button of a row was clicked; the bar runs it once the click is over.
    void PostLayerButton(int id, const CRGuiLRowLay& row);

private:
    // The layer button of the oldest click not yet run; Ctrl gives its new state to every row.
    void OnLayerButton(int id);

    std::int32_t m_bShowAll = 1;
    QString m_strDwgId;
    CRLayerArray m_layers;
    // The layers of the clicks posted and not yet run, oldest first: a reload in between
    // rebuilds the rows, so a click finds its row by the layer, not by its place.
    std::deque<QString> m_clicked;
};
