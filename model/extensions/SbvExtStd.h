// Extension templates and their typed variables: the five kinds (free formula, grid, joist,
// riser, roll) with their built-in variables and computed values, and the checks, sorting and
// evaluation of the variables. The stream form is SbvExtStdStrm.cpp.
#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <span>
#include <vector>

class CRFmlaNounFactory;
class CRLkupLst;
class CRStrmIn;
class CRStrmOut;
class CRVar;
class CSbvExtInst;
class CSbvExtStdItem;

// Formats a number of an extension: "%<places+2>.<places>lf", or "%1.lf" for 0 places.
QString FormatExtNum(double value, int places);
// Letters, digits and '_', not starting with a digit, at most 32 characters; false with the
// message otherwise.
bool ValidateVarName(const QString& name, QString& message);

// How lists and dialogs see one variable of a template: an input or formula variable, or a
// computed value of the kind (Item null).
struct CSbvExtVarInfo {
    enum Type : int { CheckBox = 0, Formula = 1, Number = 2, Combo = 3, Text = 4 };

    int MPTko = -1;
    int Uom = -1;
    int ClrHide = 0;
    int IsCombo = 0;
    int Hide = 0;
    int HideUnused = 0;
    int HideZero = 0;
    // The variable's type; computed values count as formulas.
    int Type = Formula;
    QString HideVar;  // hidden while that earlier variable is zero
    QString Name;
    QString Desc;  // notes, else description, else name
    const CSbvExtStdItem* Item = nullptr;

    void Reset() { *this = CSbvExtVarInfo(); }
    void SetFromItem(const CSbvExtStdItem& item);
};

// One row of a drop-down list variable: what the user picks and what formulas see.
struct CRComboRow {
    QString Desc;
    QString Val;
    friend bool operator==(const CRComboRow&, const CRComboRow&) = default;
};

// The variables of a template in order, as the editor and the validation hand them round.
using CSbvExtItemList = std::vector<const CSbvExtStdItem*>;

class CSbvExtStdItem {
public:
    enum Type : int { CheckBox = 0, Formula = 1, Number = 2, Combo = 3, Text = 4 };
    // Multi-page mode: a value per page with a total, per page without one, or one for all pages.
    enum MPMode : int { MPPage = 0, MPPageNoSum = 1, MPSum = 2 };

    virtual ~CSbvExtStdItem();
    CSbvExtStdItem(const CSbvExtStdItem&) = delete;
    CSbvExtStdItem& operator=(const CSbvExtStdItem&) = delete;

    // A new variable of the type, none for an unknown type.
    static std::unique_ptr<CSbvExtStdItem> New(int type);

    // Loose compares what formulas and stored values depend on; strict compares everything.
    virtual bool IsSame(const CSbvExtStdItem& other, bool loose) const;
    // Every field but the type; false, with the destination untouched, for another type.
    virtual bool CopyTo(CSbvExtStdItem& dst) const;
    std::unique_ptr<CSbvExtStdItem> Clone() const;
    // fromText: the value comes from the text; otherwise from the project default or the
    // default (formulas: computed over the nouns). False when no value results.
    virtual bool Evaluate(bool fromText, QString& text, CRVar& value, CRFmlaNounFactory* nouns) const = 0;
    virtual void GetDfltText(QString& text) const;
    virtual bool CheckValue(const QString& text, QString& message) const;
    // field: 0 name, 1 description, 3 the type's own field.
    virtual bool Validate(const CSbvExtItemList& vars, const QStringList& extra, int index, QString& message,
                          int& field) const;
    virtual void ParseValue(const QString& text, CRVar& value) const = 0;
    // Decimal places of the value; -1 for a type without.
    virtual int GetDec() const { return -1; }

    // The object of the variable (named by its type) with every property.
    void WriteProps(CRStrmOut& out) const;
    // One property of the type; false when the type does not know it.
    virtual bool ReadTypeProp(CRStrmIn& in) = 0;
    virtual void WriteTypeProps(CRStrmOut& out) const = 0;

    // A negative unit keeps the text as the custom unit; a known unit empties it.
    void SetUom(int uom, const QString& text);
    int GetUom(QString* text = nullptr) const;
    // Notes, else description, else name.
    QString GetListText() const;
    void SetEmptyValue(CRVar& value) const;
    void FormatValue(QString& text, double value) const;
    // names: the upper-cased names of the template's variables checked so far (filled with the
    // measurement names on first use); false with the message for a name taken.
    bool CheckNameUnique(std::map<QString, int>& names, QString& message) const;
    // names: the exact names of the earlier variables. A hide-if-variable that names none of
    // them is cleared, with a message.
    void CheckHideVar(std::map<QString, int>& names);
    void ConvertNotesLineEnds();

