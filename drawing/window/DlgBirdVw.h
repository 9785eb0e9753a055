// The bird's-eye view: a small navigator of the main drawing window, the whole page as a
// thumbnail with the part the window shows marked on it; dragging the mark, or clicking beside
// it, scrolls the drawing window.
#pragma once

#include "platform/wintypes.h"

#include <QDialog>
#include <QImage>
#include <QPointer>

class CDlgBirdVw;
class CRWndDwg;
class QCheckBox;

// The thumbnail and its view rectangle (child pixels).
class CWndBirdVw : public QWidget {
    Q_OBJECT
public:
    CWndBirdVw(CDlgBirdVw& dlg, CRWndDwg& wnd);

    // The view rectangle for a thumbnail of that width; empty without a drawing.
    void CalcViewRect(int thumbWidth);
    const RECT& GetViewRect() const { return m_view; }
    bool IsDragging() const { return m_dragging; }
    bool HasThumbnail() const { return !m_thumb.isNull(); }
    QSize GetThumbnailSize() const { return m_thumb.size(); }
    // The thumbnail is made again on the next paint.
    void DropThumbnail() { m_thumb = QImage(); }
    // Scrolls the drawing window to the view rectangle.
    void ScrollDrawing();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void MoveViewRect(int dx, int dy);

    bool m_dragging = false;
    POINT m_last{};
    RECT m_view{};
    CDlgBirdVw& m_dlg;
    QPointer<CRWndDwg> m_wnd;
    QImage m_thumb;
};

class CDlgBirdVw : public QDialog {
    Q_OBJECT
public:
    // Created for the window's drawing, placed where it last was (else at the cursor) and shown.
    explicit CDlgBirdVw(CRWndDwg& wnd);
    ~CDlgBirdVw() override;

    // The view rectangle follows the drawing window's view.
    void Refresh();
    // With true refreshes first, then shows; false hides.
    void ShowNav(bool show);
    // The page turned: the window takes its new aspect at the thumbnail's height, in place.
    void OnRotated();
    bool IsKeepVisible() const { return m_keepVis; }
    CWndBirdVw* GetChildWnd() const { return m_child; }
    QCheckBox* GetKeepBox() const { return m_keepBox; }
    // After a drag: back to the drawing window, or hidden without keep visible.
    void AfterDrag();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    // The window's size for a thumbnail of that height, the width taking the page's aspect.
    QSize SizeForHeight(int height) const;
    void PlaceControls();
    void SavePlace();
    void FocusDrawing();
    void OnKeepVisClicked(bool checked);

    bool m_initialised = false;
    bool m_keepVis = false;
    int m_frameW = 0;
    int m_frameH = 0;
    bool m_adjusting = false;
    QSize m_lastSize;
    QPointer<CRWndDwg> m_wnd;
    CWndBirdVw* m_child = nullptr;
    QCheckBox* m_keepBox = nullptr;
};

// Whether the navigator is to open again when another drawing is shown: read once, then kept.
bool GetBirdVwShow();
void SetBirdVwShow(bool show);
