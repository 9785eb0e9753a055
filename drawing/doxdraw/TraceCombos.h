// Combo boxes of the trace dialogs and grids: the coded members of a trace, its data-type slots,
// the breakdown categories, and the owner-drawn entries of point-symbol lists.
#pragma once

class CRTrace;
class CSbvPtSymbol;
class QComboBox;
class QPainter;
class QPalette;
class QRect;
class QString;

// The display names in list order, each with its code as item data.
void FillDescStyleCombo(QComboBox* combo);
void FillFillStyleCombo(QComboBox* combo);
void FillLineStyleCombo(QComboBox* combo);
// The item whose data is the member's code.
void SelectDescStyleInCombo(const CRTrace& trace, QComboBox* combo);
void SelectFillStyleInCombo(const CRTrace& trace, QComboBox* combo);
void SelectLineStyleInCombo(const CRTrace& trace, QComboBox* combo);
// The code of the selected item; nothing without a selection.
void ReadDescStyleCombo(CRTrace& trace, QComboBox* combo);
void ReadFillStyleCombo(CRTrace& trace, QComboBox* combo);
void ReadLineStyleCombo(CRTrace& trace, QComboBox* combo);

// The data types 0 to 4, then the variables of the trace's extension template (item data 5).
void FillDataTypeCombo(const CRTrace& trace, QComboBox* combo);
// A variable slot is selected by its name, any other by its code.
void SelectDataTypeInCombo(const CRTrace& trace, int slot, QComboBox* combo);
void ReadDataTypeCombo(CRTrace& trace, int slot, QComboBox* combo);

// " (none)" (an empty ID), then the extension manager's templates, each with its ID as item
// data.
void FillExtCombo(QComboBox* combo);
// The trace's template; the selection stays when the combo does not list it.
void SelectExtInCombo(const CRTrace& trace, QComboBox* combo);
// Another template than the trace's resets the slots that named its variables.
void ReadExtCombo(CRTrace& trace, QComboBox* combo);

// The breakdown manager's categories by description, each with its ID as item data.
void FillCatCombo(QComboBox* combo);
// Empty when nothing is selected.
QString GetSelCatID(QComboBox* combo);
// The first item of that ID; the selection stays when there is none.
void SelectCatInCombo(QComboBox* combo, const QString& id);

// One entry of an owner-drawn list or combo of point symbols: the picture in a square of the
// entry's height, the description beside it.
void DrawPtSymItem(QPainter& painter, const QRect& rect, bool selected, const CSbvPtSymbol& symbol,
                   const QPalette& palette);