    int MPTko = MPPage;
    int Type;
    int Uom = -1;
    int ClrHide = 0;
    int Hide = 0;
    int HideUnused = 0;
    int HideZero = 0;
    int LCol = 0;
    int LColTot = 0;
    int ProjDflt = 0;
    int QtyTxt = 0;
    int Req = 0;
    QString Desc;
    QString HideVar;
    QString Name;
    QString Notes;
    QString UomText;  // the unit when Uom is -1

protected:
    explicit CSbvExtStdItem(int type) : Type(type) {}
    // The project default the variable uses, when the open project has one for it.
    bool ProjDfltText(QString& text) const;
};

class CSbvExtStdItemChk : public CSbvExtStdItem {
public:
    CSbvExtStdItemChk() : CSbvExtStdItem(CheckBox) {}
    bool IsSame(const CSbvExtStdItem& other, bool loose) const override;
    bool CopyTo(CSbvExtStdItem& dst) const override;
    bool Evaluate(bool fromText, QString& text, CRVar& value, CRFmlaNounFactory* nouns) const override;
    void GetDfltText(QString& text) const override;
    bool CheckValue(const QString& text, QString& message) const override;
    void ParseValue(const QString& text, CRVar& value) const override;
    bool ReadTypeProp(CRStrmIn& in) override;
    void WriteTypeProps(CRStrmOut& out) const override;

    int Dflt = 0;
};

class CSbvExtStdItemCmb : public CSbvExtStdItem {
public:
    CSbvExtStdItemCmb() : CSbvExtStdItem(Combo) {}
    bool IsSame(const CSbvExtStdItem& other, bool loose) const override;
    bool CopyTo(CSbvExtStdItem& dst) const override;
    bool Evaluate(bool fromText, QString& text, CRVar& value, CRFmlaNounFactory* nouns) const override;
    void GetDfltText(QString& text) const override { text = Dflt; }
    bool CheckValue(const QString& text, QString& message) const override;
    bool Validate(const CSbvExtItemList& vars, const QStringList& extra, int index, QString& message,
                  int& field) const override;
    void ParseValue(const QString& text, CRVar& value) const override;
    int GetDec() const override { return Dec; }
    bool ReadTypeProp(CRStrmIn& in) override;
    void WriteTypeProps(CRStrmOut& out) const override;

    // The first row whose description is exactly the text, -1 for none.
    int FindRow(const QString& text, QString* value = nullptr) const;
    // " <no default>" empties the default.
    void SetDfltText(const QString& text);
    // With selection: a first entry " <no default>" and the default's entry selected.
    void FillLookup(CRLkupLst& list, int* selection) const;
    void SetRows(const std::vector<CRComboRow>& rows) { Rows = rows; }

    int Dec = 0;
    QString Dflt;  // a row's description
    std::vector<CRComboRow> Rows;
};

class CSbvExtStdItemFmla : public CSbvExtStdItem {
public:
    CSbvExtStdItemFmla() : CSbvExtStdItem(Formula) {}
    bool IsSame(const CSbvExtStdItem& other, bool loose) const override;
    bool CopyTo(CSbvExtStdItem& dst) const override;
    bool Evaluate(bool fromText, QString& text, CRVar& value, CRFmlaNounFactory* nouns) const override;
    bool CheckValue(const QString&, QString&) const override { return false; }
    bool Validate(const CSbvExtItemList& vars, const QStringList& extra, int index, QString& message,
                  int& field) const override;
    void ParseValue(const QString&, CRVar&) const override {}
    int GetDec() const override { return Dec; }
    bool ReadTypeProp(CRStrmIn& in) override;
    void WriteTypeProps(CRStrmOut& out) const override;

    int Dec = 0;
    QString Fmla;
};

class CSbvExtStdItemNum : public CSbvExtStdItem {
public:
    // The key that steps the value by one.
    enum Incr : int { IncrNone = 0, IncrSpace = 1, IncrTab = 2, IncrOne = 3 };

    CSbvExtStdItemNum() : CSbvExtStdItem(Number) {}
    bool IsSame(const CSbvExtStdItem& other, bool loose) const override;
    bool CopyTo(CSbvExtStdItem& dst) const override;
    bool Evaluate(bool fromText, QString& text, CRVar& value, CRFmlaNounFactory* nouns) const override;
    void GetDfltText(QString& text) const override { text = Dflt; }
    bool CheckValue(const QString& text, QString& message) const override;
    bool Validate(const CSbvExtItemList& vars, const QStringList& extra, int index, QString& message,
                  int& field) const override;
    void ParseValue(const QString& text, CRVar& value) const override;
    int GetDec() const override { return Dec; }
    bool ReadTypeProp(CRStrmIn& in) override;
    void WriteTypeProps(CRStrmOut& out) const override;

