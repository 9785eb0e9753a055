// The trace list.
#include "standards/dialogs/ListBoxTrace.h"

#include "drawing/imaging/GdipMgr.h"
#include "model/records/Trace.h"

#include <QPainter>
#include <QStyledItemDelegate>

namespace {

const CRTrace* TraceOf(const QModelIndex& index)
{
    return static_cast<const CRTrace*>(index.data(Qt::UserRole).value<const void*>());
}

class RTraceRowDelegate : public QStyledItemDelegate {
public:
    explicit RTraceRowDelegate(CListBoxTrace& list) : QStyledItemDelegate(&list), m_list(list) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), m_list.GetItemHeight()};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QRect& r = option.rect;
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& pal = option.palette;
        const QRect sample(r.left(), r.top(), 3 * r.height(), r.height());
        painter->fillRect(sample, Qt::white);
        if (const CRTrace* trace = TraceOf(index)) {
            painter->save();
            painter->setClipRect(sample);
            CRGdipGraphics g(*painter);
            trace->DrawSamplePlus(g, RECT{sample.left() + 1, sample.top() + 1, sample.right(), sample.bottom()});
            painter->restore();
        }
        const QRect rest(sample.right() + 1, r.top(), r.right() - sample.right(), r.height());
        painter->fillRect(rest, selected ? pal.highlight() : pal.base());
        painter->setPen(selected ? pal.highlightedText().color() : pal.text().color());
        const QRect text = rest.adjusted(4, 0, 0, 0);
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, index.data().toString());
        painter->setPen(pal.button().color());
        painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        if (option.state & QStyle::State_HasFocus) {
            painter->setPen(QPen(pal.text().color(), 1, Qt::DotLine));
            painter->drawRect(rest.adjusted(0, 0, -1, -1));
        }
    }

private:
    CListBoxTrace& m_list;
};

}  // namespace

CListBoxTrace::CListBoxTrace(QWidget* parent) : QListWidget(parent)
{
    setItemDelegate(new RTraceRowDelegate(*this));
    setUniformItemSizes(true);
}

int CListBoxTrace::GetItemHeight() const
{
    if (m_itemHeight < 0) {
        const int text = fontMetrics().height();
        m_itemHeight = text + text / 2;
    }
    return m_itemHeight;
}

int CListBoxTrace::AddTrace(const CRTrace* trace)
{
    int at = count();
    // After the rows of an equal description, so that equal ones keep the order they came in.
    while (at > 0 && trace->Desc.compare(item(at - 1)->text(), Qt::CaseInsensitive) < 0)
        --at;
    auto* row = new QListWidgetItem(trace->Desc);
    row->setData(Qt::UserRole, QVariant::fromValue(static_cast<const void*>(trace)));
    insertItem(at, row);
    return at;
}

const CRTrace* CListBoxTrace::GetTrace(int row) const
{
    const QListWidgetItem* it = row < 0 ? nullptr : item(row);
    return it ? static_cast<const CRTrace*>(it->data(Qt::UserRole).value<const void*>()) : nullptr;
}

const CRTrace* CListBoxTrace::GetSelTrace() const
{
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? nullptr : GetTrace(row(selected.first()));
}

int CListBoxTrace::FindDesc(const QString& desc) const
{
    for (int i = 0; i < count(); ++i) {
        if (GetTrace(i)->Desc == desc)
            return i;
    }
    return -1;
}
