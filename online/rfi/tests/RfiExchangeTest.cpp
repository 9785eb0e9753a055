// The RFI exchange against a web site on 127.0.0.1: the exact upload, the site's replies, a
// second upload of a posted issue, the URL patterns, the download, and the detail-scale checks.
#include "online/rfi/SbvRfiUpld.h"

#include "foundation/DateText.h"
#include "foundation/ErrorSet.h"
#include "foundation/PrefNames.h"
#include "foundation/Scale.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/online/SbvDnldRfi.h"
#include "model/online/SbvIssue.h"
#include "model/projects/SbvProj.h"
#include "platform/testing/LocalHttpServer.h"
#include "stores/tests/cases/ProjDbEnv.h"

#include <QDateTime>
#include <QDir>

#include <gtest/gtest.h>

namespace {

using vrnotest::LocalHttpServer;

// Gives each test a linked project "5" with two drawings and a session ID, and a web server of its
// own. The upload and download addresses are left unset, so a test sets those it needs and can
// also check what happens without them.
class RfiExchangeTest : public ProjDbTest {
protected:
    void SetUp() override
    {
        ProjDbTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be asked
        // for here before the database is used.
        if (HasFatalFailure())
            return;
        CSbvProj proj;
        proj.ProjID = QStringLiteral("5");
        proj.Desc = QStringLiteral("Linked");
        proj.Folder = m_folder + QStringLiteral("/p5");
        // The blank makes the URL encoding visible: it must arrive as "P+7".
        proj.RemoteID = QStringLiteral("P 7");
        QDir().mkpath(proj.Folder);
        QString error;
        ASSERT_EQ(m_mgr->AddProj(proj, &error), 1) << qPrintable(error);
        AddDwg(QStringLiteral("5.1"), QStringLiteral("b-Plan"), QStringLiteral("SH-1"));
        AddDwg(QStringLiteral("5.2"), QStringLiteral("A-Elev"), QStringLiteral("SH-2"));
        // The ampersand has to be coded differently in each place: "s%261" in the URL and
        // "s&#38;1" in the XML.
        m_mgr->SetProjPref(QStringLiteral("5"), RProjPref::SHSessionID, QStringLiteral("s&1"), false);
    }

    // The remote value lands in RemoteURL, which the upload writes as the sheet ID.
    void AddDwg(const QString& id, const QString& desc, const QString& remote)
    {
        ASSERT_EQ(AddRow(CSbvProjDBMgr::Documents, {{"DocID", id},
                                                    {"ProjID", QStringLiteral("5")},
                                                    {"DocDesc", desc},
                                                    {"RemoteURL", remote}}),
                  0);
    }

    // A new issue assigned to drawing 5.2, stored; its ID.
    QString AddIssue(const QString& guid = QStringLiteral("G-1"))
    {
        CSbvIssue issue;
        issue.InitNew(QStringLiteral("5"));
        issue.CreateName = QStringLiteral("Ann Lee");
        issue.CreateUser = QStringLiteral("ann");
        // Quotes, ampersand and angle brackets together, so one upload covers every character the
        // attribute escape must replace.
        issue.Desc = QStringLiteral("Door \"D1\" & <frame>");
        // A blank and a CR LF pair: the upload must code the blank and the line feed and drop the
        // carriage return.
        issue.Note = QStringLiteral("a b\r\nc");
        issue.Guid = guid;
        issue.AddAsn(QStringLiteral("5.2"), CSbvIssAsn::KindDwg, QStringLiteral("View 1"), -1);
        QString error;
        // EXPECT rather than ASSERT, because the fatal form returns without a value and cannot be
        // used in a function that returns one.
        EXPECT_EQ(m_mgr->AddIssue(QStringLiteral("5"), issue, &error), 1) << qPrintable(error);
        return issue.GetID();
    }

    // The address holds the three patterns an upload can fill from the project and the issue, so
    // the recorded path shows each replacement. A further call sets a new reply for the same path.
    void RouteUpload(const QByteArray& reply)
    {
        m_server.Route("/up", {200, reply, {}});
        m_mgr->SetProjPref(QStringLiteral("5"), RProjPref::SHRfiUpld,
                           m_server.Url(QStringLiteral("/up?p={{projid}}&r={{rfiid}}&s={{sessionid}}")), false);
    }

