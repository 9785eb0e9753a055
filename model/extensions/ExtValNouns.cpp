// The value nouns: a variable computed on demand for the point group being evaluated, with
// the hide, clear and sum rules, and the multi-measurement value maps.
#include "model/extensions/ExtValNouns.h"

#include "data/formula/Fmla.h"
#include "model/extensions/SbvExtInst.h"
#include "model/extensions/SbvExtStd.h"

// Computes template variables when a formula asks for them. The factory keeps one noun per
// upper-cased name and gives formulas clones that share the variable's record, so the marks in
// that record stop repeated work wherever the name occurs. Eval leads to EvalNoun, which may
// evaluate another formula and so recurse. The caller has to reset the marks, set GroupCount and
// step GroupIndex upwards from 0, because sums start at the first group and are finished at the
// last. Two further functions gather input values from several instances and set the changed ones
// on an instance.
CRFmlaTokNounVarExt::CRFmlaTokNounVarExt(const QString& name, const CRVar& value) : CRFmlaTokNounVar(name, value) {}

CRFmlaTokNounVarExt::CRFmlaTokNounVarExt(const QString& name, const CSbvExtStdItem* var, CSbvExtVal* rec)
    : CRFmlaTokNounVar(name, rec ? rec->Value : CRVar()), m_var(var), m_rec(rec)
{
}

void CRFmlaTokNounVarExt::Take(const CSbvExtStdItem* var, CSbvExtVal* rec)
{
    m_var = var;
    m_rec = rec;
    if (rec)
        SetValue(rec->Value);
}

// A clone with a variable points at the same record, so what one clone computes the others find. A
// plain quantity is copied by value.
std::unique_ptr<CRFmlaTokNounVarExt> CRFmlaTokNounVarExt::Clone() const
{
    if (m_var)
        return std::make_unique<CRFmlaTokNounVarExt>(Name(), m_var, m_rec);
    return std::make_unique<CRFmlaTokNounVarExt>(Name(), Value());
}

void CRFmlaTokNounVarExt::Eval(CRFmla& fmla, int& index, CRVar& result)
{
    auto* nouns = dynamic_cast<CRFmlaNFactExtVal*>(fmla.GetFactory());
    // A plain quantity, or a formula run under another factory, answers with the value the noun
    // holds.
    if (!m_var || !m_rec || !nouns) {
        CRFmlaTokNounVar::Eval(fmla, index, result);
        return;
    }
    EvalNoun(*nouns, result);
    if (result.GetKind() == CRVar::Empty)
        fmla.SetEmptyValue(1);
}

bool CRFmlaTokNounVarExt::HideVarIsZero(CRFmlaNFactExtVal& nouns)
{
    if (!m_var || m_var->HideVar.isEmpty())
        return false;
    QString text;
    CRVar value;
    // A stored value is used as it is; just a variable without one is computed here, which can
    // lead back into EvalNoun.
    if (!nouns.Inst.GetVarText(m_var->HideVar, text, value))
        nouns.EvalVar(m_var->HideVar, value);
    return value.IsZero();
}

// A formula computed per point group hands the group's value to the formulas that name it and
// keeps the sum over the groups as its value; each variable is computed at most once per
// group, so neither a chain of formulas nor a variable named twice adds a group twice.
void CRFmlaTokNounVarExt::EvalNoun(CRFmlaNFactExtVal& nouns, CRVar& result)
{
    CSbvExtVal& rec = *m_rec;
    const CSbvExtStdItem& var = *m_var;
    const int g = nouns.GroupIndex;
    const int n = nouns.GroupCount;
    const bool isFmla = var.Type == CSbvExtStdItem::Formula;
    const bool perGroup = isFmla && n > 1;
    auto answer = [&] {
        result = perGroup && rec.EvalGroup == g ? rec.GroupValue : rec.Value;
        SetValue(result);
    };
    // Met again while being computed: the cycle ends with the value the record has.
    if (rec.Computed || rec.Evaluating || rec.EvalGroup == g) {
        answer();
        return;
    }
    // Computed is set in the last group; before that, EvalGroup alone keeps the variable from
    // being computed twice in a group.
    if (g == n - 1)
        rec.Computed = 1;
    // Has to be set before HideVarIsZero and Evaluate, since both can come back to this variable.
    rec.Evaluating = 1;
    CRVar value = rec.Value;
    QString text = rec.Text;
    const bool hasValue = value.GetKind() != CRVar::Empty;
    const bool hidden = var.Hide || HideVarIsZero(nouns);
    // An input that has a value keeps it; a formula or a missing value is written back.
    bool update = !hasValue || isFmla;
    CRVar groupValue;
    if (hidden && var.ClrHide) {
        var.SetEmptyValue(value);
        text.clear();
        update = true;
    } else if (!var.Evaluate(hasValue && !isFmla, text, value, &nouns)) {
        // A visible variable that fails makes the instance invalid, which ends RecalcFmla after
        // the current group. A hidden one fails quietly and keeps any value it had.
        update = isFmla;
        if (hidden) {
            var.SetEmptyValue(value);
            text.clear();
            update = !hasValue;
        } else {
            nouns.Inst.Valid = 0;
        }
        groupValue.Clear();
    } else if (perGroup) {
        CRVar number = value;
        if (number.GetKind() != CRVar::Number)
            number.ChangeType(CRVar::Number);
        groupValue.SetDouble(number.GetDouble());
        CRVar sum;
        CRVar before = rec.Value;
        if (before.GetKind() != CRVar::Number)
            before.ChangeType(CRVar::Number);
        // Group 0 starts the sum afresh, so the total of an earlier recalculation isn't added in.
        // Groups of 4, 6 and 5 leave the record at 4, 10 and 15, while GroupValue holds 4, 6 and
        // 5.
        sum.SetDouble(g == 0 ? number.GetDouble() : before.GetDouble() + number.GetDouble());
        value = sum;
    }
    if (update) {
        // Evaluate's text describes the last group's number alone, so the finished sum is
        // formatted again.
        if (g == n - 1 && n > 1 && isFmla && !var.QtyTxt && value.GetKind() == CRVar::Number)
            text = FormatExtNum(value.GetDouble(), var.GetDec());
        rec.Value = value;
        rec.Text = text;
    }
    rec.GroupValue = groupValue;
    // Has to precede the answer, which picks the group's value by this mark.
    rec.EvalGroup = g;
    rec.Evaluating = 0;
    answer();
}

