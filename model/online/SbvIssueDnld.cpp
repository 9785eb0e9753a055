// Issues from RFIs a project web site sent, and the grouping of assignments by drawing that
// the RFI writer sends.
#include "model/online/SbvDnldRfi.h"
#include "model/online/SbvIssue.h"

#include "foundation/DateText.h"

// Turns downloaded RFIs and their activities into issue records, and groups assignments into one
// entry per drawing. Descriptions go through DecodeIssueText, which drops raw white space and
// expands backslash escapes. CollectIssueSheets and CollectActSheets hand assignments one by one
// to AddAsnToSheets, which finds or inserts the drawing's entry in the caller's array and keeps
// that array sorted by description.
QString DecodeIssueText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // White space counts when it is escaped: "a b\sc" becomes "ab c".
        if (c.isSpace())
            continue;
        // A backslash at the very end has no partner to read, so it is kept as it is.
        if (c != QLatin1Char('\\') || i + 1 >= text.size()) {
            out += c;
            continue;
        }
        const QChar next = text[i + 1];
        if (next == QLatin1Char('\\')) {
            out += QLatin1Char('\\');
            ++i;
        } else if (next == QLatin1Char('n')) {
            out += QStringLiteral("\r\n");
            ++i;
        } else if (next == QLatin1Char('s')) {
            out += QLatin1Char(' ');
            ++i;
        } else {
            // The character after it is read as usual.
            out += c;
        }
    }
    return out;
}

bool CSbvIssue::ParsePostTime(const QString& text) { return ParseIsoDateTime(text, PostTime, true); }

// The RFI's ID becomes the Guid, not the record ID. Activities are not taken here; AddActFromDnld
// adds them one at a time.
void CSbvIssue::FromDnld(const CSbvMemDnldRfi& rfi)
{
    StatCurr = IssueStatusFromText(rfi.StatusCurr);
    StatOrig = IssueStatusFromText(rfi.StatusOrig);
    CanChgStat = rfi.ChgStat ? 1 : 0;
    ParsePostTime(rfi.CreateDate);
    CreateName = rfi.CreateName;
    CreateUser = rfi.CreateUser;
    Desc = rfi.Name;
    Guid = rfi.ID;
    Note = DecodeIssueText(rfi.Description);
}

void CSbvIssAct::FromDnld(const CSbvMemDnldRfiAct& act)
{
    Status = IssueStatusFromText(act.Status);
    ParseIsoDateTime(act.CreateDate, PostTime, true);
    CreateName = act.CreateName;
    CreateUser = act.CreateUser;
    Guid = act.ID;
    Note = DecodeIssueText(act.Description);
}

// The issue owns the new activity; the returned pointer is good for as long as the activity stays
// in the list.
CSbvIssAct* CSbvIssue::AddActFromDnld(const CSbvMemDnldRfiAct& act)
{
    auto added = std::make_unique<CSbvIssAct>(this);
    added->FromDnld(act);
    Activities.push_back(std::move(added));
    return Activities.back().get();
}

// On false, neither the array nor index has been changed.
bool AddAsnToSheets(const CSbvIssAsn& asn, CSbvIssDwgArray& sheets, RIssSheetStore& store, int* index, bool markDwg)
{
    if (asn.Kind == CSbvIssAsn::KindDox) {
        QString dwgId;
        if (!store.GetDoxDwgId(asn.DocDoxID, dwgId))
            return false;
        CSbvIssAsn dwgAsn;
        dwgAsn.Kind = CSbvIssAsn::KindDwg;
        dwgAsn.DocDoxID = dwgId;
        int at = -1;
        // Reaching a drawing through a KindDox assignment must not mark it as assigned itself,
        // hence the false.
        if (!AddAsnToSheets(dwgAsn, sheets, store, &at, false))
            return false;
        // The entry points at the caller's assignment without owning it, so the issue must outlive
        // the sheets.
        sheets[size_t(at)]->DoxAsns.push_back(&asn);
        if (index)
            *index = at;
        return true;
    }
    for (size_t i = 0; i < sheets.size(); ++i) {
        // A later assignment of the same drawing can raise DwgAssigned but does not clear it, and
        // View stays as first set.
        if (sheets[i]->DwgID == asn.DocDoxID) {
            if (markDwg)
                sheets[i]->DwgAssigned = 1;
            if (index)
                *index = int(i);
            return true;
        }
    }
    auto sheet = std::make_unique<CSbvIssDwg>();
    if (!store.GetDwgSheet(asn.DocDoxID, sheet->DwgDesc, sheet->SheetID))
        return false;
    sheet->DwgAssigned = markDwg ? 1 : 0;
    sheet->DwgID = asn.DocDoxID;
    sheet->View = asn.View;
    size_t at = 0;
    // Passing equal descriptions puts a newcomer after them: "a" goes between "A" and "b", at 1.
    while (at < sheets.size() && sheets[at]->DwgDesc.compare(sheet->DwgDesc, Qt::CaseInsensitive) <= 0)
        ++at;
    sheets.insert(sheets.begin() + qsizetype(at), std::move(sheet));
    if (index)
        *index = int(at);
    return true;
}

void CollectIssueSheets(const CSbvIssue& issue, CSbvIssDwgArray& sheets, RIssSheetStore& store)
{
    for (const auto& asn : issue.Assignments)
        AddAsnToSheets(*asn, sheets, store, nullptr, true);
}

void CollectActSheets(const CSbvIssAct& act, const CSbvIssue& issue, CSbvIssDwgArray& sheets, RIssSheetStore& store)
{
    for (const QString& target : act.Targets) {
        // A target without an assignment on the issue is skipped.
        if (const CSbvIssAsn* asn = issue.FindAsn(target))
            AddAsnToSheets(*asn, sheets, store, nullptr, true);
    }
}