    // The scale lies on drawing 5.1, as do the measurements from Tko. The returned copy carries
    // the ID given by SetNewScaleId, which the import test compares against.
    CRScaleDet AddDetScale(const QString& desc, RECT rect, double act)
    {
        CRScaleDet det;
        det.SetDwgID(QStringLiteral("5.1"));
        det.Desc = desc;
        det.Rect = rect;
        det.Scale = Ratio(act);
        QString error;
        EXPECT_EQ(m_mgr->SetNewScaleId(QStringLiteral("5.1"), det), 1);
        EXPECT_EQ(m_mgr->AddDetailScale(det, error), 1) << qPrintable(error);
        return det;
    }

    // One inch on the drawing stands for act inches, so two ratios compare simply: 100 against 105
    // is a difference of 5 percent. Unset must be 0 for the scale to count as given.
    static CRScale Ratio(double act)
    {
        CRScale scale;
        scale.Unset = 0;
        scale.DwgUom = ScaleInch;
        scale.ActUom = ScaleInch;
        scale.DwgDist = 1.0;
        scale.ActDist = act;
        return scale;
    }

    // Exists only in memory, on drawing 5.1 and with no detail scale ID; its description is the
    // name the error messages quote.
    static std::unique_ptr<CSbvDoxTko> Tko(RECT bounds)
    {
        auto tko = std::make_unique<CSbvDoxTko>(nullptr);
        tko->SetDwgID(QStringLiteral("5.1"));
        tko->SetDesc(QStringLiteral("Wall 3"));
        tko->SetBounds(bounds);
        return tko;
    }

    LocalHttpServer m_server;
};

// The exact body of a first upload. The issue has no post time yet, hence new="1" beside an empty
// createdate. The note "a b\r\nc" appears coded, and the drawing's assignment stands alone in its
// CDATA section, with no scale ahead of it.
const QString kFirstUpload = QStringLiteral(
    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\n"
    "<rfi id=\"G-1\" name=\"Door &#34;D1&#34; &#38; &#60;frame&#62;\" new=\"1\" \n"
    "  createdate=\"\" createname=\"Ann Lee\" createuser=\"ann\"\n"
    "  sessionid=\"s&#38;1\" statusorig=\"O\" statuscurr=\"O\" >\n"
    "  <description>a\\sb\\nc\n    </description>\n"
    "  <sheet sheetid=\"SH-2\" ><annotations>\n"
    "<![CDATA[Asn{ DDID(\"5.2\") Tp(\"D\") Vw(\"View 1\") } ]]>"
    "\n    </annotations></sheet>\n"
    "  </rfi>\n");

}  // namespace

