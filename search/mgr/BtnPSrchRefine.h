// The review dialog's button that shows the mask of the refinement in hand, at the grid's zoom
// or less where it would not fit.
#pragma once

#include <QAbstractButton>

class CPSrchBitmap;

class CBtnPSrchRefine : public QAbstractButton {
public:
    explicit CBtnPSrchRefine(QWidget* parent);

    // Not owned; null shows nothing.
    void SetMask(const CPSrchBitmap* mask);
    const CPSrchBitmap* GetMask() const { return m_mask; }
    // The largest zoom the mask is drawn at.
    void SetZoom(int zoom);
    int GetZoom() const { return m_zoom; }
    // In use (the refinement is in view): clear pixels white instead of the background.
    void SetInUse(bool inUse);
    bool IsInUse() const { return m_inUse; }
    // The zoom the mask is drawn at now: the largest one at most that fits, at least 1.
    int ShownZoom() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const CPSrchBitmap* m_mask = nullptr;
    int m_zoom = 1;
    bool m_inUse = false;
};
