// Trace, category and point-symbol combo boxes.
#include "drawing/doxdraw/TraceCombos.h"

#include "model/extensions/SbvExtInst.h"
#include "model/extensions/SbvExtMgr.h"
#include "foundation/Bitmap.h"
#include "foundation/widgets/ComboTable.h"
#include "foundation/widgets/KwdCombo.h"
#include "model/records/BrkdnMgr.h"
#include "model/records/PtSymbol.h"
#include "model/records/Trace.h"

#include <QComboBox>
#include <QPainter>
#include <QPalette>

namespace {

// Without a selection the member keeps its value, so an untouched combo cannot overwrite a code
// with 0.
void ReadCode(int& member, QComboBox* combo)
{
    if (combo->currentIndex() >= 0)
        member = combo->currentData().toInt();
}

// The first item with that text as item data; the selection stays when there is none.
void SelectByID(QComboBox* combo, const QString& id)
{
    const int index = combo->findData(id);
    if (index >= 0)
        combo->setCurrentIndex(index);
}

}  // namespace

// Filling, selecting and reading all go by the code stored as item data, never by position, so the
// order of the names may change without altering a stored trace.
void FillDescStyleCombo(QComboBox* combo) { FillComboFromKwds(combo, TraceDescStyleNames()); }
void FillFillStyleCombo(QComboBox* combo) { FillComboFromKwds(combo, TraceFillStyleNames()); }
void FillLineStyleCombo(QComboBox* combo) { FillComboFromKwds(combo, TraceLineStyleNames()); }
void SelectDescStyleInCombo(const CRTrace& trace, QComboBox* combo) { SelectComboByData(combo, trace.LabelDisplay); }
void SelectFillStyleInCombo(const CRTrace& trace, QComboBox* combo) { SelectComboByData(combo, trace.FillStyle); }
void SelectLineStyleInCombo(const CRTrace& trace, QComboBox* combo) { SelectComboByData(combo, trace.LineStyle); }
void ReadDescStyleCombo(CRTrace& trace, QComboBox* combo) { ReadCode(trace.LabelDisplay, combo); }
void ReadFillStyleCombo(CRTrace& trace, QComboBox* combo) { ReadCode(trace.FillStyle, combo); }
void ReadLineStyleCombo(CRTrace& trace, QComboBox* combo) { ReadCode(trace.LineStyle, combo); }

void FillDataTypeCombo(const CRTrace& trace, QComboBox* combo)
{
    FillComboFromKwds(combo, TraceDataTypeNames());
    // Every variable carries the same code, so the item data alone cannot tell two of them apart;
    // selecting and reading also use the item's text.
    for (const QString& var : ListExtVars(trace.ExtID))
        combo->addItem(var, int(CRTrace::Variable));
}

void SelectDataTypeInCombo(const CRTrace& trace, int slot, QComboBox* combo)
{
    // A trace has the slots 0 to 3; any other number is ignored here and when reading.
    if (slot < 0 || slot > 3)
        return;
    if (trace.DataTypes[slot] != CRTrace::Variable) {
        SelectComboByData(combo, trace.DataTypes[slot]);
        return;
    }
    // A variable the combo does not list leaves the selection as it was.
    const int index = combo->findText(trace.VarNames[slot], Qt::MatchExactly);
    if (index >= 0)
        combo->setCurrentIndex(index);
}

void ReadDataTypeCombo(CRTrace& trace, int slot, QComboBox* combo)
{
    if (slot < 0 || slot > 3 || combo->currentIndex() < 0)
        return;
    trace.DataTypes[slot] = combo->currentData().toInt();
    if (trace.DataTypes[slot] == CRTrace::Variable)
        trace.VarNames[slot] = combo->currentText();
    else
        trace.VarNames[slot].clear();
}

void FillExtCombo(QComboBox* combo)
{
    combo->clear();
    combo->addItem(QStringLiteral(" (none)"), QString());
    for (const auto& std : CSbvExtMgr::Get().GetStds())
        combo->addItem(std->Desc, std->ID);
}

void SelectExtInCombo(const CRTrace& trace, QComboBox* combo) { SelectByID(combo, trace.GetExtID()); }

void ReadExtCombo(CRTrace& trace, QComboBox* combo)
{
    // The change goes through ReplaceExtID because the slots depend on the template. Read this
    // combo before the data-type combos, or a changed template may reset variables just read.
    if (combo->currentIndex() >= 0)
        trace.ReplaceExtID(combo->currentData().toString());
}

void FillCatCombo(QComboBox* combo)
{
    combo->clear();
    for (const auto& cat : CSbvBrkdnMgr::Get().Cats())
        combo->addItem(cat->Desc, cat->ID);
}

// The empty result stands for no selection, so callers should test for it before looking up a
// category.
QString GetSelCatID(QComboBox* combo) { return combo->currentIndex() < 0 ? QString() : combo->currentData().toString(); }

void SelectCatInCombo(QComboBox* combo, const QString& id) { SelectByID(combo, id); }

// Only the picture and the text are painted. The caller must have filled the background, including
// the highlight that the selected text colour is meant for.
void DrawPtSymItem(QPainter& painter, const QRect& rect, bool selected, const CSbvPtSymbol& symbol,
                   const QPalette& palette)
{
    painter.save();
    const int side = rect.height();
    // The picture keeps a margin of one pixel: an entry 20 high at (0,0) gets the square
    // (1,1)-(19,19).
    const RECT square = {rect.left() + 1, rect.top() + 1, rect.left() + side - 1, rect.top() + side - 1};
    symbol.GetGdiBitmap().DrawStretched(painter, square, SRCCOPY, nullptr);
    painter.setPen(palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    // The text starts 8 pixels past the square: with a height of 20 and a width of 100 it begins
    // at 28 and is 72 wide. An entry too narrow for both gets a width of 0 instead of a negative
    // one.
    const QRect text(rect.left() + side + 8, rect.top(), std::max(rect.width() - side - 8, 0), rect.height());
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, symbol.Desc);
    painter.restore();
}
