// The import's page viewer: the page fitted to the window or zoomed by steps about a point,
// scrolled by its bars or by dragging with the middle button (or both buttons), zoomed onto a
// dragged rectangle, turned in quarter turns about the centre of the view.
#pragma once

#include "import/widgets/ImpImgMgr.h"
#include "import/widgets/ImpMsMgr.h"

#include <QAbstractScrollArea>
#include <QString>

#include <memory>

class CSorbelImg;

class CVrnoImpImgWnd : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit CVrnoImpImgWnd(QWidget* parent = nullptr);
    ~CVrnoImpImgWnd() override;

    // The page shown (not owned; null: none), fitted, then the view state when one is given.
    void SetImage(CSorbelImg* image, const QString& viewState);
    CSorbelImg* Image() const { return m_mgr.GetImage(); }
    // The view state to hand to the next page; empty without a page or when it is fitted.
    QString SaveViewState() const;
    const CVrnoImpImgMgr& Mgr() const { return m_mgr; }

    // The commands; false when refused.
    bool ZoomIn();
    bool ZoomOut();
    void ZoomFull();
    // Pushes a zoom-rectangle mode, or removes the one on top.
    void ToggleZoomRect();
    bool IsZoomRectOn() const { return TopMode() == CVrnoImpMsMgr::KindZoomRect; }
    // Whether a zoom-rectangle mode is anywhere on the stack.
    bool HasZoomRect() const;
    void Rotate(int degrees);
    CVrnoImpMsMgr::RKind TopMode() const { return m_top->Kind(); }

    // What the mouse modes do to the view.
    CVrnoImpImgMgr& Mgr() { return m_mgr; }
    void RepaintPage() { viewport()->update(); }
    // Scrolls so that the page point under from comes under to.
    void DragPage(QPoint from, QPoint to);
    // The rubber band from start to current, grown to the window's shape; dragged left or up, the
    // grown side stays at the start point.
    QRect ZoomBand(QPoint start, QPoint current) const;
    void ZoomOntoBand(const QRect& band);

signals:
    void Rotated(int degrees);
    // The zoom, the modes or the page changed: the commands' states follow.
    void ViewChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void Changed();
    void UpdateScrollBars();
    void OnScrollAction(bool vertical, int action);
    void OnScrollValue(bool vertical, int value);
    // Hands a mouse message down the stack of modes; only while a page shows.
    void Dispatch(int msg, const QMouseEvent& event);
    // Unlinks the mode from the stack and deletes it.
    void RemoveMode(CVrnoImpMsMgr* mode);
    void UpdateCursor();

    CVrnoImpImgMgr m_mgr;
    std::unique_ptr<CVrnoImpMsMgr> m_top;
    int m_wheelRest = 0;
    bool m_settingBars = false;
};
