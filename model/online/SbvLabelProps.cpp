// The label's (drawing folder's) properties in transfer streams, its sort key, display text and update.
#include "model/online/SbvIssue.h"

#include "foundation/Kwd.h"
#include "foundation/Strm.h"
#include "foundation/StrmProps.h"

#include <QDateTime>
#include <QTimeZone>

namespace {

// Carries a label through transfer streams, builds its sort key and display text, and updates a
// stored label from a newer one. The stream names are matched through a keyword table, and reading
// can map the label's own ID and its container ID to those of the receiving project. UpdateFrom
// works on two labels in memory and reports whether the target changed, so a caller can tell if
// there is anything to save.
enum RLabelProp : int { LblContID, LblDnldURL, LblID, LblLastUpd, LblName, LblRemID, LblSeq, LblDocCnt, LblExtDesc, LblPostDate };

const RKwdEntry kLabelProps[] = {
    {LblContID, "ContID"}, {LblDnldURL, "DnldURL"}, {LblID, "ID"},         {LblLastUpd, "LastUpd"},
    {LblName, "Name"},     {LblRemID, "RemID"},     {LblSeq, "Seq"},       {LblDocCnt, "DocCnt"},
    {LblExtDesc, "ExtDesc"}, {LblPostDate, "PostDate"}, {0, nullptr},
};

}  // namespace

// IDs go out as they stand; mapping happens on the reading side.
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
    // An empty ID stays empty and never reaches the mapper, and without a mapper every ID passes
    // unchanged.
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

// Padding with blanks makes text order follow number order: 2 gives five blanks and "2", which
// sorts before four blanks and "10". This holds for sequences from 0 to 999999; equal ones sort by
// name, ignoring case.
QString CSbvLabel::GetSortKey() const { return QString::asprintf("%6d", Sequence) + Name.toUpper(); }

QString CSbvLabel::GetDisplayText() const
{
    // Without the extended flag, or with neither documents nor a post date, the name stands alone.
    if (!ExtDesc || (DocCount <= 0 && PostDate == 0))
        return Name;
    if (PostDate == 0)
        return QStringLiteral("%1 (%2 posted)").arg(Name).arg(DocCount);
    // The post date is a day count: shown as the day it names, whatever the local zone.
    const QString date = QDateTime::fromSecsSinceEpoch(PostDate * 86400, QTimeZone::utc())
                             .toString(QStringLiteral("MM/dd/yyyy hh:mm AP"));
    return DocCount != 0 ? QStringLiteral("%1 (%2 posted %3)").arg(Name).arg(DocCount).arg(date)
                         : QStringLiteral("%1 (posted %2)").arg(Name, date);
}

// Changes both labels: the source takes over the target's IDs, and the target takes the source's
// values. RemoteID is left alone on both sides.
bool CSbvLabel::UpdateFrom(CSbvLabel& source, CSbvLabel& target)
{
    // These two copies do not count as a change, since the target stays as it was.
    source.ContID = target.ContID;
    source.LabelID = target.LabelID;
    bool changed = false;
    // Assigns and raises the flag just when the values differ, so equal labels return false.
    const auto take = [&changed](auto& to, const auto& from) {
        if (to != from) {
            to = from;
            changed = true;
        }
    };
    take(target.DocCount, source.DocCount);
    take(target.Sequence, source.Sequence);
    take(target.ExtDesc, source.ExtDesc);
    // The update time moves forward only; the other values are taken even from a source with an
    // older time.
    if (source.LastUpdate > target.LastUpdate)
        take(target.LastUpdate, source.LastUpdate);
    take(target.PostDate, source.PostDate);
    take(target.DnldURL, source.DnldURL);
    take(target.Name, source.Name);
    return changed;
}
