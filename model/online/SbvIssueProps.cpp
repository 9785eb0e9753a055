// The property streams of issues and their assignments.
#include "model/online/SbvIssue.h"

#include "foundation/DateText.h"
#include "foundation/Kwd.h"
#include "foundation/Strm.h"
#include "foundation/StrmProps.h"

namespace {

enum RIssueProp : int { IssChSt, IssCrNm, IssCrUs, IssDesc, IssGuid, IssID, IssAct, IssAsn, IssNt, IssPtTm, IssStCr, IssStOr };

const RKwdEntry kIssueProps[] = {
    {IssChSt, "ChSt"}, {IssCrNm, "CrNm"}, {IssCrUs, "CrUs"}, {IssDesc, "Desc"}, {IssGuid, "Guid"}, {IssID, "ID"},
    {IssAct, "Act"},   {IssAsn, "Asn"},   {IssNt, "Nt"},     {IssPtTm, "PtTm"}, {IssStCr, "StCr"}, {IssStOr, "StOr"},
    {0, nullptr},
};

enum RAsnProp : int { AsnDDID, AsnTp, AsnVw };

const RKwdEntry kAsnProps[] = {{AsnDDID, "DDID"}, {AsnTp, "Tp"}, {AsnVw, "Vw"}, {0, nullptr}};

}  // namespace

void CSbvIssAsn::WriteProps(CRStrmOut& out) const
{
    out.WriteStr(QStringLiteral("DDID"), DocDoxID);
    out.WriteStr(QStringLiteral("Tp"), GetKindCode());
    out.WriteStr(QStringLiteral("Vw"), View);
}

bool CSbvIssAsn::ReadProps(CRStrmIn& in)
{
    return ReadPropsOf(in, kAsnProps, [&](int id) {
        switch (id) {
        case AsnDDID: DocDoxID = in.GetStr(); break;
        case AsnTp: SetKindCode(in.GetStr()); break;
        case AsnVw: View = in.GetStr(); break;
        }
    });
}

void CSbvIssue::WriteProps(CRStrmOut& out, int form) const
{
    // The columns hold every value the table form would write beyond activities and the note,
    // which issues do not carry yet.
    if (form != FormStream)
        return;
    out.WriteBool(QStringLiteral("ChSt"), CanChgStat != 0);
    out.WriteStr(QStringLiteral("CrNm"), CreateName);
    out.WriteStr(QStringLiteral("CrUs"), CreateUser);
    out.WriteStr(QStringLiteral("Desc"), Desc);
    out.WriteStr(QStringLiteral("Guid"), Guid);
    out.WriteStr(QStringLiteral("ID"), m_id);
    for (const auto& asn : Assignments) {
        out.BeginObject(QStringLiteral("Asn"));
        asn->WriteProps(out);
        out.EndObject();
    }
    out.WriteStr(QStringLiteral("PtTm"), PostTime ? FormatIsoDateTime(PostTime) : QString());
    out.WriteStr(QStringLiteral("StCr"), IssueStatusText(StatCurr));
    out.WriteStr(QStringLiteral("StOr"), IssueStatusText(StatOrig));
}

bool CSbvIssue::ReadProps(CRStrmIn& in)
{
    bool result = true;
    while (in.Next()) {
        const int prop = in.MatchProp(kIssueProps);
        if (in.IsObject()) {
            if (prop == IssAsn) {
                auto asn = std::make_unique<CSbvIssAsn>();
                result = asn->ReadProps(in);
                if (result) {
                    asn->IssueID = m_id;
                    asn->Issue = this;
                    Assignments.push_back(std::move(asn));
                }
            } else {
                in.LeaveLevels(-1);
                result = prop == IssAct;
            }
            continue;
        }
        switch (prop) {
        case IssChSt: CanChgStat = in.GetBool(); break;
        case IssCrNm: CreateName = in.GetStr(); break;
        case IssCrUs: CreateUser = in.GetStr(); break;
        case IssDesc: Desc = in.GetStr(); break;
        case IssGuid: Guid = in.GetStr(); break;
        case IssID: SetID(in.GetStr()); break;
        case IssNt: break;
        case IssPtTm: {
            std::int64_t time = 0;
            result = ParseIsoDateTime(in.GetStr(), time, true);
            if (result)
                PostTime = time;
            break;
        }
        case IssStCr: StatCurr = IssueStatusFromText(in.GetStr()); break;
        case IssStOr: StatOrig = IssueStatusFromText(in.GetStr()); break;
        default: result = false; break;
        }
    }
    return result;
}
