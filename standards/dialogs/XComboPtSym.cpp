// The point-symbol drop-down list.
#include "standards/dialogs/XComboPtSym.h"

#include "drawing/doxdraw/TraceCombos.h"
#include "model/records/PtSymLib.h"
#include "model/records/PtSymbol.h"
#include "model/records/Trace.h"

#include <QStyledItemDelegate>
#include <QStylePainter>

#include <vector>

namespace {

const CSbvPtSymbol* SymbolOf(const QVariant& data) { return static_cast<const CSbvPtSymbol*>(data.value<const void*>()); }

class RPtSymDelegate : public QStyledItemDelegate {
public:
    explicit RPtSymDelegate(CRXComboPtSym& combo) : QStyledItemDelegate(&combo), m_combo(combo) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), m_combo.GetItemHeight()};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        painter->fillRect(option.rect, selected ? option.palette.highlight() : option.palette.base());
        if (const CSbvPtSymbol* symbol = SymbolOf(index.data(Qt::UserRole)))
            DrawPtSymItem(*painter, option.rect, selected, *symbol, option.palette);
        if (option.state & QStyle::State_HasFocus) {
            painter->setPen(QPen(option.palette.text().color(), 1, Qt::DotLine));
            painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        }
    }

private:
    CRXComboPtSym& m_combo;
};

}  // namespace

CRXComboPtSym::CRXComboPtSym(QWidget* parent) : QComboBox(parent)
{
    setItemDelegate(new RPtSymDelegate(*this));
}

int CRXComboPtSym::GetItemHeight() const
{
    if (m_itemHeight < 0) {
        const int text = fontMetrics().height();
        m_itemHeight = text + text / 4;
    }
    return m_itemHeight;
}

void CRXComboPtSym::FillFromLibrary()
{
    clear();
    std::vector<CSbvPtSymbol*> symbols;
    CSbvPtSymLib::Get().SortedCopy(symbols);
    for (const CSbvPtSymbol* symbol : symbols)
        InsertSymbol(symbol, false);
}

void CRXComboPtSym::InsertSymbol(const CSbvPtSymbol* symbol, bool select)
{
    if (!symbol)
        return;
    int at = count();
    while (at > 0 && !symbol->SortsAfter(*GetSymbol(at - 1)))
        --at;
    insertItem(at, symbol->Desc, QVariant::fromValue(static_cast<const void*>(symbol)));
    if (select)
        setCurrentIndex(at);
}

const CSbvPtSymbol* CRXComboPtSym::GetSymbol(int index) const
{
    return index < 0 || index >= count() ? nullptr : SymbolOf(itemData(index));
}

const CSbvPtSymbol* CRXComboPtSym::GetSelSymbol() const { return GetSymbol(currentIndex()); }

void CRXComboPtSym::SelectTraceSymbol(const CRTrace& trace)
{
    const QString id = trace.GetPtSymID().isEmpty() ? CSbvPtSymLib::Get().GetIdByIndex(trace.PtStyle) : trace.GetPtSymID();
    for (int i = 0; i < count(); ++i) {
        if (GetSymbol(i)->ID == id) {
            setCurrentIndex(i);
            return;
        }
    }
}

void CRXComboPtSym::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText.clear();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    if (const CSbvPtSymbol* symbol = GetSelSymbol()) {
        const int h = std::min(field.height(), GetItemHeight());
        const QRect item(field.left(), field.top() + (field.height() - h) / 2, field.width(), h);
        DrawPtSymItem(painter, item, false, *symbol, palette());
    }
}
