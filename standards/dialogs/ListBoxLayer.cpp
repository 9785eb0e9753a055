// The layer visibility list and its state icons.
#include "standards/dialogs/ListBoxLayer.h"

#include "foundation/Layer.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include <array>

namespace {

constexpr int kIcon = 16;

CRLayer* LayerOf(const QModelIndex& index)
{
    return static_cast<CRLayer*>(index.data(Qt::UserRole).value<void*>());
}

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

class RLayerRowDelegate : public QStyledItemDelegate {
public:
    explicit RLayerRowDelegate(CListBoxLayer& list) : QStyledItemDelegate(&list), m_list(list) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), m_list.GetItemHeight()};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QRect& r = option.rect;
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& pal = option.palette;
        painter->fillRect(r, selected ? pal.highlight() : pal.base());
        const int h = r.height();
        if (const CRLayer* layer = LayerOf(index)) {
            const int state = CListBoxLayer::StateOf(*layer);
            const int top = r.top() + (h - kIcon) / 2;
            painter->drawPixmap(r.left() + (h - kIcon) / 2, top, StateIcons()[2 * state]);
            painter->drawPixmap(r.left() + h + (h - kIcon) / 2, top, StateIcons()[2 * state + 1]);
        }
        const QRect text(r.left() + 2 * h + 4, r.top(), r.width() - 2 * h - 4, h);
        painter->setPen(selected ? pal.highlightedText().color() : pal.text().color());
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, index.data().toString());
        painter->setPen(pal.button().color());
        painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        if (option.state & QStyle::State_HasFocus) {
            painter->setPen(QPen(selected ? pal.highlightedText().color() : pal.text().color(), 1, Qt::DotLine));
            painter->drawRect(r.adjusted(0, 0, -1, -1));
        }
    }

private:
    CListBoxLayer& m_list;
};

}  // namespace

CListBoxLayer::CListBoxLayer(QWidget* parent) : QListWidget(parent)
{
    setItemDelegate(new RLayerRowDelegate(*this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

int CListBoxLayer::GetItemHeight() const
{
    if (m_itemHeight < 0) {
        const int text = fontMetrics().height();
        m_itemHeight = std::max(20, text + text / 4);
    }
    return m_itemHeight;
}

int CListBoxLayer::AddLayer(CRLayer* layer)
{
    int at = count();
    while (at > 0 && layer->Desc.compare(item(at - 1)->text(), Qt::CaseInsensitive) < 0)
        --at;
    auto* row = new QListWidgetItem(layer->Desc);
    row->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(layer)));
    insertItem(at, row);
    return at;
}

CRLayer* CListBoxLayer::GetLayer(int row) const
{
    const QListWidgetItem* it = item(row);
    return it ? static_cast<CRLayer*>(it->data(Qt::UserRole).value<void*>()) : nullptr;
}

CRLayer* CListBoxLayer::GetSelLayer() const
{
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? nullptr : GetLayer(row(selected.front()));
}

int CListBoxLayer::FindLayer(const CRLayer* layer) const
{
    for (int i = 0; i < count(); ++i) {
        if (GetLayer(i) == layer)
            return i;
    }
    return -1;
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
