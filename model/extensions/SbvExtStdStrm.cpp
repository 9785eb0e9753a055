// The stream form of extension templates: the header around a template's variable block, and
// the kinds that build a template from its kind name.
#include "model/extensions/SbvExtInst.h"

#include "foundation/Kwd.h"
#include "foundation/Strm.h"
#include "foundation/StrmTxt.h"

#include <QHash>

namespace {

enum : int { HdrBase, HdrDesc, HdrID, HdrVar, HdrHelpExt, HdrHelpLink };

const RKwdEntry kHdrProps[] = {
    {HdrBase, "Base"}, {HdrDesc, "Desc"}, {HdrID, "ID"}, {HdrVar, "Var"}, {HdrHelpExt, "HelpExt"},
    {HdrHelpLink, "HelpLink"}, {0, nullptr},
};

enum : int { VarGuid, VarHelpLink, VarHelpExt };

const RKwdEntry kBaseVarProps[] = {
    {VarGuid, "Guid"}, {VarHelpLink, "HelpLink"}, {VarHelpExt, "HelpExt"}, {0, nullptr},
};

QHash<QString, CSbvExtMgr::RKindFactory>& Kinds()
{
    static QHash<QString, CSbvExtMgr::RKindFactory> kinds;
    return kinds;
}

}  // namespace

void CSbvExtStd::WriteVars(CRStrmOut& out) const
{
    out.WriteStr(QStringLiteral("Guid"), Guid);
    out.WriteStr(QStringLiteral("HelpLink"), HelpLink);
    out.WriteBool(QStringLiteral("HelpExt"), HelpExt != 0);
}

bool CSbvExtStd::ReadVarProp(CRStrmIn& in)
{
    if (in.IsObject())
        return false;
    switch (in.MatchProp(kBaseVarProps)) {
    case VarGuid: Guid = in.GetStr(); return true;
    case VarHelpLink: HelpLink = in.GetStr(); return true;
    case VarHelpExt: HelpExt = in.GetBool() ? 1 : 0; return true;
    default: return false;
    }
}

void CSbvExtStd::ReadVars(CRStrmIn& in)
{
    while (in.Next()) {
        if (!ReadVarProp(in) && in.IsObject())
            in.LeaveLevels(-1);
    }
}

void CSbvExtStd::WriteHdr(CRStrmOut& out, const QString& objectName) const
{
    out.BeginObject(objectName);
    out.WriteStr(QStringLiteral("Base"), Base);
    out.WriteStr(QStringLiteral("Desc"), Desc);
    out.WriteStr(QStringLiteral("ID"), ID);
    out.BeginObject(QStringLiteral("Var"));
    WriteVars(out);
    out.EndObject();
    out.WriteBool(QStringLiteral("HelpExt"), HelpExt != 0);
    out.WriteStr(QStringLiteral("HelpLink"), HelpLink);
    out.EndObject();
}

QByteArray CSbvExtStd::VarsText() const
{
    CRStrmStrOut out;
    WriteVars(out);
    return out.GetBuffer();
}

bool CSbvExtStd::IsSame(const CSbvExtStd& other) const
{
    if (Base != other.Base || Desc != other.Desc || HelpExt != other.HelpExt || HelpLink != other.HelpLink)
        return false;
    // The variable blocks compared without the exchange identity.
    auto block = [](const CSbvExtStd& std) {
        CRStrmStrOut out;
        std.WriteVars(out);
        QByteArray text = out.GetBuffer();
        const QByteArray guid = "Guid(\"" + std.Guid.toUtf8() + "\")";
        text.replace(guid, QByteArray());
        return text;
    };
    return block(*this) == block(other);
}

void CSbvExtMgr::RegisterKind(const QString& base, RKindFactory factory)
{
    if (factory)
        Kinds().insert(base, std::move(factory));
    else
        Kinds().remove(base);
}

std::unique_ptr<CSbvExtStd> CSbvExtMgr::NewStdOfKind(const QString& base)
{
    const auto it = Kinds().constFind(base);
    return it == Kinds().constEnd() ? nullptr : it.value()();
}

std::unique_ptr<CSbvExtStd> CSbvExtMgr::ReadStd(CRStrmIn& in)
{
    QString base, desc, id, helpLink;
    int helpExt = 0;
    bool hasHelpExt = false, hasHelpLink = false;
    std::unique_ptr<CSbvExtStd> std;
    while (in.Next()) {
        const RKwdEntry* kwd = FindKwdByName(kHdrProps, in.GetName());
        const int prop = kwd ? kwd->id : -1;
        if (in.IsObject()) {
            // The variable block needs the kind, which the header names first.
            if (prop == HdrVar && !std && (std = NewStdOfKind(base)))
                std->ReadVars(in);
            else
                in.LeaveLevels(-1);
            continue;
        }
        switch (prop) {
        case HdrBase: base = in.GetStr(); break;
        case HdrDesc: desc = in.GetStr(); break;
        case HdrID: id = in.GetStr(); break;
        case HdrHelpExt: helpExt = in.GetBool() ? 1 : 0; hasHelpExt = true; break;
        case HdrHelpLink: helpLink = in.GetStr(); hasHelpLink = true; break;
        default: break;
        }
    }
    if (!std)
        return nullptr;
    std->Desc = desc;
    std->ID = id;
    if (hasHelpExt)
        std->HelpExt = helpExt;
    if (hasHelpLink)
        std->HelpLink = helpLink;
    return std;
}

CSbvExtStd* CSbvExtMgr::FindByGuid(const QString& guid) const
{
    if (guid.isEmpty())
        return nullptr;
    for (const auto& std : m_stds) {
        if (std->Guid.compare(guid, Qt::CaseInsensitive) == 0)
            return std.get();
    }
    return nullptr;
}

CSbvExtStd* CSbvExtMgr::FindSame(const CSbvExtStd& std) const
{
    for (const auto& own : m_stds) {
        if (own->IsSame(std))
            return own.get();
    }
    return nullptr;
}
