// The RFI exchange: upload of one issue, download of one RFI, URL patterns.
#include "online/rfi/SbvRfiUpld.h"

#include "online/http/HttpRequests.h"
#include "online/rfi/RfiNodes.h"

#include "foundation/DateText.h"
#include "foundation/PrefNames.h"
#include "foundation/Scale.h"
#include "foundation/StrmTxt.h"
#include "foundation/TextEsc.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/online/SbvDnldRfi.h"
#include "model/online/SbvIssue.h"
#include "model/projects/SbvDwgTag.h"
#include "model/records/CompoundId.h"
#include "stores/SbvProjDBMgr.h"
#include "stores/xfer/SbvStrmMgr.h"

#include <QDateTime>

namespace {

// The one-letter code of the program's variant that "{{vrnovers}}" stands for.
const QLatin1String kVariantCode("V");

// Characters XML forbids are dropped; beyond ASCII a character becomes a reference, so the
// text reads the same under any single-byte declaration.
QString XmlAscii(const QString& text)
{
    // The text is walked by code point, not by QChar: a character outside the basic plane is two
    // surrogates in a QString, and a reference to a lone surrogate is not legal XML.
    QString out;
    out.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        // Tab, line feed and carriage return are the control characters XML 1.0 allows, so they
        // stay.
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
            continue;
        if (c < 0x80)
            out += QChar(char16_t(c));
        else
            out += QStringLiteral("&#%1;").arg(uint(c));
    }
    return out;
}

// The escape must run first. The other way round the ampersand of a finished reference would be
// escaped again, and "&#8364;" would end as "&#38;#8364;".
QString Attr(const QString& value) { return XmlAscii(HtmlEscape(value, false)); }

// The value of a "new" attribute. A post time of 0 means not posted yet and gives "1"; a stamped
// record gives "0".
QString PostedText(std::int64_t time) { return time == 0 ? QStringLiteral("1") : QStringLiteral("0"); }

// The project database as the sheet grouping reads it.
class RDbSheetStore : public RIssSheetStore {
public:
    explicit RDbSheetStore(CSbvProjDBMgr& db) : m_db(db) {}
    bool GetDoxDwgId(const QString& doxId, QString& dwgId) override { return m_db.GetDoxDocId(doxId, dwgId) != 0; }
    // False when either the description or the drawing's record cannot be read; the caller's desc
    // may be filled by then, so it counts only with a true result.
    bool GetDwgSheet(const QString& dwgId, QString& desc, QString& sheetId) override
    {
        CSbvDwgTag dwg;
        if (!m_db.GetDocDescAndFile(dwgId, &desc, nullptr) || !m_db.LoadDwgTag(dwgId, dwg))
            return false;
        // The sheet ID the site knows is kept in the drawing's RemoteURL, not in its local
        // document ID.
        sheetId = dwg.RemoteURL;
        return true;
    }

private:
    // Borrowed, so the store must not outlive the database; WriteXml keeps it on the stack for one
    // call.
    CSbvProjDBMgr& m_db;
};

void WriteAsnObject(CRStrmOut& out, const CSbvIssAsn& asn)
{
    out.BeginObject(QStringLiteral("Asn"));
    asn.WriteProps(out);
    out.EndObject();
}

// The name tells the reader which scale it is: "Scale" for the sheet's own, "DetScl" for the
// detail scale of one takeoff.
void WriteScaleObject(CRStrmOut& out, const QString& name, const CRScaleDet& scale)
{
    out.BeginObject(name);
    scale.WriteStrm(out);
    out.EndObject();
}

}  // namespace

CSbvRfiUpld::CSbvRfiUpld(CSbvProjDBMgr* db) : m_db(db ? db : CSbvProjDBMgr::Get()) {}

// Defined here because the header only declares CSbvIssue, and deleting the owned issue needs the
// full type.
CSbvRfiUpld::~CSbvRfiUpld() = default;

void CSbvRfiUpld::SetIssue(std::unique_ptr<CSbvIssue> issue) { m_issue = std::move(issue); }

// The backslash codes are made before Attr, which leaves them alone. "a b\r\nc" becomes "a\sb\nc",
// with the codes as two visible characters each.
QString CSbvRfiUpld::WriteText(const QString& text)
{
    QString coded;
    coded.reserve(text.size() + 8);
    for (const QChar c : text) {
        if (c == QLatin1Char(' '))
            coded += QStringLiteral("\\s");
        else if (c == QLatin1Char('\n'))
            coded += QStringLiteral("\\n");
        else if (c == QLatin1Char('\\'))
            coded += QStringLiteral("\\\\");
        else if (c != QLatin1Char('\r'))
            coded += c;
    }
    return Attr(coded);
}

