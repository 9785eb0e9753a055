// Issues of a project linked to a project web site in the running program: Post Issue in the
// issue list sends the RFI to the site (a server on 127.0.0.1) and, on its "1", the issue is
// posted; a site that refuses leaves the issue unposted and says why. A Sub-Hub link that
// offers an RFI imports it: a measurement partly over a detail scale is refused and logged; the
// open issues window shows it, and a project no project carries yet is made for it first. A
// sheet fetched for the import becomes a drawing of the project with its measurements, or, when
// the project cannot store it, leaves no copy behind.
#include "foundation/AppCmds.h"
#include "foundation/DesktopOpen.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/Scale.h"
#include "foundation/StrmTxt.h"
#include "foundation/TextFile.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/records/Trace.h"
#include "model/drawing/SorbelDwg.h"
#include "model/projects/SbvDwgTag.h"
#include "model/projects/SbvProj.h"
#include "platform/testing/TestEnv.h"
#include "shell/CmdMgr.h"
#include "model/online/SbvIssue.h"
#include "panels/dialogs/DlgIssLst.h"
#include "panels/dialogs/DlgIssProp.h"
#include "panels/dialogs/IssLstOwner.h"
#include "panels/dialogs/IssLstRecMgr.h"
#include "platform/testing/LocalHttpServer.h"
#include "projects/dialogs/PShtPrjWz.h"
#include "drawing/window/WndDwg.h"
#include "shell/MainFrame.h"
#include "shell/dwgwnd/ShellDwgWnd.h"
#include "shell/tests/ShellEnv.h"
#include "stores/SbvProjDBMgr.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWizard>

namespace {

// The stream of one takeoff of two points over the rectangle, as the site sends it; with a
// trace, an area of its four corners drawn with it.
QByteArray DoxObject(const QString& desc, RECT bounds, const CRTrace* trace = nullptr)
{
    CSbvDoxTko tko(nullptr);
    tko.SetDesc(desc);
    tko.AddPt(bounds.left, bounds.top, false);
    if (trace) {
        tko.SetTrace(*trace, nullptr);
        tko.AddPt(bounds.right, bounds.top, false);
    }
    tko.AddPt(bounds.right, bounds.bottom, false);
    if (trace)
        tko.AddPt(bounds.left, bounds.bottom, false);
    tko.SetBounds(bounds);
    CRStrmStrOut out;
    out.BeginObject(QStringLiteral("Dox"));
    tko.Write(out, nullptr);
    out.EndObject();
    return out.GetBuffer();
}

class ProgramRfiTest : public ShellTest {
protected:
    static CSbvProjDBMgr& Db() { return *CSbvProjDBMgr::Get(); }
    static CRGuiDlgMgrIssLst* List() { return FindIssueList(GetMainDwgWnd()); }
    static void ClickBarButton(CRGuiDlgIssBar* dlg, int id)
    {
        QAction* action = dlg->Action(id);
        ASSERT_NE(action, nullptr) << id;
        auto* button = qobject_cast<QToolButton*>(dlg->findChild<QToolBar*>()->widgetForAction(action));
        ASSERT_NE(button, nullptr) << id;
        ASSERT_TRUE(button->isEnabled()) << id;
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::qWait(30);
    }
    // A new issue typed into the properties and saved from the list's Add.
    void AddIssue(CRGuiDlgMgrIssLst* list, const QString& title)
    {
        auto* listDlg = static_cast<CRGuiDlgIssLst*>(list->GetDialog());
        ClickBarButton(listDlg, CRGuiDlgMgrIssLst::CmdAdd);
        ASSERT_TRUE(WaitFor([&] { return list->GetPropMgr() && list->GetPropMgr()->GetDialog(); }));
        auto* propDlg = static_cast<CRGuiDlgIssProp*>(list->GetPropMgr()->GetDialog());
        ASSERT_TRUE(WaitFor([propDlg] {
            auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            return edit && propDlg->isAncestorOf(edit);
        }));
        QTest::keyClicks(QApplication::focusWidget(), title);
        QApplication::processEvents();
        ClickBarButton(propDlg, CRGuiDlgMgrIssProp::CmdSave);
        ASSERT_TRUE(WaitFor([&] { return !list->GetPropMgr() && listDlg->isVisible(); }))
            << qPrintable(m_boxes->Texts().join('|'));
    }
    static CSbvIssuePtrArray StoredIssues(const QString& projId)
    {
        CSbvIssuePtrArray issues;
        Db().ListIssues(projId, issues);
        return issues;
    }