// Covers two uploads of one issue: the first takes the post time, the second must leave that time
// alone and stamp only the activity added in between.
TEST_P(RfiExchangeTest, UploadPostsTheRfiAndStampsThePostTimeOnTheSitesYes)
{
    const QString id = AddIssue();
    RouteUpload("1");
    // Built without a database, it takes the program's own, which has to be the one the fixture
    // writes to.
    CSbvRfiUpld upload;
    QString error;
    // The stamp is taken from the clock inside Upload in whole seconds, so it can only be checked
    // against a range read before and after.
    const std::int64_t before = QDateTime::currentSecsSinceEpoch();
    ASSERT_TRUE(upload.Upload(id, error)) << qPrintable(error);
    const std::int64_t after = QDateTime::currentSecsSinceEpoch();

    ASSERT_EQ(m_server.Requests().size(), 1);
    const LocalHttpServer::Request sent = m_server.Requests().front();
    EXPECT_EQ(sent.method, "POST");
    // The issue ID contains a dot, which the URL encoding turns into "%2E"; the blank becomes "+"
    // and the ampersand "%26".
    EXPECT_EQ(sent.path, "/up?p=P+7&r=" + id.toLatin1().replace(".", "%2E") + "&s=s%261");
    EXPECT_EQ(sent.headers.value("content-type"), "text/xml");
    EXPECT_EQ(QString::fromUtf8(sent.body), kFirstUpload);

    CSbvIssue stored;
    // Read back from the database, because the stamp in the exchange's own copy would prove
    // nothing about what was stored.
    ASSERT_EQ(m_mgr->GetIssue(id, stored), 1);
    // The time of the post itself.
    EXPECT_GE(stored.PostTime, before);
    EXPECT_LE(stored.PostTime, after);

    // A later activity goes up unposted beside the posted issue, which keeps its time.
    stored.AddNewAct(QStringLiteral("5"));
    // The activity is added through the database, not to the issue the exchange still holds, so
    // the next upload shows it only if Upload loads the issue afresh.
    stored.Activities.back()->Note = QStringLiteral("Checked");
    stored.Activities.back()->AddTarget(QStringLiteral("5.2"));
    ASSERT_EQ(m_mgr->UpdateIssue(stored, error), 1) << qPrintable(error);
    // Kept aside, as stored is read again after the second upload.
    const std::int64_t first = stored.PostTime;
    ASSERT_TRUE(upload.Upload(id, error)) << qPrintable(error);
    const QString second = QString::fromUtf8(m_server.Requests().back().body);
    // The issue now goes out as already posted, with the time of the first upload as its
    // createdate.
    EXPECT_TRUE(second.contains(QStringLiteral("name=\"Door &#34;D1&#34; &#38; &#60;frame&#62;\" new=\"0\" \n  createdate=\"") +
                                FormatIsoDateTime(first) + QLatin1Char('"')))
        << qPrintable(second);
    // The activity beside it is still new, so its own createdate is empty.
    EXPECT_TRUE(second.contains(QStringLiteral("status=\"O\" new=\"1\" \n    createdate=\"\" ")));
    // The activity's sheet names the drawing by its site ID, where the issue's sheet carries a
    // whole "Asn" object.
    EXPECT_TRUE(second.contains(QStringLiteral("    <description>Checked\n      </description>\n"
                                               "    <sheet sheetid=\"SH-2\" ><annotations>\n"
                                               "<![CDATA[DwgAsn(\"SH-2\") ]]>\n      </annotations></sheet>\n"
                                               "    </rfiactivity>\n  </rfi>\n")))
        << qPrintable(second);
    ASSERT_EQ(m_mgr->GetIssue(id, stored), 1);
    // Stamping fills only post times that are still 0: the issue's stays as it was and the
    // activity's is set.
    EXPECT_EQ(stored.PostTime, first);
    ASSERT_EQ(stored.Activities.size(), 1u);
    EXPECT_NE(stored.Activities.front()->PostTime, 0);
    EXPECT_FALSE(stored.HasUnposted());
}

TEST_P(RfiExchangeTest, RepliesOtherThanYesFailAndLeaveTheIssueUnposted)
{
    // The replies a site can give: a yes with and without further text, a no with its reason, text
    // that starts with neither digit, and nothing at all.
    const struct {
        QByteArray reply;
        bool ok;
        const char* error;
    } cases[] = {
        {"1", true, ""},
        {"1 stored as 44", true, ""},
        {"0Session expired", false, "Session expired"},
        {"Internal trouble", false, "Internal trouble"},
        {"", false, "Unidentified posting error"},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Each case needs an issue of its own, since one that was accepted before would already
        // have a post time and spoil the check at the end.
        const QString id = AddIssue(QStringLiteral("G-%1").arg(++n));
        RouteUpload(c.reply);
        CSbvRfiUpld upload;
        QString error;
        EXPECT_EQ(upload.Upload(id, error), c.ok) << c.reply.constData();
        // After a yes the error must have stayed empty.
        EXPECT_EQ(error, QString::fromLatin1(c.error)) << c.reply.constData();
        CSbvIssue stored;
        ASSERT_EQ(m_mgr->GetIssue(id, stored), 1);
        // The stored post time must be set exactly when the upload succeeded; after a refusal it
        // is still 0, so the issue can go up as new again.
        EXPECT_EQ(stored.PostTime != 0, c.ok) << c.reply.constData();
    }
}

