// Quantity selectors: one quantity of a measurement chosen by a quantity code (totals, this
// page's values, the current group's values, extension variables) and read as a number, a
// text, a value, a label or a spreadsheet formula.
#pragma once

#include <QString>

#include <memory>
#include <vector>

class CRVar;
class CSbvDoxTko;

class CSbvTkoQty {
public:
    // Quantity codes.
    enum : int {
        TotalCount = 0, TotalLength = 1, TotalPerim = 2, TotalArea = 3, TotalExtVar = 4,
        PageCount = 5, PageLength = 6, PagePerim = 7, PageArea = 8, PageExtVar = 9,
        GroupCount = 10, GroupLength = 11, GroupPerim = 12, GroupArea = 13,
    };

    CSbvTkoQty() = default;
    CSbvTkoQty(int code, const QString& label, int uom);

    // An empty label takes the code's name (codes 4 and 9 always carry one).
    void SetCode(int code, const QString& label);
    // The code of the trace's slot 0 to 3; -1 when the slot names nothing usable.
    void FromSlot(int slot, const CSbvDoxTko& tko);
    // None when the slot gives no quantity.
    static std::unique_ptr<CSbvTkoQty> Create(int slot, const CSbvDoxTko& tko);

    double GetValue(const CSbvDoxTko& tko) const;
    bool HasValue(const CSbvDoxTko& tko) const;
    // "%1.00lf" for counts, "%4.02lf" for every other code.
    const char* GetFormat() const;
    // Empty without a measurement.
    QString Format(const CSbvDoxTko* tko) const;
    void GetVar(const CSbvDoxTko& tko, CRVar& value) const;
    // The name, with " (unit)" when the selector has a unit.
    QString GetLabel() const;
    bool Matches(int code, const QString& name) const;
    // "Count", "Length", "Perimeter", "Area" or the variable name.
    QString GetFmlaName() const;
    QString GetMeasQtyFmla(const CSbvDoxTko& tko) const;
    QString GetBidQtyFmla(const CSbvDoxTko& tko) const;
    // The formatted value or, by the drag type, one of the formulas.
    QString GetDragText(const CSbvDoxTko& tko) const;

    int Code = -1;
    int Uom = -1;
    int TextFlag = 0;
    QString Label;
    QString VarName;
};

// The name of a quantity code; empty for 4, 9 and unknown codes.
QString GetTkoQtyCodeName(int code);
// A selector of the first slot with the page codes; none when the slot names nothing.
std::unique_ptr<CSbvTkoQty> CreatePageQtySel(const CSbvDoxTko& tko);
double GetTkoQtyValue(int slot, const CSbvDoxTko& tko);
// The value of a code other than the extension codes (counts as doubles); 0 for others.
double GetStdTkoQty(int code, const CSbvDoxTko& tko);
// "=VrnoMeasQty(\"id\",\"name\")" and "=VrnoMeasBidQty(\"bid code\",\"name\")"; every string
// argument has its double quotes doubled. "ERR: No Bid Code" without a bid code.
QString FormatMeasQtyFmla(const CSbvDoxTko& tko, const QString& name);
QString FormatBidQtyFmla(const CSbvDoxTko& tko, const QString& name);
// A worksheet item's links: "=VrnoWksQty(\"node id\")" and "=VrnoBidQty(\"bid code\")", quotes
// doubled as above.
QString FormatWksQtyFmla(const QString& nodeId);
QString FormatWksBidQtyFmla(const QString& bidCode);
QString GetSlotMeasQtyFmla(int slot, const CSbvDoxTko& tko);
QString GetSlotBidQtyFmla(int slot, const CSbvDoxTko& tko);
// The selectors of the extension variables the measurement shows (code 4 or 9).
void AddExtVarQtySelectors(const CSbvDoxTko& tko, int code, std::vector<std::unique_ptr<CSbvTkoQty>>& list);
