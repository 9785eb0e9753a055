// Painting the rows of the doxel list.
#include "editing/tools/ListBoxDox.h"

#include "drawing/doxdraw/TraceDraw.h"
#include "drawing/imaging/GdipMgr.h"
#include "model/doxels/SbvDoxAno.h"
#include "model/records/Trace.h"

#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

// Paints a list of doxels as rows of a sample cell and a text cell. AddDox stores the bare doxel
// pointer in the item under this role, and the delegate and GetDox read it back from there. The
// list does not own the doxels, so each must outlive its row: every repaint calls into it again
// for its sample and text.
constexpr int kDoxRole = Qt::UserRole + 1;

class RDoxRowDelegate : public QStyledItemDelegate {
public:
    explicit RDoxRowDelegate(CListBoxDox& list) : QStyledItemDelegate(&list), m_list(list) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), m_list.GetRowHeight()};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const auto* dox = static_cast<CSbvDox*>(index.data(kDoxRole).value<void*>());
        const QRect row = option.rect;
        const QPalette& pal = option.palette;
        // A row added without a doxel stays blank, with no separator or focus frame.
        if (!dox) {
            painter->fillRect(row, pal.base());
            return;
        }
        const int h = row.height();
        // The cell's width follows the height: a row 20 high at left 0 gives a sample 59 wide, x 0
        // to 58, and the text rectangle starts at 60.
        const QRect sample(row.left(), row.top() + 1, 3 * h - 1, h - 2);
        painter->fillRect(sample, Qt::white);
        if (const CRTrace* trace = dox->GetTrace(); trace && dox->IsTko()) {
            CRGdipGraphics g(*painter);
            DrawSamplePlus(*trace, g, RECT{sample.left() + 1, sample.top() + 1, sample.right(), sample.bottom()});
        } else if (const auto* ano = dynamic_cast<const CSbvDoxAno*>(dox)) {
            const QRect square(sample.center().x() - 8, sample.center().y() - 8, 16, 16);
            const COLORREF c = ano->GetAnoVals().LineColor;
            painter->fillRect(square, QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
        }
        const bool selected = option.state & QStyle::State_Selected;
        const QRect text(sample.right() + 2, row.top(), row.right() - sample.right() - 1, h - 1);
        painter->fillRect(text, selected ? pal.highlight() : pal.base());
        painter->setPen(selected ? pal.highlightedText().color() : pal.text().color());
        painter->drawText(text.adjusted(4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          CListBoxDox::RowText(*dox));
        painter->setPen(pal.button().color());
        painter->drawLine(row.left(), row.bottom(), row.right(), row.bottom());
        if (option.state & QStyle::State_HasFocus) {
            painter->setPen(QPen(pal.text().color(), 1, Qt::DotLine));
            // drawRect with a one-pixel pen reaches one pixel past the width and height, so the
            // frame is shrunk to stay in the row.
            painter->drawRect(row.adjusted(0, 0, -1, -1));
        }
    }

private:
    CListBoxDox& m_list;
};

}  // namespace

CListBoxDox::CListBoxDox(QWidget* parent) : QListWidget(parent)
{
    // setItemDelegate takes no ownership; the list is the delegate's parent and frees it.
    setItemDelegate(new RDoxRowDelegate(*this));
    setUniformItemSizes(true);
}

int CListBoxDox::GetRowHeight() const
{
    // -1 marks a height not measured yet. A text height of 20 gives 30, one of 10 gives 15 and is
    // raised to 18; a later font change does not alter the stored value.
    if (m_rowHeight < 0)
        m_rowHeight = std::max(18, int(fontMetrics().height() * 1.5));
    return m_rowHeight;
}

QString CListBoxDox::RowText(const CSbvDox& dox)
{
    const QString tip = dox.GetTipText(nullptr, nullptr, 0);
    return tip.isEmpty() ? QStringLiteral("[no description]") : tip;
}

void CListBoxDox::AddDox(CSbvDox* dox)
{
    auto* item = new QListWidgetItem(dox ? RowText(*dox) : QString(), this);
    item->setData(kDoxRole, QVariant::fromValue(static_cast<void*>(dox)));
}

CSbvDox* CListBoxDox::GetDox(int row) const
{
    const QListWidgetItem* it = item(row);
    return it ? static_cast<CSbvDox*>(it->data(kDoxRole).value<void*>()) : nullptr;
}
