// The review grid: one cell per match of a search, its captured image enlarged with its rank
// below, kept matches framed in the kept colour; a click keeps or drops a match by hand.
#pragma once

#include "search/wnd/WndPSrch.h"

#include <functional>
#include <vector>

class CPSrchMch;

class CWndPSrchRvw : public CWndPSrch {
public:
    explicit CWndPSrchRvw(QWidget* parent = nullptr);

    // Not owned; the list may change between refreshes.
    void SetMatches(std::vector<CPSrchMch>* matches) { m_matches = matches; }
    // The rank text of match i ("85.25%"); by default the rank.
    void SetRankText(std::function<QString(int index)> text) { m_rankText = std::move(text); }
    // Called after a click inverted a match's kept flag.
    void SetOnToggled(std::function<void(int index)> toggled) { m_toggled = std::move(toggled); }
    // A match to look at on the drawing: a double click, or "Review match on drawing" of the
    // match's menu; it is the current match then.
    void SetOnReview(std::function<void(int index)> review) { m_review = std::move(review); }
    void SetColumns(int columns);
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
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // The rank text of the match under the pointer.
    QString ToolTipText(QPoint client) const override;
    // The columns follow the width.
    void resizeEvent(QResizeEvent* event) override;

private:
    QSize CellSize() const;

    std::vector<CPSrchMch>* m_matches = nullptr;
    std::function<QString(int)> m_rankText;
    std::function<void(int)> m_toggled;
    std::function<void(int)> m_review;
    int m_rightDown = -1;
    int m_columns = 4;
    int m_current = -1;
};