    // The program on the project "Depot" with its drawing "Ground", which the site knows as "S1".
    void StartOnLinkedProject(QString& projId, QString* dwgId = nullptr)
    {
        projId = AddOpeningProject(QStringLiteral("Depot"), QStringLiteral("Ground"), dwgId);
        ASSERT_NE(StartOnDwg(), nullptr);
        CSbvProj proj = Mgr().GetCurProj();
        proj.RemoteID = QStringLiteral("S1");
        QString error;
        ASSERT_EQ(Db().UpdateProj(proj, nullptr, error), 1) << qPrintable(error);
    }
    // The site serves the sheet "SH-5" (a blank page, whose bytes come back) and an RFI whose
    // sheet stream assigns the drawing and holds one area.
    QByteArray RouteSheetRfi()
    {
        const QString sheet = vrnotest::MakeTempFolder() + QStringLiteral("/level.tif");
        WritePagesTiff(sheet, 1);
        const QByteArray page = vrnotest::ReadFile(sheet);
        m_site.Route("/files/level.tif", {200, page, {}});
        const CRTrace trace = SolidAreaTrace(QStringLiteral("Landing"));
        const QByteArray annotations = "Asn{ DDID(\"x\") Tp(\"D\") Vw(\"East\") } " +
                                       DoxObject(QStringLiteral("Rail run"), {120, 140, 520, 380}, &trace);
        m_site.Route("/rfi", {200,
                              "<?xml version=\"1.0\"?>\n<rfi id=\"G-80\" name=\"Stair rail\" statuscurr=\"O\">"
                              "<description>How high?</description>"
                              "<sheet sheetid=\"SH-5\"><annotations><![CDATA[" + annotations + "]]></annotations></sheet>"
                              "</rfi>",
                              {}});
        return page;
    }

    vrnotest::LocalHttpServer m_site;
};

}  // namespace

TEST_F(ProgramRfiTest, PostIssueSendsTheRfiToTheProjectsWebSite)
{
    const QString projId = AddOpeningProject(QStringLiteral("Linked clinic"), QStringLiteral("Ground"));
    ASSERT_NE(StartOnDwg(), nullptr);
    // What a project web site's link leaves with the project.
    Db().SetProjPref(projId, RProjPref::SHCrName, QStringLiteral("Ann Lee"), false);
    Db().SetProjPref(projId, RProjPref::SHCrUser, QStringLiteral("ann"), false);
    Db().SetProjPref(projId, RProjPref::SHSessionID, QStringLiteral("S-42"), false);
    Db().SetProjPref(projId, RProjPref::SHRfiUpld, m_site.Url(QStringLiteral("/rfi/post?s={{sessionid}}")), false);
    m_site.Route("/rfi/post", {200, "1", {}});

    ClickMenuItem(m_app->GetFrame()->menuBar(), QStringLiteral("&View"), QStringLiteral("Issues Window"));
    ASSERT_TRUE(WaitFor([] { return List() && List()->GetListWindow() && List()->GetListWindow()->isVisible(); }));
    CRGuiDlgMgrIssLst* list = List();
    auto* listDlg = static_cast<CRGuiDlgIssLst*>(list->GetDialog());
    AddIssue(list, QStringLiteral("Missing lintel"));
    auto stored = StoredIssues(projId);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]->CreateName, QLatin1String("Ann Lee"));
    EXPECT_EQ(stored[0]->PostTime, 0);

    ClickBarButton(listDlg, CRGuiDlgMgrIssLst::CmdPost);
    ASSERT_TRUE(WaitFor([&] { return !m_site.Requests().isEmpty(); }));
    const auto sent = m_site.Requests().front();
    EXPECT_EQ(sent.path, "/rfi/post?s=S%2D42");
    const QString xml = QString::fromUtf8(sent.body);
    EXPECT_TRUE(xml.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\n<rfi id=\"") +
                               stored[0]->Guid + QStringLiteral("\" name=\"Missing lintel\" new=\"1\" \n"
                                                                "  createdate=\"\" createname=\"Ann Lee\" createuser=\"ann\"\n"
                                                                "  sessionid=\"S-42\" statusorig=\"O\" statuscurr=\"O\" >\n")))
        << qPrintable(xml);
    stored = StoredIssues(projId);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_NE(stored[0]->PostTime, 0);
    EXPECT_EQ(list->Records().At(0)->PostTime, stored[0]->PostTime);
    EXPECT_FALSE(listDlg->Action(CRGuiDlgMgrIssLst::CmdPost)->isEnabled());
    EXPECT_TRUE(m_boxes->Texts().isEmpty()) << qPrintable(m_boxes->Texts().join('|'));
    EXPECT_TRUE(SaveScreenshot(listDlg->grab().toImage(), QStringLiteral("rfi-posted-list")));

    // The site refuses the next one: its reason is shown and the issue stays unposted.
    m_site.Route("/rfi/post", {200, "0Session expired", {}});
    AddIssue(list, QStringLiteral("Stair width"));
    ASSERT_EQ(list->Records().GetRecordCount(), 2);
    // The new issue has the focus, so Post Issue is offered again.
    ClickBarButton(listDlg, CRGuiDlgMgrIssLst::CmdPost);
    ASSERT_TRUE(WaitFor([&] { return !m_boxes->Texts().isEmpty(); }));
    EXPECT_EQ(m_boxes->Texts().last(), QLatin1String("Session expired"));
    EXPECT_EQ(m_site.Requests().size(), 2);
    int unposted = 0;
    for (const auto& issue : StoredIssues(projId))
        unposted += issue->PostTime == 0 ? 1 : 0;
    EXPECT_EQ(unposted, 1);
}


