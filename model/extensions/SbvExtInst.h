// Extension templates, the instances that bind a template to one measurement, and the manager
// that knows the templates: the interface measurements and their quantities use. The built-in
// kinds (formula, grid, joist, riser, roll) derive from these classes.
#pragma once

#include "foundation/Xlate.h"
#include "platform/wintypes.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class CRFmlaNounFactory;
class CRStrmIn;
class CRStrmOut;
class CRVar;
class CSbvDoxTko;
class CSbvExtStd;
class RDoxViewMap;

// How a template lists one variable.
struct CSbvExtVarInfo {
    enum Type : int { CheckBox = 0, Formula = 1, Number = 2, Combo = 3, Text = 4 };

    int Type = Number;
    int Uom = -1;
    int Hidden = 0;
    int HideIfZero = 0;
    int Conditional = 0;
    QString CtrlVar;  // the variable that switches a conditional one
    QString Label;
    QString Name;
};

class CSbvExtInst {
public:
    virtual ~CSbvExtInst();

    // Recomputes the variables from the bound measurement's quantities.
    virtual void Recalc() = 0;
    // A copy with the same values, bound to no measurement.
    virtual std::unique_ptr<CSbvExtInst> Copy() const = 0;
    // The rectangle (drawing pixels) of elements the instance draws itself; false for none.
    virtual bool GetExtent(const RDoxViewMap& view, RECT& rect) const;
    virtual void Offset(int dx, int dy);
    virtual void Transform(const CRXlateList& list);
    // The properties of the "ExtInst" object, read until it ends, and written back.
    virtual void ReadProps(CRStrmIn& in) = 0;
    virtual void WriteProps(CRStrmOut& out) const = 0;
    // False when the instance has no such variable or no value for it.
    virtual bool GetVarText(const QString& name, QString& text, CRVar& value) const = 0;
    virtual void SetVarValue(const QString& name, const CRVar& value) = 0;
    // The unit of the instance's value of the variable; false without such a variable.
    virtual bool GetVarUom(const QString& name, int& uom, QString* uomText) const = 0;
    virtual bool HasVar(const QString& name) const = 0;
    // A conditional variable whose switch is off.
    virtual bool IsVarOff(const QString& name) const;
    // Copies the values of another instance of the same template.
    virtual void CopyValues(const CSbvExtInst& other) = 0;

    // The variable's value as a number; false as GetVarText.
    bool GetVarNum(const QString& name, double& value) const;
    void Attach(CSbvDoxTko* tko) { m_tko = tko; }
    CSbvDoxTko* GetTko() const { return m_tko; }
    // The template of the instance's ID, or none.
    CSbvExtStd* GetStd() const;

    QString StdID;
    int Valid = 1;

protected:
    CSbvDoxTko* m_tko = nullptr;  // not owned
};

class CSbvExtStd {
public:
    virtual ~CSbvExtStd();

    // A new instance with the template's defaults.
    virtual std::unique_ptr<CSbvExtInst> NewInst() const = 0;
    virtual int GetVarCount() const = 0;
    // Names compared ignoring case; hidden variables only when asked.
    virtual bool FindVar(const QString& name, bool withHidden, int* index) const = 0;
    virtual CSbvExtVarInfo GetVarInfo(int index) const = 0;

    // The variable block: the kind's own settings and variables, then "Guid", "HelpLink" and
    // "HelpExt". Kinds write theirs and call this one.
    virtual void WriteVars(CRStrmOut& out) const;
    // One item of the variable block; false for an item the template does not know.
    virtual bool ReadVarProp(CRStrmIn& in);
    // The same template: kind, description, help and variable block, the ID and the GUID
    // left out.
    virtual bool IsSame(const CSbvExtStd& other) const;
    // The items of the current level up to its end; unknown ones are passed over.
    void ReadVars(CRStrmIn& in);
    // The header object: "Base", "Desc", "ID", the block as "Var", "HelpExt", "HelpLink".
    void WriteHdr(CRStrmOut& out, const QString& objectName) const;
    // The block in the text form, as a standards row keeps it.
    QByteArray VarsText() const;

    QString ID;
    QString Desc;
    QString Base;  // the kind's name, set by the kind
    QString Guid;
    QString HelpLink;
    int HelpExt = 0;
};

using CSbvExtStdArray = std::vector<std::unique_ptr<CSbvExtStd>>;

// One row of a drop-down list variable: what the user picks and what formulas see.
struct CRComboRow {
    QString Desc;
    QString Val;
};

