// The import's page viewer: the page fitted to the window or zoomed about a point, scrolled by
// dragging, turned in quarter turns about the centre of the view.
#pragma once

#include <QPointF>
#include <QString>
#include <QWidget>

class CSorbelImg;

class CVrnoImpImgWnd : public QWidget {
    Q_OBJECT

public:
    explicit CVrnoImpImgWnd(QWidget* parent = nullptr);

    // The page shown (not owned; null: none) and the view state to restore (empty: fitted).
    void SetImage(CSorbelImg* image, const QString& viewState);
    CSorbelImg* Image() const { return m_image; }
    // "scale*1000;x;y" of the view centre in page pixels; empty when fitted or without a page.
    QString SaveViewState() const;

    // Zoom relative to the fitted page (1 fitted), kept between 1 and kMaxZoom.
    double Zoom() const { return m_zoom; }
    void ZoomBy(double factor);
    void ZoomFull();
    // Shows the rectangle of the widget (pixels) as large as it fits.
    void ZoomToRect(const QRect& area);
    // Turns the page to the rotation, keeping the page point at the view centre there.
    void Rotate(int degrees);
    // The page point (page pixels of the rotated page) at the view centre.
    QPointF Centre() const { return m_centre; }
    // Widget pixels of a page point, and back.
    QPointF ToWidget(const QPointF& page) const;
    QPointF ToPage(const QPointF& widget) const;

    static constexpr double kMaxZoom = 64.0;
    static constexpr double kWheelStep = 1.25;

    // The next left drag draws a zoom rectangle instead of scrolling.
    void BeginZoomRect() { m_zoomRectMode = true; }

signals:
    void Rotated(int degrees);

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    double PixelsPerPagePixel() const;
    void ClampCentre();

    CSorbelImg* m_image = nullptr;
    double m_zoom = 1.0;
    QPointF m_centre;
    QPoint m_dragFrom;
    QPointF m_dragCentre;
    bool m_dragging = false;
    bool m_zoomRectMode = false;
    QRect m_zoomRect;
};
