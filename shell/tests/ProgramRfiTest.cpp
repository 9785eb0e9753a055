// Issues of a project linked to a project web site in the running program: Post Issue in the
// issue list sends the RFI to the site (a server on 127.0.0.1) and, on its "1", the issue is
// posted; a site that refuses leaves the issue unposted and says why.
#include "foundation/PrefNames.h"
#include "model/online/SbvIssue.h"
#include "panels/dialogs/DlgIssLst.h"
#include "panels/dialogs/DlgIssProp.h"
#include "panels/dialogs/IssLstOwner.h"
#include "panels/dialogs/IssLstRecMgr.h"
#include "platform/testing/LocalHttpServer.h"
#include "drawing/window/WndDwg.h"
#include "shell/MainFrame.h"
#include "shell/dwgwnd/ShellDwgWnd.h"
#include "shell/tests/ShellEnv.h"
#include "stores/SbvProjDBMgr.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {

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
