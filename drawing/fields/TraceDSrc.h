// The trace field data source: 33 trace properties as texts for the toolkit's elements, with
// the mixed state of several traces, and the bid-code field that opens the bid-code lookup.
#pragma once

#include "guikit/GuiDSrc.h"
#include "guikit/GuiEdit.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class CRTrace;

class CRTraceDSrc : public CRGuiDSrc {
public:
    enum : int {
        FldDesc = 0, FldExt = 1, FldDataType1 = 2, FldDataType4 = 5, FldLayer = 6, FldDescStyle = 7,
        FldLeader = 8, FldBidCode = 9, FldNegWarn = 10, FldPtStyle = 11, FldPtColor = 12, FldPtAlpha = 13,
        FldPtSize = 14, FldPtText = 15, FldTextColor = 16, FldTextSize = 17, FldLineStyle = 18,
        FldLineColor = 19, FldLineAlpha = 20, FldLineWidth = 21, FldLineClosed = 22, FldCurved = 23,
        FldSegLengths = 24, FldFillStyle = 25, FldFillColor = 26, FldFillAlpha = 27, FldFolder = 28,
        FldShowArea = 29, FldShowPerim = 32, FieldCount = 33
    };

    CRTraceDSrc();

    void FillLookup(CRGui* element, CRLkupLst& list) override;
    int GetMaxLength(CRGui* element) override;
    // The field's kind code.
    int GetSortState(int fieldId) override { return GetFieldKind(fieldId); }
    void GetText(CRGui* element, QString& text) override;
    bool PutText(CRGui* element, const QString& text, QString& message, QString& stored) override;

    static int GetFieldKind(int field);
    static bool GetFieldLabel(int field, QString& label);
    QString GetFieldValue(int field) const;
    bool IsFieldMixed(int field) const;

    // At least one trace; the first gives the extension ID.
    void LoadTraces(const std::vector<const CRTrace*>& traces);
    // Writes every field that is not mixed and differs from the trace; true when one was
    // written. Refusals (such as a bid code that is not standard) go to messages.
    bool ApplyTo(CRTrace& trace, QStringList* messages = nullptr) const;
    void FillFieldList(int field, CRLkupLst& list) const;

private:
    void LoadField(int field, const std::vector<const CRTrace*>& traces);

    std::int32_t m_bMixed[FieldCount] = {};
    QString m_strExtID;
    QString m_strTexts[FieldCount];
};

// The element that edits the field; null for a field above the last.
std::unique_ptr<CRGui> CreateTraceFieldElem(int field);
// The most characters of the field's text; 0 for no limit.
int GetTraceFieldMaxLen(int field);
// Whether the "Trace Properties" list shows the field.
bool IsTraceGridField(int field);
void GetTraceFieldText(int field, const CRTrace& trace, QString& text);
// False with the reason in message when the trace refused the text (it is unchanged then).
bool SetTraceFieldText(int field, CRTrace& trace, const QString& text, QString& message);

// The standard layers (ID, description) the layer field offers, from the standards once they
// have set the lister at start-up; none before.
using RTraceLayerLister = std::function<std::vector<std::pair<QString, QString>>()>;
void SetTraceLayerLister(RTraceLayerLister lister);

// The bid-code lookup dialog, opened at a screen point on a start text; true with the chosen
// code when the user confirmed one. Set at start-up by the standards.
using RBidCodeLookup = std::function<bool(int x, int y, const QString& start, QString& code)>;
void SetBidCodeLookup(RBidCodeLookup lookup);

// A text field whose click opens the bid-code lookup.
class CRGuiEditBidCode : public CRGuiEditDSrc {
public:
    explicit CRGuiEditBidCode(int fieldId = -1);

    std::unique_ptr<CRGui> Clone() const override;
    void OnButtonClick() override { OnLookup(); }
    void OnLookup();
};