QString CSbvRfiUpld::WriteCData(const QString& text)
{
    QString out = QStringLiteral("<![CDATA[");
    const std::u32string chars = text.toStdU32String();
    for (size_t i = 0; i < chars.size(); ++i) {
        const char32_t c = chars[i];
        // The section is closed, the three characters are written as plain text with the ">" as a
        // reference, and a new section is opened, so a parser joins the pieces back to "]]>". In
        // "]]]>" the first bracket does not match and is copied, and the match starts at the
        // second.
        if (c == ']' && i + 2 < chars.size() && chars[i + 1] == ']' && chars[i + 2] == '>') {
            out += QStringLiteral("]]>]]&#62;<![CDATA[");
            // Together with the loop's own step this passes all three characters.
            i += 2;
        } else if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
            continue;
        } else if (c >= 0x80) {
            // References are not recognised inside CDATA, so the section is interrupted for each
            // one: "m²" gives "m]]>&#178;<![CDATA[" after the opening.
            out += QStringLiteral("]]>&#%1;<![CDATA[").arg(uint(c));
        } else {
            out += QChar(char16_t(c));
        }
    }
    return out + QStringLiteral("]]>");
}

// The result is gathered in a separate string and assigned at the end, which is what keeps the
// caller's URL unchanged on failure. The search runs over the original URL, so a value that itself
// contains "{{" is not expanded again.
bool CSbvRfiUpld::Substitute(QString& url, QString& error)
{
    QString out;
    qsizetype pos = 0;
    while (true) {
        const qsizetype open = url.indexOf(QLatin1String("{{"), pos);
        if (open < 0)
            break;
        out += url.mid(pos, open - pos);
        const qsizetype close = url.indexOf(QLatin1String("}}"), open + 2);
        if (close < 0) {
            // Positions in messages count from 1: in "x{{" the braces stand at index 1 and are
            // reported at 2.
            error = QStringLiteral("Unclosed subtitution pattern at %1:\n    %2").arg(open + 1).arg(url);
            return false;
        }
        const QString name = url.mid(open + 2, close - open - 2);
        QString value;
        if (name == QLatin1String("dwgid")) {
            // A known pattern of the site's addresses, but an RFI is not tied to one drawing, so
            // it gets its own message instead of the one for unknown names.
            error = QStringLiteral("{{dwgid}} cannot be used in RFI URLs");
            return false;
        } else if (name == QLatin1String("vrnovers")) {
            value = kVariantCode;
        } else if (name == QLatin1String("projid")) {
            if (ProjID.isEmpty()) {
                error = QStringLiteral("No project specified for {{projid}} substitution");
                return false;
            }
            QString remoteId;
            // A missing database is reported like a missing project; the next check handles a
            // project that exists but has no ID on the site.
            if (!m_db || !m_db->GetProjRemoteId(ProjID, remoteId)) {
                error = QStringLiteral("Project \"%1\" has been deleted").arg(ProjID);
                return false;
            }
            if (remoteId.isEmpty()) {
                error = QStringLiteral("No Remote ID for Project \"%1\"").arg(ProjID);
                return false;
            }
            value = UrlEncode(remoteId);
        } else if (name == QLatin1String("rfiid")) {
            // Unlike the project, the RFI and session IDs are not checked for being empty here.
            // SiteUrl has already refused an empty session when the call comes through it.
            value = UrlEncode(RfiID);
        } else if (name == QLatin1String("sessionid")) {
            value = UrlEncode(SessionID);
        } else {
            // The position is that of the name's first character, counted from 1: in "x{{abc}}"
            // the braces start at index 1, so the message says 4.
            error = QStringLiteral("Unknown subtitution pattern \"%1\" at %2:\n    %3").arg(name).arg(open + 3).arg(url);
            return false;
        }
        out += value;
        pos = close + 2;
    }
    out += url.mid(pos);
    url = out;
    return true;
}