TEST_F(ProgramRfiTest, ASubHubLinkImportsItsRfiAndRefusesAMeasurementOverADetailScale)
{
    QString projId, dwgId;
    ASSERT_NO_FATAL_FAILURE(StartOnLinkedProject(projId, &dwgId));
    // The drawing as the site knows it; a detail scale on the drawing.
    QString error;
    CSbvDwgTag dwg;
    ASSERT_EQ(Db().LoadDwgTag(dwgId, dwg), 1);
    dwg.RemoteURL = QStringLiteral("SH-1");
    dwg.CurrVersRemID = QStringLiteral("SH-1");
    ASSERT_EQ(Db().UpdateDwgTag(dwg, nullptr, error), 1) << qPrintable(error);
    Mgr().ReloadDwgList();
    CRScaleDet det;
    det.SetDwgID(dwgId);
    det.Desc = QStringLiteral("Stair detail");
    det.Rect = {100, 100, 400, 400};
    det.Scale.Unset = 0;
    ASSERT_EQ(Db().SetNewScaleId(dwgId, det), 1);
    ASSERT_EQ(Db().AddDetailScale(det, error), 1) << qPrintable(error);

    const QByteArray annotations = "Asn{ DDID(\"x\") Tp(\"D\") Vw(\"North\") } " +
                                   DoxObject(QStringLiteral("Across the stair"), {300, 300, 600, 600}) +
                                   DoxObject(QStringLiteral("Clear wall"), {700, 100, 900, 200});
    m_site.Route("/rfi", {200,
                          "<?xml version=\"1.0\"?>\n<rfi id=\"G-77\" name=\"Door swing\" createname=\"Bo\""
                          " createuser=\"bo\" statuscurr=\"O\" statusorig=\"O\" chgstat=\"1\">"
                          "<description>Which\\sway?</description>"
                          "<sheet sheetid=\"SH-1\"><annotations><![CDATA[" + annotations + "]]></annotations></sheet>"
                          "</rfi>",
                          {}});
    const QString link = vrnotest::MakeTempFolder() + QStringLiteral("/rfi.shx");
    ASSERT_TRUE(vrnotest::WriteFile(
        link, "<subhub urlprefix=\"" + m_site.Url(QStringLiteral("/files/")).toUtf8() + "\" sessionid=\"S-9\" rfidnld=\"" +
                  m_site.Url(QStringLiteral("/rfi?id={{rfiid}}&amp;s={{sessionid}}")).toUtf8() +
                  "\" createname=\"Ann\" createuser=\"ann\"><project desc=\"Depot\" projid=\"S1\"/>"
                  "<dwg dwgdesc=\"Ground\" dwgfilename=\"ground.pdf\" dwgid=\"SH-1\" dwgurl=\"S1/ground.pdf\"/>"
                  "<rfi rfiid=\"12\" rfidesc=\"Door swing\" import=\"1\"/></subhub>"));
    QString shown;
    SetDesktopOpener([&shown](const QUrl& url) {
        ReadTextFile(url.toLocalFile(), shown);
        return true;
    });
    m_boxes->QueueAnswer(IDYES);
    m_app->GetFrame()->SetOpenPath(link);
    m_app->GetFrame()->OnCommand(RCmd::OpenLinkFile);
    SetDesktopOpener({});

    ASSERT_FALSE(m_site.Requests().isEmpty());
    EXPECT_EQ(m_site.Requests().last().path, "/rfi?id=12&s=S%2D9");
    EXPECT_EQ(m_boxes->Texts(), QStringList{"1 errors and 0 warnings were generated during the import\n"
                                            "Do you wish to review them?"});
    EXPECT_TRUE(shown.contains(QLatin1String("Measurement conflicts with detail scale"))) << qPrintable(shown);
    EXPECT_TRUE(shown.contains(QLatin1String("Measurement: Across the stair"))) << qPrintable(shown);
    EXPECT_TRUE(shown.contains(QLatin1String("Detail Scale: Stair detail (Partially overlaps scale)"))) << qPrintable(shown);

    // The issue with the drawing and the measurement that passed; that one is stored.
    const auto issues = StoredIssues(projId);
    ASSERT_EQ(issues.size(), 1u);
    const CSbvIssue& issue = *issues[0];
    EXPECT_EQ(issue.Desc, QLatin1String("Door swing"));
    EXPECT_EQ(issue.Guid, QLatin1String("G-77"));
    EXPECT_EQ(issue.Note, QLatin1String("Which way?"));
    ASSERT_EQ(issue.Assignments.size(), 2u);
    EXPECT_EQ(issue.Assignments[0]->DocDoxID, dwgId);
    EXPECT_EQ(issue.Assignments[0]->View, QLatin1String("North"));
    std::vector<std::unique_ptr<CSbvDox>> doxs;
    Db().ListDwgDoxs(dwgId, doxs, 0);
    ASSERT_EQ(doxs.size(), 1u);
    EXPECT_EQ(doxs[0]->GetDesc(), QLatin1String("Clear wall"));
    EXPECT_EQ(issue.Assignments[1]->DocDoxID, doxs[0]->GetOwnID());
    // The open drawing shows it.
    EXPECT_TRUE(Dwg()->FindDoxById(doxs[0]->GetOwnID()));
    // The site's texts stay with the project for the next exchange.
    QString session;
    EXPECT_EQ(Db().GetProjPref(projId, RProjPref::SHSessionID, session, false), 1);
    EXPECT_EQ(session, QLatin1String("S-9"));
    EXPECT_TRUE(SaveScreenshot(m_app->GetFrame()->grab().toImage(), QStringLiteral("rfi-imported")));
}