// Takes the requirements away one by one, which also fixes the order of the checks: the issue
// first, then the session, then the address.
TEST_P(RfiExchangeTest, UploadNeedsTheIssueTheSessionAndTheAddress)
{
    CSbvRfiUpld upload;
    QString error;
    EXPECT_FALSE(upload.Upload(QStringLiteral("5.99"), error));
    EXPECT_EQ(error, QLatin1String("Issue not found"));

    const QString id = AddIssue();
    // The issue and the session are there now, but the fixture sets no upload address.
    EXPECT_FALSE(upload.Upload(id, error));
    EXPECT_EQ(error, QLatin1String("Project Upload URL not specified"));

    // Both the session and the address are missing at this point, and the session's message must
    // win.
    m_mgr->DeleteProjPref(QStringLiteral("5"), RProjPref::SHSessionID, false);
    EXPECT_FALSE(upload.Upload(id, error));
    EXPECT_EQ(error, QLatin1String("Project Session ID not specified"));

    // Nothing listens on the port any more: the transport's reason follows.
    m_mgr->SetProjPref(QStringLiteral("5"), RProjPref::SHSessionID, QStringLiteral("s"), false);
    // The server lives only inside the block, so its port is closed by the time the address is
    // used, while the URL itself is well formed.
    QString deadUrl;
    {
        LocalHttpServer gone;
        deadUrl = gone.Url(QStringLiteral("/up"));
    }
    m_mgr->SetProjPref(QStringLiteral("5"), RProjPref::SHRfiUpld, deadUrl, false);
    EXPECT_FALSE(upload.Upload(id, error));
    EXPECT_TRUE(error.startsWith(QLatin1String("Unable to send XML\n\n"))) << qPrintable(error);
    // The fixed part of the message is exactly 20 characters long, so anything above that is a
    // reason from the transport.
    EXPECT_GT(error.size(), 20);
}

TEST_P(RfiExchangeTest, PatternsAreReplacedOrRefusedWhereTheyStand)
{
    // For the failing rows out is the message. The reported positions count from 1: in the third
    // row the open braces stand at index 19, after 9 characters of address, 9 of pattern and a
    // slash, so the message says 20.
    const struct {
        const char* projId;
        const char* url;
        const char* out;  // the URL after, or the error
        bool ok;
    } cases[] = {
        {"5", "http://h/{{projid}}/{{rfiid}}?s={{sessionid}}&v={{vrnovers}}", "http://h/P+7/R%2F1?s=s%261&v=V", true},
        {"5", "x{{", "Unclosed subtitution pattern at 2:\n    x{{", false},
        // After a pattern that closes, the position is the unclosed one's.
        {"5", "http://h/{{rfiid}}/{{x", "Unclosed subtitution pattern at 20:\n    http://h/{{rfiid}}/{{x", false},
        {"5", "x{{abc}}", "Unknown subtitution pattern \"abc\" at 4:\n    x{{abc}}", false},
        {"5", "http://h/{{dwgid}}", "{{dwgid}} cannot be used in RFI URLs", false},
        {"", "{{projid}}", "No project specified for {{projid}} substitution", false},
        {"8", "{{projid}}", "Project \"8\" has been deleted", false},
        {"6", "{{projid}}", "No Remote ID for Project \"6\"", false},
        {"5", "plain", "plain", true},
    };
    // Project 6 exists without a Remote ID, whereas 8 is never added; the two must give different
    // messages.
    AddProject(QStringLiteral("6"));
    for (const auto& c : cases) {
        CSbvRfiUpld upload;
        // The members are set directly, because Substitute reads no session or address from the
        // preferences.
        upload.ProjID = QString::fromLatin1(c.projId);
        // The slash must not split the path, so it is expected as "%2F".
        upload.RfiID = QStringLiteral("R/1");
        upload.SessionID = QStringLiteral("s&1");
        QString url = QString::fromLatin1(c.url);
        QString error;
        EXPECT_EQ(upload.Substitute(url, error), c.ok) << c.url;
        EXPECT_EQ(c.ok ? url : error, QString::fromLatin1(c.out)) << c.url;
        // A failure leaves the URL untouched even when an earlier pattern in it was already
        // resolved, as in the row with "{{rfiid}}" before the open braces.
        if (!c.ok)
            EXPECT_EQ(url, QString::fromLatin1(c.url));
    }
}

