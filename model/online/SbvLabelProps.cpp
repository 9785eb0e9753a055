// The label's (drawing folder's) properties in transfer streams.
#include "model/online/SbvIssue.h"

#include "foundation/Kwd.h"
#include "foundation/Strm.h"
#include "foundation/StrmProps.h"

namespace {

enum RLabelProp : int { LblContID, LblDnldURL, LblID, LblLastUpd, LblName, LblRemID, LblSeq, LblDocCnt, LblExtDesc, LblPostDate };

const RKwdEntry kLabelProps[] = {
    {LblContID, "ContID"}, {LblDnldURL, "DnldURL"}, {LblID, "ID"},         {LblLastUpd, "LastUpd"},
    {LblName, "Name"},     {LblRemID, "RemID"},     {LblSeq, "Seq"},       {LblDocCnt, "DocCnt"},
    {LblExtDesc, "ExtDesc"}, {LblPostDate, "PostDate"}, {0, nullptr},
};

}  // namespace

void CSbvLabel::WriteProps(CRStrmOut& out) const
{
    out.WriteStr(QStringLiteral("ContID"), ContID);
    out.WriteStr(QStringLiteral("DnldURL"), DnldURL);
    out.WriteStr(QStringLiteral("ID"), LabelID);
    WriteInt64(out, QStringLiteral("LastUpd"), LastUpdate);
    out.WriteStr(QStringLiteral("Name"), Name);
    out.WriteStr(QStringLiteral("RemID"), RemoteID);
    out.WriteInt(QStringLiteral("Seq"), Sequence);
    out.WriteInt(QStringLiteral("DocCnt"), DocCount);
    out.WriteBool(QStringLiteral("ExtDesc"), ExtDesc != 0);
    WriteInt64(out, QStringLiteral("PostDate"), PostDate);
}

bool CSbvLabel::ReadProps(CRStrmIn& in, const std::function<QString(const QString&)>& mapId)
{
    auto mapped = [&mapId](const QString& id) { return !id.isEmpty() && mapId ? mapId(id) : id; };
    ReadPropsOf(in, kLabelProps, [&](int id) {
        switch (id) {
        case LblContID: ContID = mapped(in.GetStr()); break;
        case LblDnldURL: DnldURL = in.GetStr(); break;
        case LblID: LabelID = mapped(in.GetStr()); break;
        case LblLastUpd: LastUpdate = GetInt64(in); break;
        case LblName: Name = in.GetStr(); break;
        case LblRemID: RemoteID = in.GetStr(); break;
        case LblSeq: Sequence = in.GetInt(); break;
        case LblDocCnt: DocCount = in.GetInt(); break;
        case LblExtDesc: ExtDesc = in.GetBool(); break;
        case LblPostDate: PostDate = GetInt64(in); break;
        }
    });
    return true;
}
