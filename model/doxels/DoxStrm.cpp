// The stored and exchanged form common to every doxel: the header properties, the reading of
// a doxel from its object, and the assignments that travel with it.
#include "model/doxels/SbvDox.h"

#include "foundation/Strm.h"
#include "foundation/ValueList.h"
#include "model/doxels/DoxStrmCtx.h"

namespace {

enum : int { KwType, KwDesc, KwID, KwPage, KwRectBnd, KwGuid, KwDoxAsn };

const RKwdEntry kHeaderKeys[] = {{KwType, "Type"}, {KwDesc, "Desc"}, {KwID, "ID"},     {KwPage, "Page"},
                                 {KwRectBnd, "RectBnd"}, {KwGuid, "Guid"}, {KwDoxAsn, "DoxAsn"}, {0, nullptr}};

QString Key(int id) { return QString::fromLatin1(FindKwdById(kHeaderKeys, id)->name); }

}  // namespace

void CSbvDox::ReadProps(CRStrmIn& in, RDoxStrmCtx* context)
{
    const int depth = in.GetDepth();
    while (in.Next()) {
        ReadBodyProp(in, context);
        // An object the kind does not know is passed over whole.
        if (in.GetDepth() > depth)
            in.LeaveLevels(depth);
    }
}

void CSbvDox::Write(CRStrmOut& out, RDoxStrmCtx* context) const
{
    out.WriteStr(Key(KwType), GetTypeName());
    out.WriteStr(Key(KwDesc), m_vals.Desc);
    out.WriteStr(Key(KwID), m_vals.ID);
    out.WriteInt(Key(KwPage), m_vals.Page);
    QString rect;
    AppendListRect(rect, m_vals.Bounds);
    out.WriteStr(Key(KwRectBnd), rect);
    out.WriteStr(Key(KwGuid), m_vals.Guid);
    WriteBody(out, context);
    if (context && !context->ExcludesAsns() && !m_vals.ID.isEmpty())
        context->WriteDoxAsns(out, m_vals.ID, Key(KwDoxAsn));
}

std::unique_ptr<CSbvDox> ReadDoxel(CRStrmIn& in, RDoxStrmCtx* context, QString* error)
{
    QString local;
    QString& err = context ? context->ErrText() : error ? *error : local;
    const int level = in.GetDepth();
    if (!in.Next() || in.HasErrors() || in.MatchProp(kHeaderKeys) != KwType) {
        err = QStringLiteral("First doxel property must be \"Type\"");
        return nullptr;
    }
    const QString type = in.GetStr();
    std::unique_ptr<CSbvDox> dox = CreateDoxel(type, nullptr);
    if (!dox) {
        err = QString::asprintf("Invalid doxel type of \"%s\"", type.toUtf8().constData());
        return nullptr;
    }
    const std::unique_ptr<RDoxAsnList> asns =
        context && !context->ExcludesAsns() ? context->NewDoxAsnList() : nullptr;
    while (in.Next()) {
        switch (in.MatchProp(kHeaderKeys)) {
        case KwDesc: dox->SetDesc(in.GetStr()); break;
        case KwID: dox->SetID(context ? context->MapID(RDoxStrmCtx::IdDoxel, in.GetStr()) : in.GetStr()); break;
        case KwPage: dox->SetPage(in.GetInt()); break;
        case KwRectBnd: {
            const QString text = in.GetStr();
            qsizetype pos = 0;
            RECT rect{};
            ReadListRect(text, pos, rect);
            dox->SetBounds(rect);
            break;
        }
        case KwGuid: dox->SetGuid(context ? context->MapGuid(in.GetStr()) : in.GetStr()); break;
        case KwDoxAsn:
            if (asns)
                asns->Read(in, dox->GetOwnID());
            else
                in.LeaveLevels(-1);
            break;
        default:
            dox->ReadBodyProp(in, context);
            // An object the kind does not know is passed over whole.
            if (in.GetDepth() > level)
                in.LeaveLevels(level);
            break;
        }
    }
    if (in.HasErrors()) {
        err = in.GetErrorText(0);
        return nullptr;
    }
    // Stored only once the whole object has been read, so a bad stream leaves no rows.
    if (asns && !asns->Store(err))
        return nullptr;
    return dox;
}
