// The names an instance's formulas find while it recalculates: the measurement's quantities,
// the kind's computed values and the template's variables, each variable computed on demand
// once per point group; and the values of several measurements edited together.
#pragma once

#include "data/formula/FmlaNFact.h"

#include <QString>

#include <map>
#include <memory>
#include <vector>

class CSbvExtInst;
class CSbvExtInstFmla;
class CSbvExtStdItem;
struct CSbvExtVal;

class CRFmlaNFactExtVal;

class CRFmlaTokNounVarExt : public CRFmlaTokNounVar {
public:
    CRFmlaTokNounVarExt(const QString& name, const CRVar& value);
    // Holds a copy of the record's value.
    CRFmlaTokNounVarExt(const QString& name, const CSbvExtStdItem* var, CSbvExtVal* rec);

    // A noun with a variable computes it (an empty result marks the formula's value missing).
    void Eval(CRFmla& fmla, int& index, CRVar& result) override;
    std::unique_ptr<CRFmlaTokNounVarExt> Clone() const;
    void EvalNoun(CRFmlaNFactExtVal& nouns, CRVar& result);
    bool HideVarIsZero(CRFmlaNFactExtVal& nouns);

    void Take(const CSbvExtStdItem* var, CSbvExtVal* rec);
    void Hold(const CRVar& value) { SetValue(value); }
    const CSbvExtStdItem* GetItem() const { return m_var; }
    CSbvExtVal* GetRec() const { return m_rec; }

private:
    const CSbvExtStdItem* m_var = nullptr;  // not owned
    CSbvExtVal* m_rec = nullptr;            // not owned
};

class CRFmlaNFactExtVal : public CRFmlaNounFactory {
public:
    CRFmlaNFactExtVal(const QString& nounChars, const QString& nounStartChars, CSbvExtInstFmla& inst);
    ~CRFmlaNFactExtVal() override;

    // A clone of the noun of that name (ignoring case), or none.
    std::unique_ptr<CRFmlaTokNoun> MakeNoun(const QString& name, int& code, QString& message) override;
    CRFmlaTokNounVarExt& AddVarNoun(const QString& name, const CSbvExtStdItem* var, CSbvExtVal* rec);
    void SetValue(const QString& name, double value);
    // Evaluates the noun of that name into the value; the value is left alone without one.
    void EvalVar(const QString& name, CRVar& value);

    int GroupIndex = 0;
    int GroupCount = 0;
    CSbvExtInstFmla& Inst;

private:
    std::map<QString, std::unique_ptr<CRFmlaTokNounVarExt>> m_nouns;
};

// One variable of several measurements edited together.
struct CSbvExtVarData {
    // The measurements differ in value or text.
    int Various = 0;
    // The user changed the value.
    int Changed = 0;
    QString Text;
    CRVar Value;
};
using CSbvExtVarDataMap = std::map<QString, CSbvExtVarData>;

// The input variables of the first instance's template over the instances (null for a
// measurement without one).
void BuildExtVarDataMap(const std::vector<const CSbvExtInst*>& insts, CSbvExtVarDataMap& map);
// The changed values set on the instance.
void ApplyExtVarMap(const CSbvExtVarDataMap& map, CSbvExtInst& inst);
inline void DeleteExtVarDataMap(CSbvExtVarDataMap& map) { map.clear(); }