// Follows one reply from the site through the reader into the download record, and from there into
// an issue, then tries two replies that must fail.
TEST_P(RfiExchangeTest, DownloadReadsTheRfiWithItsActivitiesAndSheets)
{
    // The reply is irregular on purpose: blanks around the IDs, an attribute name with capitals,
    // two descriptions in one element, and a nested "rfi" that changes the current status.
    m_server.Route("/dn", {200,
                           "<?xml version=\"1.0\"?>\n"
                           "<rfi id=\" G-9 \" name=\"Stair\" chgstat=\"1\" createname=\"Bo\" createuser=\"bo\""
                           " createdate=\"2026-03-04T05:06:07Z\" SessionID=\"S2\" statuscurr=\"C\" statusorig=\"O\">"
                           "<description>one\\stwo</description><description>\\nthree</description>"
                           "<sheet sheetid=\"SH-1\"><annotations><![CDATA[Asn{ DDID(\"x\") } ]]></annotations></sheet>"
                           "<rfiactivity id=\"A-1 \" status=\"R\" createname=\"Cy\" createuser=\"cy\" new=\"0\">"
                           "<description>done</description><sheet sheetid=\"SH-2\"/></rfiactivity>"
                           "<rfi statuscurr=\"R\"/>"
                           "</rfi>",
                           {}});
    m_mgr->SetProjPref(QStringLiteral("5"), RProjPref::SHRfiDnld, m_server.Url(QStringLiteral("/dn?id={{rfiid}}")), false);
    CSbvRfiUpld exchange;
    QString error;
    // The ID asked for differs from the one in the reply. It only fills the address; the record
    // takes its ID from the XML.
    std::unique_ptr<CSbvMemDnldRfi> rfi = exchange.Download(QStringLiteral("5"), QStringLiteral("G 9"), error);
    ASSERT_TRUE(rfi) << qPrintable(error);
    EXPECT_EQ(m_server.Requests().back().path, "/dn?id=G+9");
    // The blanks around the attribute's value are gone.
    EXPECT_EQ(rfi->ID, QLatin1String("G-9"));
    EXPECT_TRUE(rfi->ChgStat);
    EXPECT_EQ(rfi->SessionID, QLatin1String("S2"));
    EXPECT_EQ(rfi->StatusCurr, QLatin1String("R"));  // the nested element merged
    // The two descriptions are joined without a separator, and the codes are still in place:
    // decoding happens when an issue is made from the record.
    EXPECT_EQ(rfi->Description, QLatin1String("one\\stwo\\nthree"));
    ASSERT_EQ(rfi->Sheets.size(), 1u);
    EXPECT_EQ(rfi->Sheets[0]->SheetID, QLatin1String("SH-1"));
    // The annotation text is kept exactly, including its last blank, unlike the trimmed IDs.
    EXPECT_EQ(rfi->Sheets[0]->Annotations, QLatin1String("Asn{ DDID(\"x\") } "));
    ASSERT_EQ(rfi->Activities.size(), 1u);
    const CSbvMemDnldRfiAct& act = *rfi->Activities[0];
    EXPECT_EQ(act.ID, QLatin1String("A-1"));
    EXPECT_EQ(act.Description, QLatin1String("done"));
    ASSERT_EQ(act.Sheets.size(), 1u);
    // A sheet under an activity points back both to the activity and to the RFI that holds it.
    EXPECT_EQ(act.Sheets[0]->Act, &act);
    EXPECT_EQ(act.Sheets[0]->Rfi, rfi.get());

    CSbvIssue issue;
    issue.FromDnld(*rfi);
    // The activities are not part of FromDnld here; each is added by its own call.
    issue.AddActFromDnld(act);
    // Now decoded: "\s" is a blank, and "\n" becomes a CR LF pair.
    EXPECT_EQ(issue.Note, QLatin1String("one two\r\nthree"));
    // The status letters turn into numbers: "R" from the nested element gives 3, and the original
    // "O" gives 1.
    EXPECT_EQ(issue.StatCurr, 3);
    EXPECT_EQ(issue.StatOrig, 1);
    // This is 2026-03-04 05:06:07 UTC in seconds since 1970, so the "Z" of the createdate was
    // honoured and the local time zone plays no part.
    EXPECT_EQ(issue.PostTime, 1772600767);
    EXPECT_EQ(issue.Activities.front()->Status, 3);

    // A reply that is not XML, and a site that is not there.
    m_server.Route("/bad", {200, "<rfi", {}});
    m_mgr->SetProjPref(QStringLiteral("5"), RProjPref::SHRfiDnld, m_server.Url(QStringLiteral("/bad")), false);
    EXPECT_FALSE(exchange.Download(QStringLiteral("5"), QStringLiteral("G"), error));
    EXPECT_FALSE(error.isEmpty());
    // No route exists for this path, so the fetch fails, and the message must show the address
    // after its patterns were replaced.
    m_mgr->SetProjPref(QStringLiteral("5"), RProjPref::SHRfiDnld, m_server.Url(QStringLiteral("/none")), false);
    EXPECT_FALSE(exchange.Download(QStringLiteral("5"), QStringLiteral("G"), error));
    EXPECT_EQ(error, QStringLiteral("Unable to download from URL:\n    ") + m_server.Url(QStringLiteral("/none")));
}

