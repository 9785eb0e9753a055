// Data sources: what elements read their values from and write them back to, as texts.
#pragma once

#include "guikit/Gui.h"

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
