// The toolkit-based image-list list.
#include "vrnoInfc/widgets/ListImgTip.h"

#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// Under this role each row carries the address of its Item, which links Qt's row to the list's own
// data.
constexpr int kItemRole = Qt::UserRole + 40;

// Hands painting and row height back to the list, so the drawing code and the measurements stay
// together in CRXListImgLst.
class ListImgDelegate : public QStyledItemDelegate {
public:
    explicit ListImgDelegate(CRXListImgLst* list) : QStyledItemDelegate(list), m_list(list) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const CRXListImgLst::Item* item = m_list->GetItem(index.row());
        if (!item)
            return;
        // An item is as wide as the list shows it, as a list box's are.
        QRect rect = option.rect;
        rect.setRight(m_list->viewport()->width() - 1);
        m_list->DrawItem(*painter, rect, *item, option.state & QStyle::State_Selected, option.state & QStyle::State_HasFocus);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The width follows the text, but the height is the same for all rows; DrawItem derives
        // the image square from it.
        return {QStyledItemDelegate::sizeHint(option, index).width(), m_list->GetItemHeight()};
    }

private:
    CRXListImgLst* m_list;
};

}  // namespace

CRXListImgLst::CRXListImgLst(const RImageList* images, QWidget* parent) : CRXListTip(parent), m_images(images)
{
    setItemDelegate(new ListImgDelegate(this));
}

CRXListImgLst::~CRXListImgLst() = default;

// The Item belongs to the list and the returned pointer must not be deleted. The row is appended
// at the end and takes the palette's text colour of this moment.
CRXListImgLst::Item* CRXListImgLst::AddItem(int image, const QString& text, int value, bool select)
{
    auto item = std::make_unique<Item>();
    item->image = image;
    item->text = text;
    item->value = value;
    item->textColor = palette().color(QPalette::Text).rgb();
    auto* row = new QListWidgetItem(text, this);
    // The address stays valid when m_items grows, because the vector moves only the owning
    // pointers and not the Items.
    row->setData(kItemRole, QVariant::fromValue(reinterpret_cast<quintptr>(item.get())));
    m_items.push_back(std::move(item));
    // Selected last, so that handlers of the selection change already find the row's Item.
    if (select)
        setCurrentItem(row);
    return m_items.back().get();
}

// Null for an index without a row; the pointer goes with the row, so it does not depend on the
// order of m_items.
CRXListImgLst::Item* CRXListImgLst::GetItem(int index) const
{
    const QListWidgetItem* row = item(index);
    return row ? reinterpret_cast<Item*>(row->data(kItemRole).value<quintptr>()) : nullptr;
}

// 0 also stands for a missing row, so it cannot be told from an item whose value is 0.
int CRXListImgLst::GetItemValue(int index) const
{
    const Item* it = GetItem(index);
    return it ? it->value : 0;
}

int CRXListImgLst::GetItemHeight() const
{
    // Negative means not yet measured. A font or first image changed after the first call no
    // longer alters the height. A 16-pixel font with a 20-pixel image gives 22.
    if (m_itemHeight < 0) {
        const int image = m_images && !m_images->isEmpty() ? m_images->first().height() : 0;
        m_itemHeight = std::max(QFontMetrics(font()).height() + 2, image + 2);
    }
    return m_itemHeight;
}

void CRXListImgLst::DrawItem(QPainter& painter, const QRect& rect, const Item& item, bool selected, bool focus) const
{
    const QPalette& pal = palette();
    const int h = rect.height();
    QRect text = rect;
    if (m_images) {
        // The image square, h − 2 wide, white, the image centred in it inset by 1.
        const QRect square(rect.left(), rect.top(), h - 2, h);
        painter.fillRect(square, Qt::white);
        // An index outside the image list, such as the default -1, leaves the square blank.
        if (item.image >= 0 && item.image < m_images->size()) {
            const QPixmap& pm = (*m_images)[item.image];
            // For a row 20 high at (0, 0) the square is 18 by 20 and the inner area 16 by 18, so a
            // 16 by 16 image lands at (1, 2).
            const QRect inner = square.adjusted(1, 1, -1, -1);
            painter.drawPixmap(inner.left() + (inner.width() - pm.width()) / 2, inner.top() + (inner.height() - pm.height()) / 2, pm);
        }
        text.setLeft(square.right() + 1);
    } else if (item.image > 0) {
        // Without an image list the image number serves as an indent in row heights: number 2 in a
        // row 20 high moves the text area 40 pixels right.
        text.setLeft(rect.left() + item.image * h);
    }
    // The bottom row is the separating line, not text area.
    text.setBottom(rect.bottom() - 1);
    painter.fillRect(text, pal.color(selected ? QPalette::Highlight : QPalette::Base));
    painter.setPen(selected ? pal.color(QPalette::HighlightedText) : QColor::fromRgb(item.textColor));
    painter.setFont(font());
    painter.drawText(text.adjusted(4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, item.text);
    painter.setPen(pal.color(QPalette::Button));
    painter.drawLine(text.left(), rect.bottom(), rect.right(), rect.bottom());
    if (focus)
        DrawItemFocus(painter, *this, text, pal.color(selected ? QPalette::Highlight : QPalette::Base));
}

// room comes in as the available width and goes out reduced. With images and a row 20 high, a is
// 18, so the tip starts 19 pixels in and room shrinks by 19.
QPoint CRXListImgLst::GetTipPos(const QRect& item, int& room) const
{
    const int a = m_images ? item.height() - 2 : 0;
    room -= a + 1;
    return item.topLeft() + QPoint(a + 1, 1);
}
