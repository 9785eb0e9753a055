// The layer visibility list and its state icons.
#include "standards/dialogs/ListBoxLayer.h"

#include "foundation/Layer.h"

#include <QMouseEvent>
#include <QPainter>

#include <array>

namespace {

constexpr int kIcon = 16;

QPixmap Dot(const QColor& fill, const QColor& ring)
{
    QPixmap pixmap(kIcon, kIcon);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ring, 1.5));
    p.setBrush(fill.isValid() ? QBrush(fill) : Qt::NoBrush);
    p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
    return pixmap;
}

// Two icons per state: the left one the user's default (a blue dot when shown, an empty ring
// when hidden), the right one the drawing's state (green shown, red hidden, grey as the
// default: filled when the default shows the layer).
const std::array<QPixmap, 12>& StateIcons()
{
    static const std::array<QPixmap, 12> icons = [] {
        const QColor blue(70, 140, 220), green(60, 170, 70), red(210, 60, 50), grey(150, 150, 150);
        const QColor frame(90, 90, 90);
        const QPixmap shown = Dot(blue, blue.darker(130));
        const QPixmap hidden = Dot(QColor(), frame);
        std::array<QPixmap, 12> made;
        for (int state = 0; state < 6; ++state) {
            const bool dfltShown = state < 3;
            made[2 * state] = dfltShown ? shown : hidden;
            switch (state % 3) {
            case CRLayer::Shown: made[2 * state + 1] = Dot(green, green.darker(130)); break;
            case CRLayer::Hidden: made[2 * state + 1] = Dot(red, red.darker(130)); break;
            default: made[2 * state + 1] = Dot(dfltShown ? grey : QColor(), grey); break;
            }
        }
        return made;
    }();
    return icons;
}

}  // namespace

CListBoxLayer::CListBoxLayer(QWidget* parent) : CListBoxPictured(2, parent) {}

int CListBoxLayer::MeasureItemHeight() const
{
    const int text = fontMetrics().height();
    return std::max(20, text + text / 4);
}

void CListBoxLayer::PaintPicture(QPainter& painter, const QRect& area, const void* object) const
{
    const int h = area.height();
    const int state = StateOf(*static_cast<const CRLayer*>(object));
    const int top = area.top() + (h - kIcon) / 2;
    painter.drawPixmap(area.left() + (h - kIcon) / 2, top, StateIcons()[2 * state]);
    painter.drawPixmap(area.left() + h + (h - kIcon) / 2, top, StateIcons()[2 * state + 1]);
}

int CListBoxLayer::AddLayer(CRLayer* layer) { return AddObject(layer->Desc, layer); }

// The rows hold the caller's own layers, which it may change.
CRLayer* CListBoxLayer::GetLayer(int row) const { return const_cast<CRLayer*>(static_cast<const CRLayer*>(GetObject(row))); }

CRLayer* CListBoxLayer::GetSelLayer() const
{
    return const_cast<CRLayer*>(static_cast<const CRLayer*>(GetSelObject()));
}

int CListBoxLayer::StateOf(const CRLayer& layer) { return layer.DwgVis + (layer.DfltVis ? 0 : 3); }

void CListBoxLayer::SetState(CRLayer& layer, int state)
{
    layer.DfltVis = state < 3 ? 1 : 0;
    layer.DwgVis = state % 3;
}

int CListBoxLayer::NextState(int state, bool rightIcon)
{
    static const int left[6] = {2, 2, 5, 5, 5, 2};
    static const int right[6] = {1, 0, 0, 4, 3, 4};
    if (state < 0 || state > 5)
        return state;
    return rightIcon ? right[state] : left[state];
}

void CListBoxLayer::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    CRLayer* layer = index.isValid() ? GetLayer(index.row()) : nullptr;
    // Only the row that is already selected changes: the first click on a row selects it.
    const bool onSelected = event->button() == Qt::LeftButton && layer && layer == GetSelLayer();
    const int x = event->position().toPoint().x() - visualRect(index).left();
    QListWidget::mousePressEvent(event);
    const int h = GetItemHeight();
    if (!onSelected || x < 0 || x >= 2 * h)
        return;
    SetState(*layer, NextState(StateOf(*layer), x >= h));
    viewport()->update(visualRect(index));
    emit StateClicked();
}
