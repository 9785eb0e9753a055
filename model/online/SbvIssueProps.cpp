// The property streams of issues, their activities and their assignments.
#include "model/online/SbvIssue.h"

#include "foundation/DateText.h"
#include "foundation/Kwd.h"
#include "foundation/Strm.h"
#include "foundation/StrmProps.h"

namespace {

// Writes issues, activities and assignments as named properties and reads them back through
// keyword tables. The issue nests each activity and assignment as an object, and each part handles
// its own properties on the same stream. The table form carries activities and a non-empty note,
// while the stream form adds the issue's other values and its assignments. An optional mapper is
// handed down through the calls: it translates record IDs in both directions, but GUIDs on reading
// alone.
enum RIssueProp : int { IssChSt, IssCrNm, IssCrUs, IssDesc, IssGuid, IssID, IssAct, IssAsn, IssNt, IssPtTm, IssStCr, IssStOr };

// The closing entry carries 0, which is also the value of IssChSt, so its null name is what marks
// the end.
const RKwdEntry kIssueProps[] = {
    {IssChSt, "ChSt"}, {IssCrNm, "CrNm"}, {IssCrUs, "CrUs"}, {IssDesc, "Desc"}, {IssGuid, "Guid"}, {IssID, "ID"},
    {IssAct, "Act"},   {IssAsn, "Asn"},   {IssNt, "Nt"},     {IssPtTm, "PtTm"}, {IssStCr, "StCr"}, {IssStOr, "StOr"},
    {0, nullptr},
};

enum RActProp : int { ActCrNm, ActCrUs, ActGd, ActNt, ActPtTm, ActSt, ActAsn };

const RKwdEntry kActProps[] = {
    {ActCrNm, "CrNm"}, {ActCrUs, "CrUs"}, {ActGd, "Gd"}, {ActNt, "Nt"},
    {ActPtTm, "PtTm"}, {ActSt, "St"},     {ActAsn, "Asn"}, {0, nullptr},
};

enum RAsnProp : int { AsnDDID, AsnTp, AsnVw };

const RKwdEntry kAsnProps[] = {{AsnDDID, "DDID"}, {AsnTp, "Tp"}, {AsnVw, "Vw"}, {0, nullptr}};

// Time 0 means not posted and is written as an empty text instead of a date in 1970.
QString PostTimeText(std::int64_t time) { return time ? FormatIsoDateTime(time) : QString(); }

// An empty text is never posted; false when the text does not read (the time stays).
bool ReadPostTime(const QString& text, std::int64_t& time)
{
    // Parsing goes into a local, so a failed parse cannot disturb the caller's time.
    std::int64_t read = 0;
    if (!ParseIsoDateTime(text, read, true))
        return false;
    time = read;
    return true;
}

// A record ID read from the stream, as the project knows it.
QString ReadId(RIssStrmMap* map, int kind, const QString& id) { return map ? map->MapID(kind, id) : id; }
// A record ID of the project, as the stream names it.
QString WrittenId(RIssStrmMap* map, int kind, const QString& id) { return map ? map->MapRef(kind, id) : id; }
// GUIDs have no counterpart for writing: they go out unchanged and are mapped when they come in.
QString ReadGuid(RIssStrmMap* map, const QString& guid) { return map ? map->MapIssGuid(guid) : guid; }

}  // namespace

RIssStrmMap::~RIssStrmMap() = default;

void CSbvIssAct::WriteProps(CRStrmOut& out, RIssStrmMap* map) const
{
    out.WriteStr(QStringLiteral("CrNm"), CreateName);
    out.WriteStr(QStringLiteral("CrUs"), CreateUser);
    out.WriteStr(QStringLiteral("Gd"), Guid);
    out.WriteStr(QStringLiteral("Nt"), Note);
    out.WriteStr(QStringLiteral("PtTm"), PostTimeText(PostTime));
    out.WriteStr(QStringLiteral("St"), IssueStatusText(Status));
    // Each target becomes one more plain Asn property. At the issue's level the same name
    // introduces an object, a whole assignment.
    for (const QString& target : Targets)
        out.WriteStr(QStringLiteral("Asn"), WrittenId(map, RIssStrmMap::KindIssueTarget, target));
}

bool CSbvIssAct::ReadProps(CRStrmIn& in, RIssStrmMap* map)
{
    // The handler returns nothing, so a post time that fails to parse is carried out through this
    // flag and joined with the reader's own answer at the end.
    bool result = true;
    const bool known = ReadPropsOf(in, kActProps, [&](int id) {
        switch (id) {
        case ActCrNm: CreateName = in.GetStr(); break;
        case ActCrUs: CreateUser = in.GetStr(); break;
        case ActGd: Guid = ReadGuid(map, in.GetStr()); break;
        case ActNt: Note = in.GetStr(); break;
        // The parse stands left of the && so that it runs even after an earlier failure; the other
        // way round, the value would not be fetched at all.
        case ActPtTm: result = ReadPostTime(in.GetStr(), PostTime) && result; break;
        case ActSt: Status = IssueStatusFromText(in.GetStr()); break;
        case ActAsn: AddTarget(ReadId(map, RIssStrmMap::KindIssueTarget, in.GetStr())); break;
        }
    });
    return known && result;
}

