// What the rows of the value dialogs read and write: the variables of one instance, the shared
// records of several measurements, or the dialog's texts of the project defaults. An element's
// field id is its row's entry in the source.
#pragma once

#include "guikit/GuiDSrc.h"
#include "model/extensions/ExtValNouns.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class CRGui;
class CSbvExtInst;
class CSbvExtStdItem;

// The element a variable's type gets: a check box, a combo of the rows, a number or text field;
// read-only shows the text as it stands.
std::unique_ptr<CRGui> MakeExtValElement(const CSbvExtStdItem& item, int fieldId, CRGuiDSrc& src);
std::unique_ptr<CRGui> MakeExtReadOnlyElement(int fieldId, CRGuiDSrc& src);
// The unit shown beside a variable: its own text, else the unit table's abbreviation.
QString ExtUnitText(int uom, const QString& uomText);

class RExtValSrcBase : public CRGuiDSrc {
public:
    // A field for the variable (none for a read-only text); its id.
    int AddField(const CSbvExtStdItem* item, const QString& name, const QString& fixedText = {});
    void ClearFields() { m_fields.clear(); }
    void FillLookup(CRGui* element, CRLkupLst& list) override;

    // Runs after a value was stored, inside the element's commit: the dialog posts its rebuild.
    std::function<void()> Changed;

protected:
    struct Field {
        const CSbvExtStdItem* Item = nullptr;  // not owned
        QString Name;
        QString Fixed;
    };
    const Field* FieldOf(CRGui* element) const;
    // The element's field when its variable takes the text, with the value and the text as kept;
    // none, with the message, when refused.
    const Field* Accept(CRGui* element, const QString& text, CRVar& value, QString& kept, QString& message) const;

    std::vector<Field> m_fields;
};

// The variables of one instance; every stored value recalculates it.
class RExtInstValSrc : public RExtValSrcBase {
public:
    explicit RExtInstValSrc(CSbvExtInst& inst) : m_inst(inst) {}
    void GetText(CRGui* element, QString& text) override;
    bool PutText(CRGui* element, const QString& text, QString& message, QString& stored) override;

private:
    CSbvExtInst& m_inst;
};

// The records of the variables of several measurements; "<various>" until the user enters one.
class RExtVarDataSrc : public RExtValSrcBase {
public:
    explicit RExtVarDataSrc(CSbvExtVarDataMap& map) : m_map(map) {}
    void GetText(CRGui* element, QString& text) override;
    bool PutText(CRGui* element, const QString& text, QString& message, QString& stored) override;

private:
    CSbvExtVarDataMap& m_map;
};

// Texts by field id, one per project default, checked by the default's variable.
class RExtTextsSrc : public RExtValSrcBase {
public:
    explicit RExtTextsSrc(std::vector<QString>& texts) : m_texts(texts) {}
    // The field's entry in the texts.
    void SetTextIndex(int fieldId, int index);
    void GetText(CRGui* element, QString& text) override;
    bool PutText(CRGui* element, const QString& text, QString& message, QString& stored) override;

private:
    std::vector<QString>& m_texts;
    std::vector<int> m_index;
};
