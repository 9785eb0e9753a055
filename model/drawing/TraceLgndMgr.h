// The trace legend of a drawing page: one row per trace (or per measurement) used on the page,
// with its sample, its name and the page quantity; its options kept per page and user, its
// layout and place kept inside the page image, and its context menu.
#pragma once

#include "model/drawing/DwgHooks.h"
#include "model/records/Trace.h"

class CSorbelDwg;

class CRTraceLgndMgr : public RDwgLegend {
public:
    // The manager of the drawing's current page, with the page's settings loaded.
    explicit CRTraceLgndMgr(CSorbelDwg& dwg);
    ~CRTraceLgndMgr() override;
    CRTraceLgndMgr(const CRTraceLgndMgr&) = delete;
    CRTraceLgndMgr& operator=(const CRTraceLgndMgr&) = delete;

    // Whether the page shows a legend: its own setting, else "LegendDflt" not 0.
    static bool IsLegendShown(const QString& dwgId, int page);
    // Stores the shown flag of the page, keeping the page's other options.
    static void StoreLegendShown(const QString& dwgId, int page, bool shown);
    static int GetLegendDflt();
    static void SetLegendDflt(int value);

    void LoadSettings();
    void SaveSettings(bool shown) const;
    void BuildRows();

    void SetRebuild() override { m_built = false; }
    RDwgLegendArt Layout(const CRDwgVwMap& view, const QPaintDevice* device) override;
    RECT GetWndRect(const CRDwgVwMap& view) const override;
    POINT GetCurPos() const override { return m_cur; }
    void MoveBy(int dx, int dy) override;
    std::vector<RDwgLegendMenuRow> GetMenuRows(bool withHide) const override;
    bool ApplyMenuChoice(int id, bool* hide) override;

    // Text height in pixels for the view, and the paddings: horizontal (q), vertical (v).
    int GetTextSize(const CRDwgVwMap& view) const;
    static void GetPads(int textSize, int& horz, int& vert);

    const CRTraceLgndPtrArray& GetRows() const { return m_rows; }
    POINT GetStoredPos() const { return m_pos; }
    SIZE GetDrawnSize() const { return {m_width, m_height}; }
    int GetFrame() const { return m_frame; }
    bool GetDecimals() const { return m_decimals; }
    bool GetDetail() const { return m_detail; }
    bool GetQtyColumn() const { return m_qtyCol; }
    bool GetReadable() const { return m_readable; }
    bool GetTransparent() const { return m_trans; }

private:
    QString FormatQty(double qty) const;

    int m_qtyWidth = -1;
    int m_textSize = -1;
    int m_nameWidth = -1;
    int m_unitWidth = -1;
    int m_frame = 0;
    bool m_decimals = true;
    bool m_detail = false;
    bool m_qtyCol = true;
    bool m_readable = false;
    bool m_trans = false;
    bool m_built = false;
    POINT m_pos{};
    POINT m_cur{};
    int m_width = 0;
    int m_height = 0;
    // The view of the window the legend belongs to: the first one it is drawn for (printing
    // comes later). Compared only, never followed: the window may go first.
    const void* m_view = nullptr;
    CSorbelDwg& m_dwg;
    CRTraceLgndPtrArray m_rows;
};
