// The review grid: one cell per match of a search, its captured image (or the larger capture
// round it) enlarged with its rank below, in the program's colours of kept and dropped matches,
// optionally compared with the pattern; a click keeps or drops a match by hand. The expand button on the first cell's corner drags the captures
// larger or smaller.
#pragma once

#include "search/wnd/WndPSrch.h"

#include <QRect>

#include <functional>
#include <vector>

class CPSrchBitmap;
class CPSrchMch;
class QPainter;

class CWndPSrchRvw : public CWndPSrch {
public:
    explicit CWndPSrchRvw(QWidget* parent = nullptr);

    // Not owned; the list may change between refreshes.
    void SetMatches(std::vector<CPSrchMch>* matches) { m_matches = matches; }
    // The rank text of match i ("85.25%"); by default the rank.
    void SetRankText(std::function<QString(int index)> text) { m_rankText = std::move(text); }
    // Called after a click changed the kept flags of matches first to last: a click on a cell
    // inverts its match's, a Shift-click gives the current match's flag to every match from it to
    // the clicked one (none without a current match).
    void SetOnToggled(std::function<void(int first, int last)> toggled) { m_toggled = std::move(toggled); }
    // A match to look at on the drawing: a double click, or "Review match on drawing" of the
    // match's menu; it is the current match then.
    void SetOnReview(std::function<void(int index)> review) { m_review = std::move(review); }
    // "Refine search based on this match" of the match's menu, offered while enabled; the match is
    // the current one then.
    void SetOnRefine(std::function<void(int index)> refine) { m_refine = std::move(refine); }
    void SetRefineEnabled(bool enabled) { m_refineEnabled = enabled; }
    // The expand button: capture cuts the page round match index grown by the pads (page-image
    // pixels along the pattern's own width and height) into out, false without a page; expanded
    // is told the pads the drag ended with, after which every capture is to be made again.
    void SetCapture(std::function<bool(int index, int padX, int padY, CPSrchBitmap& out)> capture)
    {
        m_capture = std::move(capture);
    }
    void SetOnExpanded(std::function<void(int padX, int padY)> expanded) { m_expanded = std::move(expanded); }
    // With the comparison shown, each match's image is painted over the mask pattern gives for
    // it (the pattern in the match's turn), in the compare colours.
    void SetComparePattern(std::function<const CPSrchBitmap*(const CPSrchMch& match)> pattern)
    {
        m_comparePattern = std::move(pattern);
    }
    void SetShowCompare(bool show);
    bool GetShowCompare() const { return m_showCompare; }
    // The button in client coordinates; empty while the grid is scrolled or has no match.
    QRect ExpandButtonRect() const;
    bool IsExpanding() const { return m_expanding; }
    void SetColumns(int columns);
    // Told the count when the grid fitted its columns to its width by itself.
    void SetOnColumns(std::function<void(int columns)> fitted) { m_onColumns = std::move(fitted); }
    // No current match, laid out again.
    void ResetView();
    int GetColumns() const { return m_columns; }
    // As many columns as the width holds.
    int FitColumns();
    // The matches shown.
    int Count() const;
    int GetCurrent() const { return m_current; }
    void SetCurrent(int index) { m_current = index; }
    // The cell of match i in client coordinates.
    QRect CellRect(int index) const;
    int CellAt(QPoint client) const;

protected:
    QSize ContentSize(bool withMargin) const override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // The rank text of the match under the pointer.
    QString ToolTipText(QPoint client) const override;
    // The columns follow the width.
    void resizeEvent(QResizeEvent* event) override;

private:
    QSize CellSize() const;
    void ClickCell(int index, bool shift);
    // The mask a cell shows: the larger capture when there is one.
    const CPSrchBitmap& Shown(int index) const;
    void PaintExpanding(QPainter& painter);
    // Pads as the first match shows them, along the pattern's own width and height.
    QPoint PatternPads(int shownX, int shownY) const;

    std::vector<CPSrchMch>* m_matches = nullptr;
    std::function<QString(int)> m_rankText;
    std::function<void(int, int)> m_toggled;
    std::function<void(int)> m_review;
    std::function<void(int)> m_refine;
    std::function<void(int)> m_onColumns;
    std::function<bool(int, int, int, CPSrchBitmap&)> m_capture;
    std::function<void(int, int)> m_expanded;
    std::function<const CPSrchBitmap*(const CPSrchMch&)> m_comparePattern;
    bool m_showCompare = false;
    bool m_refineEnabled = true;
    // The expand drag: where it started, the pads it started from and the change so far.
    bool m_expanding = false;
    QPoint m_expandFrom;
    int m_padX = 0, m_padY = 0;
    int m_deltaX = 0, m_deltaY = 0;
    int m_leftDown = -1;
    int m_rightDown = -1;
    // The release that ends a double click is not a click of its own.
    bool m_skipRelease = false;
    int m_columns = 4;
    int m_current = -1;
};
