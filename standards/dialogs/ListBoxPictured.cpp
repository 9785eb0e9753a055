// The pictured list: sorted rows and their painting.
#include "standards/dialogs/ListBoxPictured.h"

#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// Keeps a single-selection list of caller-owned objects in description order and paints its rows
// itself. The list installs a delegate that hands row height and painting straight back to it;
// PaintRow then takes the object pointer from the row's user-role data and leaves the picture to
// the subclass through PaintPicture. AddObject stores the pointer as const void* and both readers
// ask for exactly that type, so a subclass must cast back to the type it put in.
class RPicturedRowDelegate : public QStyledItemDelegate {
public:
    explicit RPicturedRowDelegate(CListBoxPictured& list) : QStyledItemDelegate(&list), m_list(list) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), m_list.GetItemHeight()};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        m_list.PaintRow(*painter, option, index);
    }

private:
    CListBoxPictured& m_list;
};

}  // namespace

CListBoxPictured::CListBoxPictured(int pictureRows, QWidget* parent) : QListWidget(parent), m_pictureRows(pictureRows)
{
    // The delegate is a child of the list and dies with it, so the reference it holds stays valid.
    setItemDelegate(new RPicturedRowDelegate(*this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

int CListBoxPictured::GetItemHeight() const
{
    // Measured on first use because the constructor cannot reach the subclass's MeasureItemHeight;
    // -1 means not measured yet, and the value then stays.
    if (m_itemHeight < 0)
        m_itemHeight = MeasureItemHeight();
    return m_itemHeight;
}

void CListBoxPictured::PaintRow(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QRect& r = option.rect;
    const QPalette& pal = option.palette;
    const bool selected = option.state & QStyle::State_Selected;
    const QRect picture(r.left(), r.top(), m_pictureRows * r.height(), r.height());
    painter.fillRect(picture, Qt::white);
    if (const void* object = index.data(Qt::UserRole).value<const void*>()) {
        painter.save();
        painter.setClipRect(picture);
        PaintPicture(painter, picture, object);
        painter.restore();
    }
    // QRect::right() is left + width - 1: a picture 72 wide at 0 ends at 71, so in a row 200 wide
    // the rest starts at 72 and is 199 - 71 = 128 wide.
    const QRect rest(picture.right() + 1, r.top(), r.right() - picture.right(), r.height());
    painter.fillRect(rest, selected ? pal.highlight() : pal.base());
    painter.setPen(selected ? pal.highlightedText().color() : pal.text().color());
    painter.drawText(rest.adjusted(4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     index.data().toString());
    painter.setPen(pal.button().color());
    painter.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    if (option.state & QStyle::State_HasFocus) {
        painter.setPen(QPen(pal.text().color(), 1, Qt::DotLine));
        painter.drawRect(rest.adjusted(0, 0, -1, -1));
    }
}

int CListBoxPictured::AddObject(const QString& desc, const void* object)
{
    // With "Beam" and "column" in the list, "BEAM" passes "column", stops at its equal "Beam" and
    // goes in at 1.
    int at = count();
    // After the rows of an equal description, so that equal ones keep the order they came in.
    while (at > 0 && desc.compare(item(at - 1)->text(), Qt::CaseInsensitive) < 0)
        --at;
    auto* row = new QListWidgetItem(desc);
    row->setData(Qt::UserRole, QVariant::fromValue(object));
    insertItem(at, row);
    return at;
}

const void* CListBoxPictured::GetObject(int row) const
{
    // A negative row is caught here; item() itself gives null past the end.
    const QListWidgetItem* it = row < 0 ? nullptr : item(row);
    return it ? it->data(Qt::UserRole).value<const void*>() : nullptr;
}

const void* CListBoxPictured::GetSelObject() const
{
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? nullptr : GetObject(row(selected.first()));
}

int CListBoxPictured::FindObject(const void* object) const
{
    for (int i = 0; i < count(); ++i) {
        if (GetObject(i) == object)
            return i;
    }
    return -1;
}
