// The base behaviour of extension instances and templates, and the manager's lookups.
#include "model/extensions/SbvExtInst.h"

#include "foundation/CNum.h"
#include "foundation/StrmTxt.h"
#include "foundation/Var.h"

#include <algorithm>
#include <utility>

CSbvExtInst::~CSbvExtInst() = default;

bool CSbvExtInst::GetExtent(const RDoxViewMap&, RECT&) const { return false; }

void CSbvExtInst::Offset(int, int) {}

void CSbvExtInst::Transform(const CRXlateList&) {}

bool CSbvExtInst::IsVarOff(const QString&) const { return false; }

bool CSbvExtInst::GetVarNum(const QString& name, double& value) const
{
    QString text;
    CRVar var;
    if (!GetVarText(name, text, var))
        return false;
    if (var.GetKind() == CRVar::Empty || !var.ChangeType(CRVar::Number))
        return false;
    value = var.GetDouble();
    return true;
}

CSbvExtStd* CSbvExtInst::GetStd() const { return CSbvExtMgr::Get().FindStd(StdID); }

CSbvExtStd::~CSbvExtStd() = default;

const CSbvExtStdItem* CSbvExtStdFmla::GetItem(int index) const
{
    return index >= 0 && index < int(Items.size()) ? &Items[size_t(index)] : nullptr;
}

const CSbvExtStdItem* CSbvExtStdFmla::FindItem(const QString& name) const
{
    const auto item =
        std::find_if(Items.begin(), Items.end(), [&](const CSbvExtStdItem& it) { return it.Name == name; });
    return item == Items.end() ? nullptr : &*item;
}

int CSbvExtStdFmla::GetItemQtyTxt(int index) const
{
    const CSbvExtStdItem* item = GetItem(index);
    return item ? item->QtyTxt : 0;
}

void CSbvExtStdFmla::FormatVarValue(const QString& name, const CRVar& value, QString& text) const
{
    int index = -1;
    const CSbvExtStdItem* item = FindVar(name, true, &index) ? GetItem(index) : nullptr;
    CRVar copy = value;
    if (item && item->Type == CSbvExtVarInfo::CheckBox) {
        copy.ChangeType(CRVar::Flag);
        text = QString::fromLatin1(copy.GetDate() ? CRVar::kYes : CRVar::kNo);
        return;
    }
    if (item && item->Type == CSbvExtVarInfo::Number && copy.ChangeType(CRVar::Number)) {
        text = QString::fromLatin1(RFormatFixed(copy.GetDouble(), 0, item->Decimals));
        return;
    }
    copy.ChangeType(CRVar::Text);
    text = copy.GetStr();
}

CSbvExtMgr& CSbvExtMgr::Get()
{
    static CSbvExtMgr manager;
    return manager;
}

CSbvExtStd* CSbvExtMgr::FindStd(const QString& id) const
{
    for (const auto& std : m_stds) {
        if (std->ID.compare(id, Qt::CaseInsensitive) == 0)
            return std.get();
    }
    return nullptr;
}

std::unique_ptr<CSbvExtInst> CSbvExtMgr::NewInst(const QString& id) const
{
    const CSbvExtStd* std = FindStd(id);
    return std ? std->NewInst() : nullptr;
}

CSbvExtStd* CSbvExtMgr::AddStd(std::unique_ptr<CSbvExtStd> std)
{
    m_stds.push_back(std::move(std));
    return m_stds.back().get();
}

CSbvExtStd* CSbvExtMgr::ReplaceStd(std::unique_ptr<CSbvExtStd> std)
{
    for (auto& known : m_stds) {
        if (known->ID.compare(std->ID, Qt::CaseInsensitive) == 0) {
            known = std::move(std);
            return known.get();
        }
    }
    return AddStd(std::move(std));
}

CSbvExtProjDflt::CSbvExtProjDflt(const QString& varName, const CSbvExtStdFmla* std)
    : StdExtID(std ? std->ID : QString()), VarName(varName), Std(std)
{
}

CSbvExtProjDflt::~CSbvExtProjDflt() = default;

CSbvExtStd* CSbvExtMgr::AdoptTempStd(const CSbvExtStd& std)
{
    if (CSbvExtStd* known = FindByGuid(std.Guid))
        return known;
    CRStrmStrOut out;
    std.WriteHdr(out, QStringLiteral("DoxExt"));
    CRStrmStrIn in(out.GetBuffer());
    std::unique_ptr<CSbvExtStd> copy = in.Next() && in.IsObject() ? ReadStd(in) : nullptr;
    if (!copy)
        return nullptr;
    copy->Guid = std.Guid;
    do
        copy->ID = QStringLiteral("~%1").arg(m_nextTemp++);
    while (FindStd(copy->ID));
    m_tempIds.insert(copy->ID);
    return AddStd(std::move(copy));
}

QHash<QString, QString> CSbvExtMgr::CommitTempStds(const std::function<bool(CSbvExtStd&)>& store)
{
    QHash<QString, QString> stored;
    const QSet<QString> temps = std::exchange(m_tempIds, {});
    for (auto it = m_stds.begin(); it != m_stds.end();) {
        CSbvExtStd& std = **it;
        const QString tempId = std.ID;
        if (!temps.contains(tempId)) {
            ++it;
            continue;
        }
        std.ID.clear();
        if (store && store(std)) {
            stored.insert(tempId, std.ID);
            ++it;
        } else {
            it = m_stds.erase(it);
        }
    }
    return stored;
}

void CSbvExtMgr::DropTempStds()
{
    std::erase_if(m_stds, [this](const std::unique_ptr<CSbvExtStd>& std) { return m_tempIds.contains(std->ID); });
    m_tempIds.clear();
}
