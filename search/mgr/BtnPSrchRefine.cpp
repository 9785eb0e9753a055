// The refine button of the review dialog.
#include "search/mgr/BtnPSrchRefine.h"

#include "search/wnd/WndPSrch.h"

#include "foundation/QtRect.h"
#include "guikit/GuiSkin.h"
#include "model/search/PSrchBitmap.h"

#include <QPainter>

namespace {

// The skin's background of the pattern windows.
constexpr int kSkinBackground = 1;

}  // namespace

CBtnPSrchRefine::CBtnPSrchRefine(QWidget* parent) : QAbstractButton(parent) { setFocusPolicy(Qt::NoFocus); }

// Only the pointer is kept, so the mask must stay alive while it is set here. Setting the same one
// again still repaints, which shows pixels changed since.
void CBtnPSrchRefine::SetMask(const CPSrchBitmap* mask)
{
    m_mask = mask;
    update();
}

void CBtnPSrchRefine::SetZoom(int zoom)
{
    zoom = CWndPSrch::ValidZoom(zoom);
    if (zoom == m_zoom)
        return;
    m_zoom = zoom;
    update();
}

void CBtnPSrchRefine::SetInUse(bool inUse)
{
    m_inUse = inUse;
    update();
}

int CBtnPSrchRefine::ShownZoom() const
{
    if (!m_mask)
        return 0;
    int zoom = m_zoom;
    // Steps down from the chosen zoom until both sides fit: a 40 x 30 mask at zoom 4 on a 96 x 72
    // button fails at 4 (160 wide) and 3 (120 wide) and is drawn at 2 (80 x 60).
    while (zoom > 1 && (m_mask->GetWidth() * zoom > width() || m_mask->GetHeight() * zoom > height()))
        --zoom;
    return zoom;
}

QSize CBtnPSrchRefine::sizeHint() const { return {96, 72}; }

void CBtnPSrchRefine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor back = ToQColor(GetGuiSkin().m_colors[kSkinBackground]);
    painter.fillRect(rect(), back);
    if (!m_mask)
        return;
    const int zoom = ShownZoom();
    const int w = m_mask->GetWidth() * zoom, h = m_mask->GetHeight() * zoom;
    // A mask larger than the button at zoom 1 gets negative offsets, so its middle shows and its
    // edges are cut off.
    PaintPSrchMask(painter, *m_mask, (width() - w) / 2, (height() - h) / 2, zoom, m_inUse ? QColor(Qt::white) : back,
                   Qt::black);
}