// The annotations of one sheet, in this order: the sheet's scale, the assignment of the drawing
// itself, then each further assignment with its measurement.
QString CSbvRfiUpld::SheetStream(const CSbvIssDwg& sheet)
{
    CRStrmStrOut out;
    CSbvStrmMgrIss mgr;
    // The entry with an empty scale ID is asked for first; the page scale is read only when that
    // finds nothing.
    CRScaleDet scale;
    // A scale given directly per pixel (as a new one is) means nothing to the site.
    const bool hasScale = m_db->SeekDetailScale(sheet.DwgID, QString(), 0, &scale) ||
                          m_db->GetPageScale(sheet.DwgID, 0, &scale);
    if (hasScale && !scale.Scale.Unset)
        WriteScaleObject(out, QStringLiteral("Scale"), scale);
    // The sheet carries the drawing's own assignment as a flag and a view, so an assignment object
    // is rebuilt from them to be written like the others.
    if (sheet.DwgAssigned) {
        CSbvIssAsn asn;
        asn.Kind = CSbvIssAsn::KindDwg;
        asn.DocDoxID = sheet.DwgID;
        asn.View = sheet.View;
        WriteAsnObject(out, asn);
    }
    for (const CSbvIssAsn* asn : sheet.DoxAsns) {
        if (asn->Kind == CSbvIssAsn::KindDwg) {
            WriteAsnObject(out, *asn);
            continue;
        }
        const std::unique_ptr<CSbvDox> dox = m_db->LoadDox(asn->DocDoxID, 0, 0);
        // A measurement that cannot be loaded is left out together with its assignment, so the
        // stream holds no assignment without its "Dox".
        if (!dox)
            continue;
        // The cast relies on IsTko. The detail scale goes ahead of the assignment and the
        // measurement it belongs to.
        if (dox->IsTko()) {
            const QString& scaleId = static_cast<const CSbvDoxTko&>(*dox).GetScaleID();
            CRScaleDet det;
            if (!scaleId.isEmpty() && m_db->SeekDetailScale(sheet.DwgID, scaleId, 0, &det))
                WriteScaleObject(out, QStringLiteral("DetScl"), det);
        }
        WriteAsnObject(out, *asn);
        out.BeginObject(QStringLiteral("Dox"));
        dox->Write(out, &mgr);
        out.EndObject();
    }
    // The buffer is UTF-8; characters beyond ASCII turn into references later, in WriteCData.
    return QString::fromUtf8(out.GetBuffer());
}

// An activity's sheet names its targets without repeating their contents: the site's sheet ID for
// the drawing, the GUID for each measurement. Measurements without a GUID are left out.
QString CSbvRfiUpld::ActSheetStream(const CSbvIssDwg& sheet)
{
    CRStrmStrOut out;
    if (sheet.DwgAssigned)
        out.WriteStr(QStringLiteral("DwgAsn"), sheet.SheetID);
    for (const CSbvIssAsn* asn : sheet.DoxAsns) {
        QString guid;
        if (asn->Kind == CSbvIssAsn::KindDox && m_db->FindGuidById(asn->DocDoxID, nullptr, &guid) && !guid.isEmpty())
            out.WriteStr(QStringLiteral("Guid"), guid);
    }
    return QString::fromUtf8(out.GetBuffer());
}

// Without an issue the result is empty. SessionID is written as it stands, so Upload calls
// SiteUrl, which reads it, before this.
QString CSbvRfiUpld::WriteXml()
{
    if (!m_issue)
        return {};
    const CSbvIssue& issue = *m_issue;
    RDbSheetStore store(*m_db);
    QString x = QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\n");
    // The three values go into one arg call, which replaces the places in a single pass; with
    // chained calls a "%2" inside a description would be taken for a place.
    x += QStringLiteral("<rfi id=\"%1\" name=\"%2\" new=\"%3\" \n")
             .arg(Attr(issue.Guid), Attr(issue.Desc), PostedText(issue.PostTime));
    x += QStringLiteral("  createdate=\"%1\" createname=\"%2\" createuser=\"%3\"\n")
             .arg(Attr(FormatIsoDateTime(issue.PostTime)), Attr(issue.CreateName), Attr(issue.CreateUser));
    x += QStringLiteral("  sessionid=\"%1\" statusorig=\"%2\" statuscurr=\"%3\" >\n")
             .arg(Attr(SessionID), IssueStatusText(issue.StatOrig), IssueStatusText(issue.StatCurr));
    // The line feed and indent before the closing tag do not join the note: its own blanks are
    // coded, and DecodeIssueText drops raw ones.
    if (!issue.Note.isEmpty())
        x += QStringLiteral("  <description>") + WriteText(issue.Note) + QStringLiteral("\n    </description>\n");
    CSbvIssDwgArray sheets;
    CollectIssueSheets(issue, sheets, store);
    for (const auto& sheet : sheets) {
        x += QStringLiteral("  <sheet sheetid=\"%1\" ><annotations>\n").arg(Attr(sheet->SheetID));
        x += WriteCData(SheetStream(*sheet));
        x += QStringLiteral("\n    </annotations></sheet>\n");
    }
    // Each activity has its own post time, so a new one can go up as new="1" under an issue that
    // is already new="0".
    for (const auto& act : issue.Activities) {
        x += QStringLiteral("  <rfiactivity id=\"%1\" status=\"%2\" new=\"%3\" \n")
                 .arg(Attr(act->Guid), IssueStatusText(act->Status), PostedText(act->PostTime));
        x += QStringLiteral("    createdate=\"%1\" createname=\"%2\" createuser=\"%3\" >\n")
                 .arg(Attr(FormatIsoDateTime(act->PostTime)), Attr(act->CreateName), Attr(act->CreateUser));
        if (!act->Note.isEmpty())
            x += QStringLiteral("    <description>") + WriteText(act->Note) + QStringLiteral("\n      </description>\n");
        CSbvIssDwgArray actSheets;
        CollectActSheets(*act, issue, actSheets, store);
        for (const auto& sheet : actSheets) {
            x += QStringLiteral("    <sheet sheetid=\"%1\" ><annotations>\n").arg(Attr(sheet->SheetID));
            x += WriteCData(ActSheetStream(*sheet));
            x += QStringLiteral("\n      </annotations></sheet>\n");
        }
        x += QStringLiteral("    </rfiactivity>\n");
    }
    x += QStringLiteral("  </rfi>\n");
    return x;
}

