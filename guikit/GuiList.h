// Lists: a column of row elements under an optional heading, with a scroll bar counted in rows
// when they do not fit; the input lists and the multi-column list add columns whose widths the
// user drags and the settings keep.
#pragma once

#include "guikit/GuiCont.h"

#include <memory>
#include <vector>

class CRGuiVScroll;

class CRGuiList : public CRGuiCont {
public:
    CRGuiList();
    ~CRGuiList() override;

    void Paint(const RECT& clip) override;
    bool IsRectVisible(const RECT* rect) const override;
    void ScrollIntoView(const RECT* rect) override;
    int OnNotify(int code, RGuiArg arg) override;
    void OnFocusChange(const RGuiPath& oldPath, const RGuiPath& newPath) override;
    bool OnMouse(int type, int flags, int x, int y) override;
    bool OnWheel(int x, int y, int lines) override;
    void SetSize(int width, int height) override;

    virtual void PaintHeading();
    virtual bool OnHeadingMouse(int type, int flags, int x, int y) { return false; }

    void ScrollToRow(int index, bool relayout);
    void SetTopRow(int index, bool relayout);
    void SetTextWidth(int width);
    int GetHeadingHeight() const;
    CRGuiVScroll* GetScroll() const { return m_pScroll.get(); }
    // Lays out at the current size and origin, keeps the focus element in view when it was,
    // and repaints.
    void RelayoutKeepingFocus();

    std::int32_t m_nTopRow = 0;
    std::int32_t m_nVisRows = 1;
    std::int32_t m_nRowHeight = 1;
    std::int32_t m_nTextWidth = 0;
    std::int32_t m_bScrolling = 0;
    std::int32_t m_bShowHeading = 1;
    RECT m_rcHeading;
    RECT m_rcScrollBar;
    QString m_strHeading;

protected:
    RECT BodyRect() const;

private:
    std::unique_ptr<CRGuiVScroll> m_pScroll;
};

// Two columns: a description and an editable value, with a divider the user drags.
class CRGuiListInp : public CRGuiList {
public:
    CRGuiListInp();

    void ExchangeState(const QString& key, CRGuiCnfg& cnfg, bool save) override;
    int OnNotify(int code, RGuiArg arg) override;
    void PaintHeading() override;
    bool OnHeadingMouse(int type, int flags, int x, int y) override;

    int GetSplitX() const;

    double m_dDescShare = 0.75;
    QString m_strValueHeading = QStringLiteral("Value");
    QString m_strDescHeading = QStringLiteral("Description");
};

// The input list with a unit column at the right.
class CRGuiListInpUom : public CRGuiListInp {
public:
    CRGuiListInpUom();

    void ExchangeState(const QString& key, CRGuiCnfg& cnfg, bool save) override;
    int OnNotify(int code, RGuiArg arg) override;
    void PaintHeading() override;
    bool OnHeadingMouse(int type, int flags, int x, int y) override;

    int GetUnitX() const;

    std::int32_t m_bUnitArmed = 0;
    double m_dUnitShare = 0.2;
    QString m_strUnitHeading = QStringLiteral("Unit Meas.");
};

// Several columns, each starting at a share of the text width.
class CRGuiListMC : public CRGuiList {
public:
    struct Column {
        std::int32_t left = 0;
        std::int32_t justify = JUSTIFY_CENTER;
        std::int32_t numeric = 0;
        double share = 0.0;
        QString heading;
    };

    explicit CRGuiListMC(int columns);

    void ExchangeState(const QString& key, CRGuiCnfg& cnfg, bool save) override;
    int OnNotify(int code, RGuiArg arg) override;
    void PaintHeading() override;
    bool OnHeadingMouse(int type, int flags, int x, int y) override;
    void SetSize(int width, int height) override;

    void SetColumn(int index, int justify, double share, const QString& heading, bool numeric);
    // The span of a column's text in root coordinates.
    void GetColumnSpan(int index, int& left, int& right) const;
    void DrawColumnLine(int index, const RECT& row);
    void DrawCell(int index, const RECT& row, const QString& text);

    int GetColumnCount() const { return m_nColumns; }
    const Column& GetColumn(int index) const { return m_columns[size_t(index)]; }

    std::int32_t m_nColumns;
    std::int32_t m_nDragCol = -1;

private:
    void DrawCellText(int index, const RECT& row, const QString& text, bool numericCheck);
    std::vector<Column> m_columns;
};