    int Dec = 0;
    int Incr = IncrNone;
    QString Dflt;
    QString Max;
    QString Min;
};

class CSbvExtStdItemTxt : public CSbvExtStdItem {
public:
    CSbvExtStdItemTxt() : CSbvExtStdItem(Text)
    {
        MPTko = MPSum;
        QtyTxt = 1;
    }
    bool IsSame(const CSbvExtStdItem& other, bool loose) const override;
    bool CopyTo(CSbvExtStdItem& dst) const override;
    bool Evaluate(bool fromText, QString& text, CRVar& value, CRFmlaNounFactory* nouns) const override;
    void GetDfltText(QString& text) const override { text = Dflt; }
    bool CheckValue(const QString&, QString&) const override { return true; }
    void ParseValue(const QString& text, CRVar& value) const override;
    bool ReadTypeProp(CRStrmIn& in) override;
    void WriteTypeProps(CRStrmOut& out) const override;

    QString Dflt;
};

// Reads the variable object the reader stands on (its name is the type); none, with the
// object skipped, for a name that is no type.
std::unique_ptr<CSbvExtStdItem> ReadExtItem(CRStrmIn& in);

class CSbvExtStd {
public:
    virtual ~CSbvExtStd();
    CSbvExtStd(const CSbvExtStd&) = delete;
    CSbvExtStd& operator=(const CSbvExtStd&) = delete;

    // Kind, description, help and variables; the ID and the GUID are not compared.
    virtual bool IsSame(const CSbvExtStd& other) const = 0;
    // Copies this template into the destination; its kind stays its own.
    virtual void CopyTo(CSbvExtStd& dst) const;
    // An empty template of the same kind.
    virtual std::unique_ptr<CSbvExtStd> NewOfKind() const = 0;
    std::unique_ptr<CSbvExtStd> Copy() const;
    // Every variable under its name (a later one of the same name wins).
    virtual void MapVars(std::map<QString, const CSbvExtStdItem*>& map) const = 0;
    // The index of the template's icon in the skin's images.
    virtual int GetImage(bool flag) const { return flag ? 10 : 11; }
    // A new instance with the template's defaults.
    virtual std::unique_ptr<CSbvExtInst> CreateInst() const = 0;
    // Variables, then the kind's computed values.
    virtual int GetVarCount() const = 0;
    // Names compared ignoring case; hidden variables only when asked.
    bool FindVar(const QString& name, bool withHidden, int* index = nullptr) const;
    virtual CSbvExtVarInfo GetVarInfo(int index) const = 0;
    virtual void GetComputedNames(QStringList& names) const {}
    virtual void AddBuiltinVars() {}
    virtual void FixBuiltinVars() {}
    // The upper-cased text is in the description or in a variable's name or description; an
    // empty text matches every template.
    virtual bool MatchesText(const QString& text) const = 0;
    // The variable block (the standards row's text, the header's "Var" object).
    virtual bool Read(CRStrmIn& in);
    virtual void Write(CRStrmOut& out) const;

    // The header at the writer's level: "Base", "Desc", "ID", "Var" {block}, "HelpExt",
    // "HelpLink". The caller opens and closes the enclosing object.
    void WriteHdr(CRStrmOut& out) const;
    // The header's items up to the end of the enclosing object.
    bool ReadHdr(CRStrmIn& in);
    // The variable block in the text form, as a standards row keeps it.
    QByteArray VarsText() const;
    // A new standards ID (empty when the database gives none) and a new GUID.
    void ResetIds();
    // A new GUID when asked or when there is none.
    void NewGuid(bool force);

    int HelpExt = 0;
    // Taken over from imported data and not stored yet.
    int New = 0;
    // The stored block could not be read whole: the template is never written back, so that
    // what could not be read is not lost.
    int ReadErrors = 0;
    QString Desc;
    QString Base;  // the kind name, set by the kind
    QString Guid;
    QString HelpLink;
    QString ID;

protected:
    CSbvExtStd() = default;
};

using CSbvExtStdArray = std::vector<std::unique_ptr<CSbvExtStd>>;

// The free-formula kind and the base of the others.
class CSbvExtStdFmla : public CSbvExtStd {
public:
    CSbvExtStdFmla();