// One variable of a formula template.
struct CSbvExtStdItem {
    QString Name;
    int Type = CSbvExtVarInfo::Number;
    int Kind = 0;     // 1: takes no project default
    int MPTko = 0;    // multi-page mode: 0 page and total, 1 page only, 2 once for all pages
    int QtyTxt = 0;   // shown as text rather than a number
    int Decimals = 2;
    int MeasMode = 0;  // a number variable: 0 typed only, 1 to 3 also measured on the drawing
    QString Fmla;
    std::vector<CRComboRow> Rows;  // a drop-down list's rows, in the order offered
};

class CSbvExtStdFmla : public CSbvExtStd {
public:
    // Computes a formula variable over the factory's nouns; false with the message on failure.
    virtual bool EvalVar(int index, QString& error, CRVar& value, CRFmlaNounFactory& nouns) const = 0;
    // A project default's text as the variable's value; false for a variable that takes none.
    virtual bool DefaultToValue(int index, const QString& text, CRVar& value) const = 0;

    int GetItemCount() const { return int(Items.size()); }
    const CSbvExtStdItem* GetItem(int index) const;
    // The variable of exactly that name (case matters); none when the template has no such one.
    const CSbvExtStdItem* FindItem(const QString& name) const;
    // 0 past the end.
    int GetItemQtyTxt(int index) const;
    // "Yes" or "No" for check boxes, the variable's decimals for numbers.
    void FormatVarValue(const QString& name, const CRVar& value, QString& text) const;

    std::vector<CSbvExtStdItem> Items;
};

// One registered project default: the current project's value of a template's variable.
class CSbvExtProjDflt {
public:
    CSbvExtProjDflt() = default;
    CSbvExtProjDflt(const QString& varName, const CSbvExtStdFmla* std);
    CSbvExtProjDflt(const CSbvExtProjDflt&) = default;
    CSbvExtProjDflt& operator=(const CSbvExtProjDflt&) = default;
    virtual ~CSbvExtProjDflt();

    QString Value;     // empty when the project has none
    QString StdExtID;  // the template that owns the entry
    QString VarName;
    const CSbvExtStdFmla* Std = nullptr;  // not owned
};

// The one extension manager of the process: the templates known so far, looked up by ID.
class CSbvExtMgr {
public:
    // Makes an empty template of a kind; each kind registers its own at start-up.
    using RKindFactory = std::function<std::unique_ptr<CSbvExtStd>()>;

    static CSbvExtMgr& Get();

    // A null factory removes the kind.
    static void RegisterKind(const QString& base, RKindFactory factory);
    // None for a kind nobody registered.
    static std::unique_ptr<CSbvExtStd> NewStdOfKind(const QString& base);
    // A template from the header object the reader is inside, to its end; none when the
    // header names no known kind.
    static std::unique_ptr<CSbvExtStd> ReadStd(CRStrmIn& in);
    // The first known template with that GUID, compared ignoring case; none for an empty one.
    CSbvExtStd* FindByGuid(const QString& guid) const;
    // The first known template that is the same as the given one.
    CSbvExtStd* FindSame(const CSbvExtStd& std) const;

    // IDs compared ignoring case; none when the manager knows no such template.
    CSbvExtStd* FindStd(const QString& id) const;
    // None when there is no such template.
    std::unique_ptr<CSbvExtInst> NewInst(const QString& id) const;
    // The templates the standards database holds are added as they are loaded; returns the
    // manager's template.
    CSbvExtStd* AddStd(std::unique_ptr<CSbvExtStd> std);
    // Takes the place of the known template with the same ID (added when there is none); the
    // earlier one is deleted.
    CSbvExtStd* ReplaceStd(std::unique_ptr<CSbvExtStd> std);
    // In the order they were added.
    const std::vector<std::unique_ptr<CSbvExtStd>>& GetStds() const { return m_stds; }
    void Clear()
    {
        m_stds.clear();
        m_tempIds.clear();
    }

    // A template that came with shared measurements: the known one with its GUID, else a
    // provisional copy under an ID of its own, known to FindStd until it is stored or dropped.
    // None when the template cannot be copied.
    CSbvExtStd* AdoptTempStd(const CSbvExtStd& std);
    // Each provisional template handed to store, which gives it its standards ID; the
    // provisional IDs mapped to the stored ones (one that store refused is dropped and left out).
    QHash<QString, QString> CommitTempStds(const std::function<bool(CSbvExtStd&)>& store);
    void DropTempStds();
    bool IsTempStd(const QString& id) const { return m_tempIds.contains(id); }

private:
    std::vector<std::unique_ptr<CSbvExtStd>> m_stds;
    QSet<QString> m_tempIds;
    int m_nextTemp = 1;
};
