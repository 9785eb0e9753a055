// The import's page viewer: the page fitted to the window or zoomed by steps about a point,
// scrolled by its bars or by dragging with the middle button (or both buttons), zoomed onto a
// dragged rectangle, turned in quarter turns about the centre of the view.
#pragma once

#include "import/widgets/ImpImgMgr.h"

#include <QAbstractScrollArea>
#include <QString>

#include <vector>

class CSorbelImg;

class CVrnoImpImgWnd : public QAbstractScrollArea {
    Q_OBJECT

public:
    // The mouse modes; the default one is always at the bottom of the stack.
    enum RMode : int { ModeDefault = 0, ModeDrag = 1, ModeZoomRect = 2 };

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
    bool IsZoomRectOn() const { return TopMode() == ModeZoomRect; }
    void Rotate(int degrees);
    RMode TopMode() const { return m_modes.back().kind; }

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
    struct RModeState {
        RMode kind = ModeDefault;
        bool tracking = false;
        QPoint start;
        QPoint current;
    };
    void Changed();
    void UpdateScrollBars();
    void OnScrollAction(bool vertical, int action);
    void OnScrollValue(bool vertical, int value);
    // The rubber band of a zoom rectangle from start to current, grown to the window's shape.
    QRect ZoomBand(const RModeState& mode) const;
    void PopMode();
    void UpdateCursor();

    CVrnoImpImgMgr m_mgr;
    std::vector<RModeState> m_modes;
    int m_wheelRest = 0;
    bool m_settingBars = false;
};