namespace {

// A Sub-Hub link of the project "S1" or "S2" with one drawing and an RFI without sheets to import.
QString RfiLink(const vrnotest::LocalHttpServer& site, const char* projId, const QByteArray& dwgDesc = "Level")
{
    const QString link = vrnotest::MakeTempFolder() + QStringLiteral("/rfi.shx");
    EXPECT_TRUE(vrnotest::WriteFile(
        link, "<subhub urlprefix=\"" + site.Url(QStringLiteral("/files/")).toUtf8() + "\" sessionid=\"S-9\" rfidnld=\"" +
                  site.Url(QStringLiteral("/rfi?id={{rfiid}}")).toUtf8() + "\"><project desc=\"Quay Works\" projid=\"" +
                  projId + "\"/><dwg dwgdesc=\"" + dwgDesc +
                  "\" dwgfilename=\"level.tif\" dwgid=\"SH-5\" dwgurl=\"level.tif\"/>"
                  "<rfi rfiid=\"13\" rfidesc=\"Stair rail\" import=\"1\"/></subhub>"));
    return link;
}

}  // namespace

TEST_F(ProgramRfiTest, AnRfiOfAProjectNoProjectCarriesMakesTheProjectFirst)
{
    // A project of the database's own counter, so that the new one takes the next ID.
    const QString opening = AddProject(QString(), QStringLiteral("Depot"));
    AddDrawing(opening, QStringLiteral("Ground"));
    GetAppPrefs()->WriteStr(RPref::LastProjID, opening);
    GetAppPrefs()->WriteStr(RPref::FolderProjNew, vrnotest::MakeTempFolder(QStringLiteral("new")));
    ASSERT_NE(StartOnDwg(), nullptr);
    const QString before = Mgr().GetCurProjId();
    const QString sheet = vrnotest::MakeTempFolder() + QStringLiteral("/level.tif");
    WritePagesTiff(sheet, 1);
    m_site.Route("/files/level.tif", {200, vrnotest::ReadFile(sheet), {}});
    m_site.Route("/rfi", {200, "<?xml version=\"1.0\"?>\n<rfi id=\"G-78\" name=\"Stair rail\" statuscurr=\"O\"><description>How high?</description></rfi>", {}});
    bool wizard = false;
    WhenOver<CPShtPrjWz>([&](CPShtPrjWz* wz) {
        wizard = true;
        QTest::mouseClick(wz->button(QWizard::NextButton), Qt::LeftButton);
        QTest::mouseClick(wz->button(QWizard::FinishButton), Qt::LeftButton);
    });
    m_app->GetFrame()->SetOpenPath(RfiLink(m_site, "S2"));
    m_app->GetFrame()->OnCommand(RCmd::OpenLinkFile);
    EXPECT_TRUE(wizard);
    EXPECT_TRUE(m_boxes->Texts().isEmpty()) << qPrintable(m_boxes->Texts().join('|'));
    ASSERT_TRUE(Mgr().IsProjOpen());
    const QString projId = Mgr().GetCurProjId();
    EXPECT_NE(projId, before);
    EXPECT_EQ(Mgr().GetCurProj().RemoteID, "S2");
    const auto issues = StoredIssues(projId);
    ASSERT_EQ(issues.size(), 1u);
    EXPECT_EQ(issues[0]->Desc, QLatin1String("Stair rail"));
    EXPECT_TRUE(StoredIssues(before).empty());
}

