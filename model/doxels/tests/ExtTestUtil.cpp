// The test extension template and instance.
#include "model/doxels/tests/ExtTestUtil.h"

#include "foundation/ErrorSet.h"
#include "data/formula/Fmla.h"
#include "data/formula/FmlaNFact.h"
#include "foundation/CNum.h"
#include "foundation/Strm.h"
#include "foundation/Var.h"
#include "model/doxels/SbvDoxTko.h"

RTestFmlaStd::RTestFmlaStd(const QString& id) { ID = id; }

std::unique_ptr<CSbvExtInst> RTestFmlaStd::NewInst() const
{
    auto inst = std::make_unique<RTestFmlaInst>();
    inst->StdID = ID;
    return inst;
}

bool RTestFmlaStd::FindVar(const QString& name, bool, int* index) const
{
    for (int i = 0; i < GetItemCount(); ++i) {
        if (Items[size_t(i)].Name.compare(name, Qt::CaseInsensitive) == 0) {
            if (index)
                *index = i;
            return true;
        }
    }
    return false;
}

CSbvExtVarInfo RTestFmlaStd::GetVarInfo(int index) const
{
    CSbvExtVarInfo info;
    info.Name = Items[size_t(index)].Name;
    info.Label = info.Name + QStringLiteral(" label");
    info.Type = Items[size_t(index)].Type;
    return info;
}

bool RTestFmlaStd::EvalVar(int index, QString& error, CRVar& value, CRFmlaNounFactory& nouns) const
{
    CRFmla fmla(&nouns);
    CRErrorSet errors;
    if (!fmla.Parse(Items[size_t(index)].Fmla, errors)) {
        error = errors.GetErrorText(0);
        return false;
    }
    fmla.Evaluate(value);
    return true;
}

bool RTestFmlaStd::DefaultToValue(int index, const QString& text, CRVar& value) const
{
    if (Items[size_t(index)].Type == CSbvExtVarInfo::Formula)
        return false;
    value.SetDouble(RStrToD(text.toLatin1().constData()));
    return true;
}

CSbvExtStdItem& RTestFmlaStd::AddVar(const QString& name, int type, int mode, const QString& fmla)
{
    CSbvExtStdItem item;
    item.Name = name;
    item.Type = type;
    item.MPTko = mode;
    item.Fmla = fmla;
    Items.push_back(item);
    return Items.back();
}

void RTestFmlaInst::Recalc()
{
    // Formula variables of a page: twice its own area, so pages differ.
    if (m_tko)
        Values[QStringLiteral("PageCalc")] = m_tko->GetOwnArea() * 2;
}

std::unique_ptr<CSbvExtInst> RTestFmlaInst::Copy() const { return std::make_unique<RTestFmlaInst>(*this); }

void RTestFmlaInst::ReadProps(CRStrmIn& in)
{
    while (in.Next())
        Values[in.GetName()] = in.GetDouble();
}

void RTestFmlaInst::WriteProps(CRStrmOut& out) const
{
    for (const auto& [name, value] : Values)
        out.WriteDouble(name, value, 4);
}

bool RTestFmlaInst::GetVarText(const QString& name, QString& text, CRVar& value) const
{
    const auto found = Values.find(name);
    if (found == Values.end())
        return false;
    value.SetDouble(found->second);
    text = QString::number(found->second);
    return true;
}

void RTestFmlaInst::SetVarValue(const QString& name, const CRVar& value)
{
    CRVar copy = value;
    copy.ChangeType(CRVar::Number);
    Values[name] = copy.GetDouble();
}

bool RTestFmlaInst::GetVarUom(const QString& name, int& uom, QString*) const
{
    uom = -1;
    return Values.count(name) > 0;
}

bool RTestFmlaInst::HasVar(const QString& name) const { return Values.count(name) > 0; }

void RTestFmlaInst::CopyValues(const CSbvExtInst& other) { Values = static_cast<const RTestFmlaInst&>(other).Values; }

RTestStdScope::RTestStdScope(std::unique_ptr<RTestFmlaStd> std) : m_std(std.get())
{
    CSbvExtMgr::Get().AddStd(std::move(std));
}

RTestStdScope::~RTestStdScope() { CSbvExtMgr::Get().Clear(); }