// A takeoff that arrives without a detail scale may lie outside the existing one, but neither
// across its edge nor inside it.
TEST_P(RfiExchangeTest, MeasurementsWithoutADetailScaleMustStayClearOfThem)
{
    // Covers 0 to 100 both ways, so the three rows below lie clear of it, across its corner and
    // fully inside.
    AddDetScale(QStringLiteral("Detail A"), {0, 0, 100, 100}, 100.0);
    const struct {
        RECT bounds;
        bool ok;
        const char* how;
    } cases[] = {
        {{200, 200, 300, 300}, true, ""},
        {{50, 50, 150, 150}, false, "Partially overlaps scale"},
        {{10, 10, 20, 20}, false, "Fits entirely within scale"},
    };
    for (const auto& c : cases) {
        CRErrorSet errors;
        auto tko = Tko(c.bounds);
        EXPECT_EQ(CheckDoxDetScales(*m_mgr, *tko, errors), c.ok) << c.how;
        // Exactly one error for a conflict; the text check below relies on it being there.
        ASSERT_EQ(errors.GetCount(), c.ok ? 0 : 1);
        if (!c.ok)
            EXPECT_EQ(errors.GetErrorText(0),
                      QStringLiteral("Measurement conflicts with detail scale\n  \tMeasurement: Wall 3\n  Detail Scale: "
                                     "Detail A (%1)")
                          .arg(QString::fromLatin1(c.how)));
    }
}

