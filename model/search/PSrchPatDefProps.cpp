// The property streams of search patterns and their drawing searches.
#include "model/search/PSrchPatDef.h"

#include "foundation/Kwd.h"
#include "foundation/Strm.h"
#include "foundation/StrmProps.h"

namespace {

enum RSrchProp : int { SrchPage, SrchStatus, SrchArea, SrchDwgID, SrchDwgSrchID, SrchPatDefID, SrchUserID };

const RKwdEntry kSrchProps[] = {
    {SrchPage, "Page"},           {SrchStatus, "Status"},       {SrchArea, "Area"},     {SrchDwgID, "DwgID"},
    {SrchDwgSrchID, "DwgSrchID"}, {SrchPatDefID, "PatDefID"},   {SrchUserID, "UserID"}, {0, nullptr},
};

}  // namespace

void CPSrchDwgSrch::WriteProps(CRStrmOut& out, int flags) const
{
    out.WriteInt(QStringLiteral("Page"), Page);
    if (!(flags & PSrchWriteFull))
        return;
    out.WriteInt(QStringLiteral("Status"), Status);
    out.WriteStr(QStringLiteral("Area"), AreaID);
    out.WriteStr(QStringLiteral("DwgID"), DrawingID);
    out.WriteStr(QStringLiteral("DwgSrchID"), DwgSrchID);
    out.WriteStr(QStringLiteral("PatDefID"), PatDefID);
    out.WriteStr(QStringLiteral("UserID"), UserID);
}

void CPSrchDwgSrch::ReadProps(CRStrmIn& in)
{
    ReadPropsOf(in, kSrchProps, [&](int id) {
        switch (id) {
        case SrchPage: Page = in.GetInt(); break;
        case SrchStatus: Status = in.GetInt(); break;
        case SrchArea: AreaID = in.GetStr(); break;
        case SrchDwgID: DrawingID = in.GetStr(); break;
        case SrchDwgSrchID: DwgSrchID = in.GetStr(); break;
        case SrchPatDefID: PatDefID = in.GetStr(); break;
        case SrchUserID: UserID = in.GetStr(); break;
        }
    });
}

void CPSrchPatDef::WriteProps(CRStrmOut& out, int flags) const
{
    out.WriteStr(QStringLiteral("ID"), PatDefID);
    if (!(flags & PSrchWriteFull))
        return;
    for (const auto& search : Searches) {
        out.BeginObject(QStringLiteral("DwgSrch"));
        search->WriteProps(out, flags);
        out.EndObject();
    }
}

void CPSrchPatDef::ReadProps(CRStrmIn& in)
{
    while (in.Next()) {
        if (in.IsObject()) {
            if (in.GetName() == QLatin1String("DwgSrch")) {
                auto search = std::make_unique<CPSrchDwgSrch>();
                search->ReadProps(in);
                Searches.push_back(std::move(search));
            } else {
                in.LeaveLevels(-1);
            }
            continue;
        }
        if (in.GetName() == QLatin1String("ID"))
            PatDefID = in.GetStr();
    }
}
