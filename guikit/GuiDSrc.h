// Data sources: what elements read their values from and write them back to, as texts.
#pragma once

#include "guikit/Gui.h"

#include <optional>

class CRLkupLst;

class CRGuiDSrc {
public:
    virtual ~CRGuiDSrc() = default;

    // Whether a text element opens its editor only when the user types or presses F2.
    virtual bool IsEditOnDemand(CRGui* element);
    // Resolves a field name to a field id; -1 when unknown.
    virtual int FindField(const QString& name) { return -1; }
    // Fills the choices of a combo.
    virtual void FillLookup(CRGui* element, CRLkupLst& list) {}
    // The most characters the element's text may have; 0 = no limit.
    virtual int GetMaxLength(CRGui* element) { return 0; }
    // The context menu of an element at a root point; true when handled.
    virtual bool OnContextMenu(CRGui* element, int x, int y) { return false; }
    virtual bool OnDblClick(CRGui* element) { return false; }
    // A kind code of the field that pasting compares; -1 when none.
    virtual int GetSortState(int fieldId) { return -1; }
    virtual bool GetToolTipText(CRGui* element, int x, int y, QString& text) { return false; }
    // The element's value as text; may set the element's m_bMulti.
    virtual void GetText(CRGui* element, QString& text) = 0;
    // Stores the text for the element's field. On success answers true and may replace stored
    // (which holds the text given) by the text as stored; on refusal answers false with the
    // reason in message.
    virtual bool PutText(CRGui* element, const QString& text, QString& message, QString& stored) = 0;

    // The record the next request is about; -1 = no particular record.
    std::int32_t m_nRecord = -1;
};

// The helpers every data-source-bound kind loads and stores with; without a data source a load
// changes nothing and a store succeeds.

// A left double click goes to the element's data source first; true when it took it.
bool OfferDblClick(CRGui* element, int type);
// The data source's text for the element; multiChanged says whether m_bMulti moved.
std::optional<QString> ReadBoundText(CRGui* element, bool& multiChanged);
// The stored text changes when the data source's differs, and always when m_bMulti moved;
// true when what is shown changed.
bool LoadBoundText(CRGui* element, QString& stored);
// Stores through the data source, which may hand back the text as it stored it.
bool StoreBoundText(CRGui* element, const QString& text, QString& message, QString& stored);
// Stores a value's text whose refusal message nobody shows; true when taken.
bool PutBoundText(CRGui* element, const QString& text);