// Covers the ways an imported scale can end: joined to the existing one, refused for its ratio or
// its place, added as new, or rejected by the database.
TEST_P(RfiExchangeTest, ImportedDetailScalesJoinTheOneThatHoldsTheMeasurementOrAreAdded)
{
    const CRScaleDet existing = AddDetScale(QStringLiteral("Detail A"), {0, 0, 100, 100}, 100.0);
    // The limit is inclusive: 105 against 100 is exactly 5 percent and passes, 105.01 does not.
    // The last row has equal ratios and fails only because the measurement crosses the edge of the
    // existing scale.
    const struct {
        RECT importRect;
        RECT bounds;
        double act;
        bool ok;
        const char* error;
    } cases[] = {
        {{0, 0, 90, 90}, {10, 10, 20, 20}, 105.0, true, ""},
        {{0, 0, 90, 90}, {10, 10, 20, 20}, 105.01, false,
         "Existing and Import Detail scales differ by 5.01%\n  Measurement: Wall 3\n     Existing: Detail A\n"
         "       Import: Sent"},
        {{0, 0, 90, 90}, {50, 50, 150, 150}, 100.0, false,
         "Measurement \"Wall 3\" cannot be added to drawing\n  It partially overlaps detail scale \"Detail A\""},
    };
    for (const auto& c : cases) {
        CRScaleDet imported;
        imported.Desc = QStringLiteral("Sent");
        imported.Rect = c.importRect;
        imported.Scale = Ratio(c.act);
        auto tko = Tko(c.bounds);
        CRErrorSet errors;
        EXPECT_EQ(CheckImportDetScale(*m_mgr, imported, *tko, errors), c.ok) << c.act;
        // For the passing row the expected text is empty, so asking for error 0 of an empty set
        // must give an empty string.
        EXPECT_EQ(errors.GetErrorText(0), QString::fromLatin1(c.error));
        // On success the measurement takes the ID of the existing scale, not one made for the
        // import; on failure it is left without any.
        EXPECT_EQ(tko->GetScaleID(), c.ok ? existing.ID : QString());
    }

    // Clear of every detail scale of the drawing, the imported one is added for it.
    CRScaleDet imported;
    imported.Desc = QStringLiteral("Sent");
    // Far from the existing 0 to 100 area, so there is nothing to join and the scale has to be
    // stored.
    imported.Rect = {300, 300, 400, 400};
    imported.Scale = Ratio(50.0);
    auto tko = Tko({310, 310, 320, 320});
    CRErrorSet errors;
    ASSERT_TRUE(CheckImportDetScale(*m_mgr, imported, *tko, errors));
    EXPECT_FALSE(tko->GetScaleID().isEmpty());
    EXPECT_NE(tko->GetScaleID(), existing.ID);
    CRScaleDet stored;
    // Looked up under the ID the measurement received, which shows that this ID belongs to the
    // newly stored scale.
    EXPECT_EQ(m_mgr->SeekDetailScale(QStringLiteral("5.1"), tko->GetScaleID(), 0, &stored), 1);
    EXPECT_EQ(stored.Desc, QLatin1String("Sent"));

    // A detail scale the store refuses: the measurement fails with it.
    RefuseOps("DocScales", {"INSERT"});
    CRScaleDet again = imported;
    // Moved to a free area, because the scale at 300 to 400 is stored by now and the import must
    // need an insert to reach the refusal.
    again.Rect = {500, 500, 600, 600};
    auto other = Tko({510, 510, 520, 520});
    EXPECT_FALSE(CheckImportDetScale(*m_mgr, again, *other, errors));
    // The measurement must not keep the ID of a scale that was never stored.
    EXPECT_TRUE(other->GetScaleID().isEmpty());
    // The same error set served the successful import above, so a count of 1 also shows that
    // import reported nothing.
    EXPECT_EQ(errors.GetCount(), 1);
}

// A plain TEST without the fixture, as the functions are static or free and need neither database
// nor server.
TEST(RfiTextTest, NotesAndStreamsAreWrittenAsTheSiteReadsThem)
{
    EXPECT_EQ(CSbvRfiUpld::WriteText(QStringLiteral("a b\r\nc\\d \"]]>\"")),
              QLatin1String("a\\sb\\nc\\\\d\\s&#34;]]&#62;&#34;"));
    // The raw blank and line feed after the "d" disappear, which lets the XML indent its closing
    // tag. An unknown code such as "\x" stays as it is.
    EXPECT_EQ(DecodeIssueText(QStringLiteral("a\\sb\\nc\\\\d \n\\x")), QLatin1String("a b\r\nc\\d\\x"));
    EXPECT_EQ(CSbvRfiUpld::WriteCData(QStringLiteral("x]]>y")), QLatin1String("<![CDATA[x]]>]]&#62;<![CDATA[y]]>"));
    // Beyond ASCII a character goes as a reference, so the declared single-byte encoding holds.
    EXPECT_EQ(CSbvRfiUpld::WriteCData(QStringLiteral("m\u00b2\x01")), QLatin1String("<![CDATA[m]]>&#178;<![CDATA[]]>"));
    EXPECT_EQ(CSbvRfiUpld::WriteText(QStringLiteral("\u20ac")), QLatin1String("&#8364;"));
    // Both notes contain backslashes that look like codes and must survive the round trip. The
    // line break is CR LF because that is what the decoder writes for "\n"; a lone line feed would
    // not come back the same.
    for (const QString& note : {QStringLiteral("two  blanks\r\nand \\s"), QStringLiteral("\\\\n")})
        EXPECT_EQ(DecodeIssueText(CSbvRfiUpld::WriteText(note)), note);
}

// The TEST_P cases run only through this instantiation, here once each on SQLite.
INSTANTIATE_TEST_SUITE_P(Sqlite, RfiExchangeTest, ::testing::Values(RTestEngine::Sqlite), ProjDbEngineName);
