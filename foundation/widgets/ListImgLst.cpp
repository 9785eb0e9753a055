// The image list box.
#include "foundation/widgets/ListImgLst.h"

#include <QFontMetrics>
#include <QScrollBar>

CRListImgLst::CRListImgLst(QWidget* parent) : QListWidget(parent)
{
    setUniformItemSizes(true);
}

void CRListImgLst::SetImageList(const RImageList* images)
{
    m_pImages = images;
    // The icon index is kept with each entry, so entries added before the images were set or
    // changed get the right picture now. An index outside the new list shows none.
    for (int i = 0; i < count(); ++i) {
        QListWidgetItem* it = item(i);
        const int icon = it->data(RoleIcon).toInt();
        it->setIcon(m_pImages && icon >= 0 && icon < m_pImages->size() ? QIcon((*m_pImages)[icon]) : QIcon());
    }
}

QListWidgetItem* CRListImgLst::AddItem(int icon, const QString& text, void* data, bool select, int extra)
{
    auto* it = new QListWidgetItem(text);
    // The pointer travels as an integer of pointer size; GetSelData and SelectData cast it back.
    // The list never owns or frees what it points to.
    it->setData(RoleData, QVariant::fromValue(reinterpret_cast<quintptr>(data)));
    it->setData(RoleExtra, extra);
    it->setData(RoleIcon, icon);
    if (m_pImages && icon >= 0 && icon < m_pImages->size())
        it->setIcon(QIcon((*m_pImages)[icon]));
    addItem(it);
    // An item can become current only once it belongs to the list.
    if (select)
        setCurrentItem(it);
    UpdateTips();
    return it;
}

void* CRListImgLst::GetSelData() const
{
    const QListWidgetItem* it = currentItem();
    return it ? reinterpret_cast<void*>(it->data(RoleData).value<quintptr>()) : nullptr;
}

bool CRListImgLst::SelectData(const void* data)
{
    // The first match in row order wins. Null is compared like any other value and selects the
    // first entry without data.
    for (int i = 0; i < count(); ++i) {
        if (reinterpret_cast<void*>(item(i)->data(RoleData).value<quintptr>()) == data) {
            setCurrentRow(i);
            scrollToItem(item(i));
            return true;
        }
    }
    return false;
}

void CRListImgLst::resizeEvent(QResizeEvent* e)
{
    QListWidget::resizeEvent(e);
    UpdateTips();
}

void CRListImgLst::UpdateTips()
{
    const QFontMetrics fm(font());
    const int room = viewport()->width() - (m_pImages ? iconSize().width() + 4 : 0);
    for (int i = 0; i < count(); ++i) {
        QListWidgetItem* it = item(i);
        // The empty tip removes one set when the list was narrower. Without images and with a
        // viewport of 200 pixels, a text 201 wide gets a tip and one of 200 does not.
        it->setToolTip(fm.horizontalAdvance(it->text()) > room ? it->text() : QString());
    }
}