bool CSbvRfiUpld::SiteUrl(QLatin1String key, const QString& missing, QString& url, QString& error)
{
    // Read into the member, since both "{{sessionid}}" and WriteXml take it from there. ProjID
    // must be set before the call. A project lacking both settings gets the session's message, as
    // this check comes first.
    if (!m_db->GetProjPref(ProjID, RProjPref::SHSessionID, SessionID, false) || SessionID.isEmpty()) {
        error = QStringLiteral("Project Session ID not specified");
        return false;
    }
    if (!m_db->GetProjPref(ProjID, key, url, false) || url.isEmpty()) {
        error = missing;
        return false;
    }
    return Substitute(url, error);
}

bool CSbvRfiUpld::Upload(const QString& issueId, QString& error)
{
    if (!m_db || !m_db->IsOpen()) {
        error = QStringLiteral("Server not responding");
        return false;
    }
    // "{{rfiid}}" thus stands for the local issue ID, while the XML identifies the issue by its
    // GUID.
    RfiID = issueId;
    SplitCompoundId(issueId, &ProjID, nullptr);
    auto issue = std::make_unique<CSbvIssue>();
    // Dropped before the lookup, so that after "Issue not found" GetIssue does not return the
    // issue of an earlier call.
    m_issue.reset();
    if (!m_db->GetIssue(issueId, *issue)) {
        error = QStringLiteral("Issue not found");
        return false;
    }
    m_issue = std::move(issue);
    QString url;
    if (!SiteUrl(RProjPref::SHRfiUpld, QStringLiteral("Project Upload URL not specified"), url, error))
        return false;
    // Must be built before the stamping: "new" and "createdate" follow from the post times, and
    // stamped records would all go out as already posted.
    const QString xml = WriteXml();
    // Stamped only in the copy that is stored after the site took it.
    m_issue->StampPostTime(QDateTime::currentSecsSinceEpoch());
    QString reply;
    if (!HttpPostForm(url, xml, reply, {{QStringLiteral("Content-Type"), QStringLiteral("text/xml")}})) {
        error = QStringLiteral("Unable to send XML\n\n%1").arg(reply);
        return false;
    }
    // Only the first character decides, so "1 stored as 44" is a yes as well. A false from the
    // update means the site has the issue but the database did not take the stamp.
    if (reply.startsWith(QLatin1Char('1')))
        return m_db->UpdateIssue(*m_issue, error) != 0;
    // The text after the "0" is the site's reason: "0Session expired" is reported as "Session
    // expired".
    if (reply.startsWith(QLatin1Char('0')))
        error = reply.mid(1);
    else if (!reply.isEmpty())
        error = reply;
    else
        error = QStringLiteral("Unidentified posting error");
    return false;
}

std::unique_ptr<CSbvMemDnldRfi> CSbvRfiUpld::Download(const QString& projId, const QString& rfiId, QString& error)
{
    // Set before SiteUrl, which looks up the preferences by ProjID and fills "{{rfiid}}" from
    // RfiID.
    ProjID = projId;
    RfiID = rfiId;
    if (!m_db || !m_db->IsOpen()) {
        error = QStringLiteral("Server not responding");
        return nullptr;
    }
    QString url;
    if (!SiteUrl(RProjPref::SHRfiDnld, QStringLiteral("Project Download URL not specified"), url, error))
        return nullptr;
    QString text;
    if (!HttpGetText(url, text)) {
        error = QStringLiteral("Unable to download from URL:\n    %1").arg(url);
        return nullptr;
    }
    auto rfi = std::make_unique<CSbvMemDnldRfi>();
    // The reader fills the record through a reference; it ends with this call, while the record
    // passes to the caller.
    CSbvNodeRfi reader(*rfi);
    // Text that does not parse, such as "<rfi", ends here with the reader's error, and the
    // half-made record is released.
    if (!reader.LoadText(text, error))
        return nullptr;
    reader.Walk();
    return rfi;
}