void CSbvIssAsn::WriteProps(CRStrmOut& out, RIssStrmMap* map) const
{
    out.WriteStr(QStringLiteral("DDID"), WrittenId(map, RIssStrmMap::KindIssueTarget, DocDoxID));
    out.WriteStr(QStringLiteral("Tp"), GetKindCode());
    out.WriteStr(QStringLiteral("Vw"), View);
}

// Values found before a failure stay in the object; the issue's reader then discards the whole
// assignment.
bool CSbvIssAsn::ReadProps(CRStrmIn& in, RIssStrmMap* map)
{
    return ReadPropsOf(in, kAsnProps, [&](int id) {
        switch (id) {
        // Read back with the issue's own kind, as the managers map every record ID of the
        // receiving project alike.
        case AsnDDID: DocDoxID = ReadId(map, RIssStrmMap::KindIssue, in.GetStr()); break;
        case AsnTp: SetKindCode(in.GetStr()); break;
        case AsnVw: View = in.GetStr(); break;
        }
    });
}

void CSbvIssue::WriteProps(CRStrmOut& out, int form, RIssStrmMap* map) const
{
    // The columns hold every other value of the table form.
    if (form != FormStream) {
        WriteActs(out, map);
        // With no Nt property in the stream, a reader keeps the note it already had.
        if (!Note.isEmpty())
            out.WriteStr(QStringLiteral("Nt"), Note);
        return;
    }
    out.WriteBool(QStringLiteral("ChSt"), CanChgStat != 0);
    out.WriteStr(QStringLiteral("CrNm"), CreateName);
    out.WriteStr(QStringLiteral("CrUs"), CreateUser);
    out.WriteStr(QStringLiteral("Desc"), Desc);
    out.WriteStr(QStringLiteral("Guid"), Guid);
    // The ID goes out ahead of the parts, so the reader already has m_id when it copies it into
    // each part's IssueID.
    out.WriteStr(QStringLiteral("ID"), WrittenId(map, RIssStrmMap::KindIssue, m_id));
    WriteActs(out, map);
    for (const auto& asn : Assignments) {
        out.BeginObject(QStringLiteral("Asn"));
        asn->WriteProps(out, map);
        out.EndObject();
    }
    out.WriteStr(QStringLiteral("Nt"), Note);
    out.WriteStr(QStringLiteral("PtTm"), PostTimeText(PostTime));
    out.WriteStr(QStringLiteral("StCr"), IssueStatusText(StatCurr));
    out.WriteStr(QStringLiteral("StOr"), IssueStatusText(StatOrig));
}

// Shared by both forms, so an activity looks the same in a table row and in a transfer file.
void CSbvIssue::WriteActs(CRStrmOut& out, RIssStrmMap* map) const
{
    for (const auto& act : Activities) {
        out.BeginObject(QStringLiteral("Act"));
        act->WriteProps(out, map);
        out.EndObject();
    }
}

// Reads over the issue as it stands: a value the stream does not name keeps its content, which is
// how the table form can be combined with values from columns. Assignments are appended to those
// already present.
bool CSbvIssue::ReadProps(CRStrmIn& in, RIssStrmMap* map)
{
    // Every part read decides: one that failed is not hidden by a later one that read.
    bool result = true;
    bool actsRead = false;
    while (in.Next()) {
        const int prop = in.MatchProp(kIssueProps);
        if (in.IsObject()) {
            if (prop == IssAsn) {
                auto asn = std::make_unique<CSbvIssAsn>(this);
                // A part that fails is dropped, while the parts before and after it are still
                // taken.
                if (asn->ReadProps(in, map)) {
                    asn->IssueID = m_id;
                    Assignments.push_back(std::move(asn));
                } else {
                    result = false;
                }
            } else if (prop == IssAct) {
                // A stream that carries activities replaces the ones the issue had.
                if (!actsRead)
                    Activities.clear();
                // Set before the part is read: a first activity that fails has still cleared the
                // old ones, and the second must not clear again. With three old activities and two
                // good ones in the stream, two remain.
                actsRead = true;
                auto act = std::make_unique<CSbvIssAct>(this);
                if (act->ReadProps(in, map)) {
                    act->IssueID = m_id;
                    Activities.push_back(std::move(act));
                } else {
                    result = false;
                }
            } else {
                // An object under any other name, even a known one such as Nt, is left and counts
                // as a failure; the loop then goes on.
                in.LeaveLevels(-1);
                result = false;
            }
            continue;
        }
        switch (prop) {
        case IssChSt: CanChgStat = in.GetBool(); break;
        case IssCrNm: CreateName = in.GetStr(); break;
        case IssCrUs: CreateUser = in.GetStr(); break;
        case IssDesc: Desc = in.GetStr(); break;
        case IssGuid: Guid = ReadGuid(map, in.GetStr()); break;
        case IssID: SetID(ReadId(map, RIssStrmMap::KindIssue, in.GetStr())); break;
        case IssNt: Note = in.GetStr(); break;
        case IssPtTm: result = ReadPostTime(in.GetStr(), PostTime) && result; break;
        case IssStCr: StatCurr = IssueStatusFromText(in.GetStr()); break;
        case IssStOr: StatOrig = IssueStatusFromText(in.GetStr()); break;
        // Reached by unknown names, and also by Act or Asn given as plain values, as those two are
        // accepted as objects alone.
        default: result = false; break;
        }
    }
    return result;
}
