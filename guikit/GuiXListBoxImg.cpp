// The image list box and its item drawing.
#include "guikit/GuiXListBoxImg.h"

#include "guikit/GuiSkin.h"
#include "guikit/GuiXCtrls.h"

#include <QAbstractItemDelegate>
#include <QPainter>

namespace {

// Paints a list whose rows have a skin icon in a fixed column before their text. AddItem puts a
// heap record into m_entries and its address into the row's user data; the delegate gets the
// record back through GetEntry and hands it to DrawItem. Sizes are measured on first use, by
// whichever of GetItemHeight and DrawItem is called first.
const int kImageColumn = 20;

class ListBoxImgDelegate : public QAbstractItemDelegate {
public:
    explicit ListBoxImgDelegate(CRXListBoxImg* list) : QAbstractItemDelegate(list), m_list(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        m_list->DrawItem(*painter, option.rect, m_list->GetEntry(index.row()), option.state & QStyle::State_Selected,
                         option.state & QStyle::State_HasFocus);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return {option.rect.width(), m_list->GetItemHeight()};
    }

private:
    CRXListBoxImg* m_list;
};

}  // namespace

CRXListBoxImg::CRXListBoxImg(QWidget* parent) : QListWidget(parent)
{
    setItemDelegate(new ListBoxImgDelegate(this));
    // The view may take one row's size for the whole list, which holds because the delegate gives
    // the same height for each row.
    setUniformItemSizes(true);
}

CRXListBoxImg::~CRXListBoxImg() = default;

// A column width of 0 marks the sizes as not yet measured, so this runs once and the font should
// be set before that. With a skin metric of 4 the text indent is 24.
void CRXListBoxImg::Measure()
{
    m_nImgColW = kImageColumn;
    m_nItemHeight = std::max(QFontMetrics(font()).height(), kImageColumn);
    m_nTextIndent = GetGuiSkin().m_metrics[2] + kImageColumn;
}

int CRXListBoxImg::GetItemHeight()
{
    if (m_nImgColW == 0)
        Measure();
    return m_nItemHeight;
}

int CRXListBoxImg::AddItem(int image, const QString& text, void* data)
{
    auto entry = std::make_unique<CRXImgInfo>();
    entry->image = image;
    entry->text = text;
    entry->data = data;
    auto* item = new QListWidgetItem(text);
    // Set before the item joins the list, so that the first painting already finds the record.
    // Nothing removes single records: they live as long as the list, even if their row goes.
    item->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(entry.get())));
    addItem(item);
    m_entries.push_back(std::move(entry));
    // Asks for the row rather than assuming the last one, since a sorted list may place the item
    // elsewhere.
    return row(item);
}

CRXImgInfo* CRXListBoxImg::GetEntry(int index) const
{
    const QListWidgetItem* it = item(index);
    return it ? reinterpret_cast<CRXImgInfo*>(it->data(Qt::UserRole).value<quintptr>()) : nullptr;
}

void* CRXListBoxImg::GetItemData(int index) const
{
    const CRXImgInfo* entry = GetEntry(index);
    return entry ? entry->data : nullptr;
}

int CRXListBoxImg::GetItemImage(int index) const
{
    const CRXImgInfo* entry = GetEntry(index);
    return entry ? entry->image : -1;
}

void CRXListBoxImg::SetItemImage(int index, int image)
{
    if (CRXImgInfo* entry = GetEntry(index)) {
        entry->image = image;
        // The image is kept in the record, not in the item, so the view does not notice the change
        // and has to be told to repaint.
        viewport()->update(visualItemRect(item(index)));
    }
}

void CRXListBoxImg::DrawItem(QPainter& painter, const QRect& item, const CRXImgInfo* entry, bool selected, bool focus)
{
    if (m_nImgColW == 0)
        Measure();
    const QPalette& pal = palette();
    // An item narrower than the indent gives its whole width to the image. With an indent of 24
    // and a width of 200, the text gets the remaining 176.
    const QRect image(item.left(), item.top(), std::min(int(m_nTextIndent), item.width()), item.height());
    painter.fillRect(image, pal.color(QPalette::Base));
    if (entry)
        GetGuiSkin().DrawImageCentred(entry->image, {image.left(), image.top(), image.left() + image.width(),
                                                      image.top() + image.height()},
                                      painter);
    const QRect text = item.adjusted(image.width(), 0, 0, 0);
    // The highlight covers the text part alone; the icon keeps the plain background.
    painter.fillRect(text, pal.color(selected ? QPalette::Highlight : QPalette::Base));
    if (entry) {
        painter.setPen(pal.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter.setFont(font());
        // A path keeps its start and its file name when it is cut.
        const QString shown = QFontMetrics(font()).elidedText(entry->text, Qt::ElideMiddle, text.width());
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    }
    if (focus)
        DrawItemFocus(painter, *this, item.adjusted(0, 0, 0, -1), pal.color(selected ? QPalette::Highlight : QPalette::Base));
}