TEST_F(ProgramRfiTest, TheIssuesWindowShowsTheImportedRfi)
{
    QString projId;
    ASSERT_NO_FATAL_FAILURE(StartOnLinkedProject(projId));
    m_site.Route("/rfi", {200, "<?xml version=\"1.0\"?>\n<rfi id=\"G-79\" name=\"Stair rail\" statuscurr=\"O\"><description>How high?</description></rfi>", {}});
    ClickMenuItem(m_app->GetFrame()->menuBar(), QStringLiteral("&View"), QStringLiteral("Issues Window"));
    ASSERT_TRUE(WaitFor([] { return List() && List()->GetListWindow() && List()->GetListWindow()->isVisible(); }));
    ASSERT_TRUE(List()->Records().Records().empty());
    m_app->GetFrame()->SetOpenPath(RfiLink(m_site, "S1"));
    m_app->GetFrame()->OnCommand(RCmd::OpenLinkFile);
    EXPECT_TRUE(m_boxes->Texts().isEmpty()) << qPrintable(m_boxes->Texts().join('|'));
    ASSERT_EQ(StoredIssues(projId).size(), 1u);
    ASSERT_TRUE(List() && List()->GetListWindow()->isVisible());
    ASSERT_EQ(List()->Records().Records().size(), 1u);
    EXPECT_EQ(List()->Records().Records()[0]->Desc, QLatin1String("Stair rail"));
    WaitFor([] { return false; }, 200);
    EXPECT_TRUE(SaveScreenshot(List()->GetListWindow()->grab().toImage(), QStringLiteral("rfi-imported-list")));
}