CRFmlaNFactExtVal::CRFmlaNFactExtVal(const QString& nounChars, const QString& nounStartChars, CSbvExtInstFmla& inst)
    : Inst(inst)
{
    m_nounChars = nounChars;
    m_nounStart = nounStartChars;
}

CRFmlaNFactExtVal::~CRFmlaNFactExtVal() = default;

std::unique_ptr<CRFmlaTokNoun> CRFmlaNFactExtVal::MakeNoun(const QString& name, int&, QString& message)
{
    const auto found = m_nouns.find(name.toUpper());
    if (found == m_nouns.end()) {
        message = QStringLiteral("Noun \"%1\" not defined").arg(name);
        return nullptr;
    }
    return found->second->Clone();
}

// An existing noun is refilled, not replaced, so references handed out earlier stay good;
// RecalcFmla keeps their addresses.
CRFmlaTokNounVarExt& CRFmlaNFactExtVal::AddVarNoun(const QString& name, const CSbvExtStdItem* var, CSbvExtVal* rec)
{
    const QString key = name.toUpper();
    auto& noun = m_nouns[key];
    if (noun)
        noun->Take(var, rec);
    else
        noun = std::make_unique<CRFmlaTokNounVarExt>(name, var, rec);
    return *noun;
}

// On a noun that has a variable this changes the held value only; evaluating it still goes by the
// record.
void CRFmlaNFactExtVal::SetValue(const QString& name, double value)
{
    CRVar v;
    v.SetDouble(value);
    auto& noun = m_nouns[name.toUpper()];
    if (noun)
        noun->Hold(v);
    else
        noun = std::make_unique<CRFmlaTokNounVarExt>(name, v);
}

void CRFmlaNFactExtVal::EvalVar(const QString& name, CRVar& value)
{
    const auto found = m_nouns.find(name.toUpper());
    if (found == m_nouns.end())
        return;
    CRFmlaTokNounVarExt& noun = *found->second;
    if (noun.GetItem() && noun.GetRec())
        noun.EvalNoun(*this, value);
    else
        value = noun.Value();
}

// The first instance's template decides which names are entered; without it the map is left as it
// was. An instance lacking a value counts as empty, so it sets Various against one that has a
// value.
void BuildExtVarDataMap(const std::vector<const CSbvExtInst*>& insts, CSbvExtVarDataMap& map)
{
    if (insts.empty() || !insts.front())
        return;
    const CSbvExtStdFmla* std = insts.front()->GetStdFmla();
    if (!std)
        return;
    for (const auto& item : std->Items) {
        if (item->Type == CSbvExtStdItem::Formula)
            continue;
        bool first = true;
        for (const CSbvExtInst* inst : insts) {
            QString text;
            CRVar value;
            if (!inst || !inst->GetVarText(item->Name, text, value)) {
                text.clear();
                value.Clear();
            }
            if (first) {
                CSbvExtVarData& data = map[item->Name];
                data.Text = text;
                data.Value = value;
                first = false;
                continue;
            }
            CSbvExtVarData& data = map[item->Name];
            const int compared = data.Value.Compare(value);
            if (compared != 1 || data.Text != text)
                data.Various = 1;
        }
    }
}

// The instance isn't recalculated here; that is left to the caller.
void ApplyExtVarMap(const CSbvExtVarDataMap& map, CSbvExtInst& inst)
{
    for (const auto& [name, data] : map) {
        if (data.Changed)
            inst.SetVar(name, data.Text, data.Value);
    }
}
