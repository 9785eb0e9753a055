// The point-symbol drop-down list.
#include "standards/dialogs/XComboPtSym.h"

#include "drawing/doxdraw/TraceCombos.h"
#include "model/records/PtSymLib.h"
#include "model/records/PtSymbol.h"
#include "model/records/Trace.h"
#include "standards/dialogs/PtSymItems.h"

#include <QStylePainter>

#include <vector>

// Holds the library's point symbols in display order, with the symbol itself in the item data,
// from where GetSymbol fetches it for inserting, selecting and painting. The delegate set here
// serves the open list, while paintEvent draws the chosen symbol into the closed field; both go by
// the height of GetItemHeight.
CRXComboPtSym::CRXComboPtSym(QWidget* parent) : QComboBox(parent)
{
    setItemDelegate(new RPtSymDelegate(this, [this] { return GetItemHeight(); }));
}

int CRXComboPtSym::GetItemHeight() const
{
    if (m_itemHeight < 0)
        m_itemHeight = PtSymItemHeight(fontMetrics());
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
    const int at = PtSymInsertAt(*symbol, count(), [this](int i) { return GetSymbol(i); });
    insertItem(at, symbol->Desc, PtSymItemData(symbol));
    if (select)
        setCurrentIndex(at);
}

const CSbvPtSymbol* CRXComboPtSym::GetSymbol(int index) const
{
    // Without a selection currentIndex() is -1 and ends here as null; with 3 entries, 0 to 2 are
    // looked up and 3 gives null.
    return index < 0 || index >= count() ? nullptr : PtSymOfItem(itemData(index));
}

const CSbvPtSymbol* CRXComboPtSym::GetSelSymbol() const { return GetSymbol(currentIndex()); }

void CRXComboPtSym::SelectTraceSymbol(const CRTrace& trace)
{
    // The trace's own ID wins; its point style is looked up in the library just when that ID is
    // empty.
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
    // The style gets no text to draw, because DrawPtSymItem fills the edit field below.
    option.currentText.clear();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    if (const CSbvPtSymbol* symbol = GetSelSymbol()) {
        // The symbol is centred and cut to the field's height: a field of 30 and an item of 20
        // give an offset of 5, a field of 16 gives height 16 and offset 0.
        const int h = std::min(field.height(), GetItemHeight());
        const QRect item(field.left(), field.top() + (field.height() - h) / 2, field.width(), h);
        DrawPtSymItem(painter, item, false, *symbol, palette());
    }
}