TEST_F(ProgramRfiTest, AnRfiSheetFetchedForANewProjectBecomesItsDrawingWithTheMeasurements)
{
    const QString opening = AddProject(QString(), QStringLiteral("Depot"));
    AddDrawing(opening, QStringLiteral("Ground"));
    GetAppPrefs()->WriteStr(RPref::LastProjID, opening);
    const QString newFolder = vrnotest::MakeTempFolder(QStringLiteral("new"));
    GetAppPrefs()->WriteStr(RPref::FolderProjNew, newFolder);
    ASSERT_NE(StartOnDwg(), nullptr);
    const QByteArray page = RouteSheetRfi();
    WhenOver<CPShtPrjWz>([&](CPShtPrjWz* wz) {
        QTest::mouseClick(wz->button(QWizard::NextButton), Qt::LeftButton);
        QTest::mouseClick(wz->button(QWizard::FinishButton), Qt::LeftButton);
    });
    m_app->GetFrame()->SetOpenPath(RfiLink(m_site, "S2"));
    m_app->GetFrame()->OnCommand(RCmd::OpenLinkFile);
    EXPECT_TRUE(m_boxes->Texts().isEmpty()) << qPrintable(m_boxes->Texts().join('|'));
    ASSERT_TRUE(Mgr().IsProjOpen());
    const QString projId = Mgr().GetCurProjId();
    ASSERT_NE(projId, opening);

    // The fetched sheet is a stored drawing of the new project, its file inside the project's folder.
    CSbvDwgTag* record = Mgr().FindDwgByRemoteId(QStringLiteral("SH-5"));
    ASSERT_NE(record, nullptr);
    ASSERT_FALSE(record->DocID.isEmpty());
    EXPECT_TRUE(record->DocID.startsWith(projId + QLatin1Char('.'))) << qPrintable(record->DocID);
    EXPECT_EQ(record->GetSource(), nullptr);
    EXPECT_EQ(record->Temporary, 0);
    CSbvDwgTag stored;
    ASSERT_EQ(Db().LoadDwgTag(record->DocID, stored), 1);
    EXPECT_EQ(stored.RemoteURL, QLatin1String("SH-5"));
    EXPECT_EQ(stored.ProjID, projId);
    EXPECT_TRUE(QFileInfo(stored.DocFile).canonicalFilePath().startsWith(QFileInfo(Mgr().GetCurProj().Folder).canonicalFilePath() + '/'))
        << qPrintable(stored.DocFile);
    EXPECT_EQ(vrnotest::ReadFile(stored.DocFile), page);

    // Its measurement landed on it, and the issue names both.
    std::vector<std::unique_ptr<CSbvDox>> doxs;
    Db().ListDwgDoxs(record->DocID, doxs, 0);
    ASSERT_EQ(doxs.size(), 1u);
    EXPECT_EQ(doxs[0]->GetDesc(), QLatin1String("Rail run"));
    const auto issues = StoredIssues(projId);
    ASSERT_EQ(issues.size(), 1u);
    ASSERT_EQ(issues[0]->Assignments.size(), 2u);
    EXPECT_EQ(issues[0]->Assignments[0]->DocDoxID, record->DocID);
    EXPECT_EQ(issues[0]->Assignments[0]->View, QLatin1String("East"));
    EXPECT_EQ(issues[0]->Assignments[1]->DocDoxID, doxs[0]->GetOwnID());
    // The program shows the drawing with it.
    ASSERT_NE(Dwg(), nullptr);
    EXPECT_EQ(Dwg()->GetID(), record->DocID);
    EXPECT_TRUE(Dwg()->FindDoxById(doxs[0]->GetOwnID()));
    WaitFor([] { return false; }, 200);
    EXPECT_TRUE(SaveScreenshot(m_app->GetFrame()->grab().toImage(), QStringLiteral("rfi-new-project-sheet")));
}

TEST_F(ProgramRfiTest, AnRfiSheetTheProjectCannotStoreLeavesNoFileBehindAndTheRfiStillComes)
{
    QString projId;
    ASSERT_NO_FATAL_FAILURE(StartOnLinkedProject(projId));
    const QString folder = Mgr().GetCurProj().Folder;
    RouteSheetRfi();
    // A name longer than the project database keeps: the drawing's row cannot be written.
    m_app->GetFrame()->SetOpenPath(RfiLink(m_site, "S1", QByteArray(300, 'L')));
    m_app->GetFrame()->OnCommand(RCmd::OpenLinkFile);

    ASSERT_FALSE(m_boxes->Texts().isEmpty());
    EXPECT_TRUE(m_boxes->Texts().front().contains(QLatin1String("is too long"))) << qPrintable(m_boxes->Texts().front());
    // The copy made for the row is gone; the record keeps its fetched file and its source.
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/level.tif")));
    const CSbvDwgTag* record = Mgr().FindDwgByRemoteId(QStringLiteral("SH-5"));
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->DocID.isEmpty());
    EXPECT_NE(record->GetSource(), nullptr);
    EXPECT_TRUE(QFileInfo::exists(record->DocFile)) << qPrintable(record->DocFile);
    QStringList ids;
    Db().ListProjDwgIdsWithFile(projId, ids);
    EXPECT_EQ(ids.size(), 1) << "only the project's own drawing";
    // The issue is stored without the sheet's measurement.
    const auto issues = StoredIssues(projId);
    ASSERT_EQ(issues.size(), 1u);
    EXPECT_TRUE(issues[0]->Assignments.empty());
}
