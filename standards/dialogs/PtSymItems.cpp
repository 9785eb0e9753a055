// The owner-drawn point-symbol entries.
#include "standards/dialogs/PtSymItems.h"

#include "drawing/doxdraw/TraceCombos.h"
#include "model/records/PtSymbol.h"

#include <QFontMetrics>
#include <QPainter>

// Gives point-symbol lists a common row height, pointer storage, insertion place and painting. The
// delegate looks for the symbol under Qt::UserRole, so whoever fills a list must store the result
// of PtSymItemData in that role.
int PtSymItemHeight(const QFontMetrics& metrics)
{
    const int text = metrics.height();
    // Integer quarter: a text height of 18 gives 18 + 4 = 22.
    return text + text / 4;
}

QVariant PtSymItemData(const CSbvPtSymbol* symbol) { return QVariant::fromValue(static_cast<const void*>(symbol)); }

const CSbvPtSymbol* PtSymOfItem(const QVariant& data) { return static_cast<const CSbvPtSymbol*>(data.value<const void*>()); }

int PtSymInsertAt(const CSbvPtSymbol& symbol, int count, const std::function<const CSbvPtSymbol*(int)>& entry)
{
    int at = count;
    // The entry callback is asked for indexes count - 1 down to 0 at most, and not at all for an
    // empty list.
    while (at > 0 && !symbol.SortsAfter(*entry(at - 1)))
        --at;
    return at;
}

RPtSymDelegate::RPtSymDelegate(QObject* parent, std::function<int()> itemHeight)
    : QStyledItemDelegate(parent), m_itemHeight(std::move(itemHeight))
{
}

QSize RPtSymDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The callback is asked on each call, so a changed height is picked up without a new delegate.
    return {QStyledItemDelegate::sizeHint(option, index).width(), m_itemHeight()};
}

void RPtSymDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const bool selected = option.state & QStyle::State_Selected;
    painter->fillRect(option.rect, selected ? option.palette.highlight() : option.palette.base());
    // An entry without a symbol shows the bare background.
    if (const CSbvPtSymbol* symbol = PtSymOfItem(index.data(Qt::UserRole)))
        DrawPtSymItem(*painter, option.rect, selected, *symbol, option.palette);
    if (option.state & QStyle::State_HasFocus) {
        painter->setPen(QPen(option.palette.text().color(), 1, Qt::DotLine));
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    }
}