    bool IsSame(const CSbvExtStd& other) const override;
    void CopyTo(CSbvExtStd& dst) const override;
    std::unique_ptr<CSbvExtStd> NewOfKind() const override { return std::make_unique<CSbvExtStdFmla>(); }
    void MapVars(std::map<QString, const CSbvExtStdItem*>& map) const override;
    std::unique_ptr<CSbvExtInst> CreateInst() const override;
    int GetVarCount() const override { return GetItemCount(); }
    CSbvExtVarInfo GetVarInfo(int index) const override;
    bool MatchesText(const QString& text) const override;
    bool Read(CRStrmIn& in) override;
    void Write(CRStrmOut& out) const override;
    // Dependency order: a formula comes after the variables it names; formulas that never
    // resolve (unknown names, errors, cycles) end up last in their order.
    virtual void SortVars();

    int GetItemCount() const { return int(Items.size()); }
    // Null out of range.
    const CSbvExtStdItem* GetItem(int index) const;
    CSbvExtStdItem* GetItem(int index);
    // Exact, case-sensitive name.
    const CSbvExtStdItem* FindItem(const QString& name) const;
    CSbvExtStdItem* FindItem(const QString& name);
    CSbvExtStdItem& AddItem(std::unique_ptr<CSbvExtStdItem> item);
    CSbvExtStdItem& AddItemCopy(const CSbvExtStdItem& item);
    void DeleteItems() { Items.clear(); }
    int GetItemQtyTxt(int index) const;
    // Names made valid and unique; variables named as measurement quantities are removed.
    void FixVarNames();
    void FormatVarValue(const QString& name, const CRVar& value, QString& text) const;
    void ConvertNotesLineEnds();
    // The list-column flags from the manager's columns, and back.
    void LoadListColFlags();
    void StoreListColFlags() const;
    void ClearProjDflts();
    // A formula variable computed over the nouns; false with the error when it gives no value.
    bool EvalVar(int index, QString& error, CRVar& value, CRFmlaNounFactory& nouns) const;
    // The variables as the editor's list.
    CSbvExtItemList ItemList() const;

    int UomLn = 2;
    int CalcByGrp = 0;
    int MovableBase = 0;
    std::vector<std::unique_ptr<CSbvExtStdItem>> Items;
};

// One computed value of a kind.
struct RExtComputed {
    const char* Name;
    const char* Desc;
    int Uom;
};

// The kinds whose instances lay out over the measurement from a movable, turnable base.
class CSbvExtStdMvRt : public CSbvExtStdFmla {
public:
    int GetVarCount() const override { return GetItemCount() + int(Computed().size()); }
    CSbvExtVarInfo GetVarInfo(int index) const override;
    void GetComputedNames(QStringList& names) const override;
    virtual std::span<const RExtComputed> Computed() const = 0;

protected:
    CSbvExtStdMvRt() { MovableBase = 1; }
};

class CSbvExtStdGrid : public CSbvExtStdMvRt {
public:
    CSbvExtStdGrid();
    std::unique_ptr<CSbvExtStd> NewOfKind() const override { return std::make_unique<CSbvExtStdGrid>(); }
    std::unique_ptr<CSbvExtInst> CreateInst() const override;
    void AddBuiltinVars() override;
    std::span<const RExtComputed> Computed() const override;
};

class CSbvExtStdJoist : public CSbvExtStdMvRt {
public:
    CSbvExtStdJoist();
    std::unique_ptr<CSbvExtStd> NewOfKind() const override { return std::make_unique<CSbvExtStdJoist>(); }
    std::unique_ptr<CSbvExtInst> CreateInst() const override;
    void AddBuiltinVars() override;
    void FixBuiltinVars() override;
    // The computed values, then Count_01_Foot to Count_60_Foot.
    void GetComputedNames(QStringList& names) const override;
    std::span<const RExtComputed> Computed() const override;
};

class CSbvExtStdRoll : public CSbvExtStdMvRt {
public:
    CSbvExtStdRoll();
    std::unique_ptr<CSbvExtStd> NewOfKind() const override { return std::make_unique<CSbvExtStdRoll>(); }
    std::unique_ptr<CSbvExtInst> CreateInst() const override;
    void AddBuiltinVars() override;
    std::span<const RExtComputed> Computed() const override;
};

class CSbvExtStdRiser : public CSbvExtStdFmla {
public:
    CSbvExtStdRiser();
    std::unique_ptr<CSbvExtStd> NewOfKind() const override { return std::make_unique<CSbvExtStdRiser>(); }
    std::unique_ptr<CSbvExtInst> CreateInst() const override;
    int GetVarCount() const override { return GetItemCount() + int(Computed().size()); }
    CSbvExtVarInfo GetVarInfo(int index) const override;
    void GetComputedNames(QStringList& names) const override;
    static std::span<const RExtComputed> Computed();
};

// The joist kind's per-length count names: "Count_%02d_Foot" for 1 to 60.
QString JoistFootName(int n);
