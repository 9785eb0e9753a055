// The issue list and the issue properties dialog on a project database: the sort keys and where
// a new issue goes, the commands an empty list offers, saving and marking an issue posted, a
// write over another user's change or delete, status changes that add one activity, dropped
// measurements and hyperlinks, audit mode's filter, a refused delete, and Enter.
#include "foundation/MsgBox.h"
#include "guikit/GuiContVSB.h"
#include "guikit/GuiDropTarget.h"
#include "guikit/GuiGrid.h"
#include "guikit/GuiRoot.h"
#include "model/doxels/DoxClip.h"
#include "model/doxels/SbvDoxAno.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/projects/SbvDwgTag.h"
#include "model/projects/SbvProj.h"
#include "panels/bar/tests/CPnlTestEnv.h"
#include "panels/dialogs/DlgIssLst.h"
#include "panels/dialogs/DlgIssProp.h"
#include "panels/dialogs/IssLstRecMgr.h"
#include "panels/dialogs/IssueHooks.h"
#include "platform/testing/TestEnv.h"
#include "stores/SbvProjDBMgr.h"
#include "stores/tests/model/ModelDbEnv.h"

#include <QAction>
#include <QCheckBox>
#include <QMimeData>
#include <QTest>

namespace {

// Gives each test a fresh project named "Clinic" and replaces the issue hooks with ones that
// record their calls in focus, doxChanges and shown. Tests add issues to the database and then
// open the list, or open the properties directly on an issue they have read.
class IssueDlgTest : public ModelDbTest {
protected:
    void SetUp() override
    {
        ModelDbTest::SetUp();
        host = TestCPnlHost::Install();
        CSbvProj proj;
        proj.Desc = QStringLiteral("Clinic");
        proj.Folder = vrnotest::MakeTempFolder(QStringLiteral("issues"));
        ASSERT_EQ(Db().SetNewProjId(proj), 1);
        ASSERT_EQ(Db().AddProj(proj), 1);
        projId = proj.ProjID;
        host->projId = projId;
        folder = proj.Folder;
        // A reference to the global hooks, so the assignments below take effect at once. They
        // capture the fixture, and TearDown puts empty hooks back before it goes.
        RIssueHooks& hooks = GetIssueHooks();
        hooks.setFocusObj = [this](int kind, const QString& text) { focus.push_back({kind, text}); };
        hooks.doxChanged = [this] { ++doxChanges; };
        hooks.showTarget = [this](const QString& dwg, const QString&, const QString& dox) {
            // Kept as drawing and measurement id joined by a bar, so one comparison checks both;
            // the second argument is not recorded.
            shown.push_back(dwg + QLatin1Char('|') + dox);
        };
    }
    void TearDown() override
    {
        // The list goes first, as closing it may still call the hooks and the host.
        list.reset();
        GetIssueHooks() = RIssueHooks{};
        SetCPnlHost(nullptr);
        ModelDbTest::TearDown();
    }
    static CSbvProjDBMgr& Db() { return *CSbvProjDBMgr::Get(); }

    // Stores an issue and returns its id. A posted time of 0 leaves it unposted; another value
    // makes it a posted one, whose title and note can no longer be edited.
    QString AddIssue(const QString& title, int status = RIssueStatus::Open, std::int64_t posted = 0)
    {
        CSbvIssue issue;
        // InitNew comes first and the fields are set after it, so that it cannot overwrite what
        // the test asked for.
        issue.InitNew(projId);
        issue.Desc = title;
        issue.StatCurr = status;
        issue.PostTime = posted;
        EXPECT_EQ(Db().AddIssue(projId, issue), 1);
        return issue.GetID();
    }
    QString AddDwg(const QString& desc)
    {
        CSbvDwgTag dwg;
        dwg.ProjID = projId;
        dwg.Desc = desc;
        dwg.DocFile = folder + QLatin1Char('/') + desc + QStringLiteral(".tif");
        EXPECT_EQ(Db().AddDwgTag(dwg, nullptr), 1);
        return dwg.DocID;
    }
    // Stores a measurement of three points on the drawing and returns its id, the form in which
    // drops and assignments refer to it.
    QString AddTko(const QString& dwgId, const QString& desc)
    {
        CSbvDoxTko tko(nullptr);
        tko.SetDwgID(dwgId);
        tko.SetDesc(desc);
        for (const POINT& p : {POINT{0, 0}, POINT{40, 0}, POINT{40, 30}})
            tko.AddPt(p.x, p.y, false);
        QString error;
        EXPECT_TRUE(Db().NewDoxId(tko) && Db().AddDox(tko, error)) << qPrintable(error);
        return tko.GetOwnID();
    }
    void OpenList()
    {
        // A new manager is made on each call, so the list is read afresh and shows issues added
        // since the last one was open.
        list = std::make_unique<CRGuiDlgMgrIssLst>();
        list->SetProjId(projId);
        list->Show(true);
        ListDlg()->resize(600, 300);
        QTest::qWait(20);
    }
    CRGuiDlgIssLst* ListDlg() const { return static_cast<CRGuiDlgIssLst*>(list->GetDialog()); }
    QStringList Titles() const
    {
        QStringList out;
        for (const auto& issue : list->Records().Records())
            out << issue->Desc;
        return out;
    }
    // Moves the focus to a row and waits, so that whatever follows the focused issue is up to date
    // before the next step.
    void FocusRow(int row)
    {
        list->GetGrid()->SetFocusCell(1, row, -1);
        QTest::qWait(10);
    }
    void ClickListButton(int id)
    {
        QAction* action = ListDlg()->Action(id);
        ASSERT_NE(action, nullptr);
        // Triggering a disabled action does nothing, so without this check a wrong button state
        // would show up only later as a puzzling failure.
        ASSERT_TRUE(action->isEnabled()) << id;
        action->trigger();
        QTest::qWait(20);
    }
    // Null while no properties dialog is open. Ask again after a command that may close it and do
    // not keep the pointer.
    CRGuiDlgMgrIssProp* Prop() const { return list->GetPropMgr(); }
    CRGuiDlgIssProp* PropDlg() const { return static_cast<CRGuiDlgIssProp*>(Prop()->GetDialog()); }
    // Stores a text into the properties' field through its data source, as the field does.
    void Put(CRGuiDlgMgrIssProp& prop, int field, int activity, const QString& text)
    {
        // Activity -1 means the issue's own heading; 0 and up are its activities.
        CRGuiEditTarget target(RIssPropField::Make(field, activity));
        QString message;
        QString stored;
        ASSERT_TRUE(prop.DSrc().PutText(&target, text, message, stored));
    }
    // A field element of that id for the data source.
    class CRGuiEditTarget : public CRGui {
    public:
        explicit CRGuiEditTarget(int id) { m_nFieldId = id; }
        void SetSize(int, int) override {}
    };

    TestCPnlHost* host = nullptr;
    std::unique_ptr<CRGuiDlgMgrIssLst> list;
    QString projId;
    QString folder;
    std::vector<std::pair<int, QString>> focus;
    std::vector<QString> shown;
    int doxChanges = 0;
};

}  // namespace

TEST(IssueSortKeys, StatusPostTimeAndCountsSortAsTheListShowsThem)
{
    CSbvIssue issue;
    // The key follows urgency and not the alphabet: critical, open, resolved.
    const struct {
        int status;
        const char* key;
    } statuses[] = {{RIssueStatus::Critical, "1"}, {RIssueStatus::Open, "2"}, {RIssueStatus::Resolved, "3"}};
    for (const auto& c : statuses) {
        issue.StatCurr = c.status;
        EXPECT_EQ(IssueSortKey(issue, RIssLstField::Stat), QLatin1String(c.key));
    }
    // This issue has not been posted, so its key is empty and sorts before the posted ones.
    EXPECT_EQ(IssueSortKey(issue, RIssLstField::PostTime), QString());
    // Built from local time, so the expected texts hold in whatever time zone the test runs.
    issue.PostTime = QDateTime(QDate(2024, 3, 9), QTime(7, 5, 2)).toSecsSinceEpoch();
    // The key runs from year down to second, so comparing it as text gives the order in time; the
    // displayed form below starts with the month and would not.
    EXPECT_EQ(IssueSortKey(issue, RIssLstField::PostTime), QLatin1String("20240309070502"));
    EXPECT_EQ(FormatIssueTime(issue.PostTime), QLatin1String("03/09/24 07:05:02"));
    issue.AddAsn(QStringLiteral("5.1"), CSbvIssAsn::KindDwg, {}, -1);
    // The count is padded to four places, so 9 assignments sort before 10.
    EXPECT_EQ(IssueSortKey(issue, RIssLstField::Assign), QLatin1String("   1"));
}

TEST_F(IssueDlgTest, AnEmptyListOffersOnlyAddAndNewIssuesGoWhereTheSortPutsThem)
{
    OpenList();
    EXPECT_TRUE(ListDlg()->Action(CRGuiDlgMgrIssLst::CmdAdd)->isEnabled());
    // These commands act on an existing issue, so none of them may be offered while the list is
    // empty.
    for (int id : {CRGuiDlgMgrIssLst::CmdProperties, CRGuiDlgMgrIssLst::CmdDelete, CRGuiDlgMgrIssLst::CmdPost})
        EXPECT_FALSE(ListDlg()->Action(id)->isEnabled()) << id;
    EXPECT_FALSE(ListDlg()->AuditBox()->isEnabled());
    // Closed before the issues are added; OpenList then reads them with a new manager.
    list->Show(false);

    AddIssue(QStringLiteral("Beam"), RIssueStatus::Resolved);
    AddIssue(QStringLiteral("Door"), RIssueStatus::Open);
    AddIssue(QStringLiteral("Anchor"), RIssueStatus::Critical);
    OpenList();
    CRGuiGRecMgrIss& records = list->Records();
    // An element made only to carry the field id, as the records sort by the field of the element
    // they are given.
    CRGuiBmpIssLst stat(RIssLstField::Stat);
    records.Sort(&stat, true, false, 0);
    EXPECT_EQ(Titles(), (QStringList{"Anchor", "Door", "Beam"}));

    CSbvIssue fresh;
    fresh.Desc = QStringLiteral("Curb");
    CRGuiBmpIssLst title(RIssLstField::Desc);
    records.Sort(&title, false, false, 0);
    ASSERT_EQ(Titles(), (QStringList{"Door", "Beam", "Anchor"}));
    // Descending: before the first title that is not greater.
    EXPECT_EQ(records.InsertIndexFor(fresh), 1);
    records.Sort(&title, true, false, 0);
    // Ascending the titles are Anchor, Beam, Door; Curb belongs before Door, at index 2.
    EXPECT_EQ(records.InsertIndexFor(fresh), 2);
}

TEST_F(IssueDlgTest, AnIssueAddedFromTheListIsSavedThenMarkedPosted)
{
    AddIssue(QStringLiteral("Existing"));
    OpenList();
    ClickListButton(CRGuiDlgMgrIssLst::CmdAdd);
    ASSERT_NE(Prop(), nullptr);
    // The list is hidden while the properties are open and comes back when they close.
    EXPECT_FALSE(ListDlg()->isVisible());
    EXPECT_EQ(PropDlg()->windowTitle(), QLatin1String("Add New Issue"));
    // The title has the focus.
    ASSERT_NE(Prop()->GetRoot()->GetFocusElem(), nullptr);
    EXPECT_EQ(Prop()->GetRoot()->GetFocusElem()->GetFieldId(), RIssPropField::Make(RIssPropField::Desc, -1));
    Put(*Prop(), RIssPropField::Desc, -1, QStringLiteral("Missing lintel"));
    Put(*Prop(), RIssPropField::Note, -1, QStringLiteral("Grid C/4"));
    PropDlg()->Action(CRGuiDlgMgrIssProp::CmdSave)->trigger();
    // The properties close and the list returns through the event loop, so the checks have to wait
    // for it.
    QTest::qWait(30);
    // The list took the saved copy at the top (unsorted) and shows again.
    EXPECT_EQ(Prop(), nullptr);
    EXPECT_TRUE(ListDlg()->isVisible());
    ASSERT_EQ(Titles(), (QStringList{"Missing lintel", "Existing"}));
    const QString id = list->Records().At(0)->GetID();
    CSbvIssue stored;
    ASSERT_EQ(Db().GetIssue(id, stored), 1);
    EXPECT_EQ(stored.Note, QLatin1String("Grid C/4"));
    // Saving alone does not post: the time stays 0 until the Post command below.
    EXPECT_EQ(stored.PostTime, 0);

    FocusRow(0);
    ClickListButton(CRGuiDlgMgrIssLst::CmdPost);
    ASSERT_EQ(Db().GetIssue(id, stored), 1);
    EXPECT_NE(stored.PostTime, 0);
    // The row carries the same time as the database, so the list needs no reload after posting.
    EXPECT_EQ(list->Records().At(0)->PostTime, stored.PostTime);
    // Everything is posted now.
    EXPECT_FALSE(ListDlg()->Action(CRGuiDlgMgrIssLst::CmdPost)->isEnabled());
}

TEST_F(IssueDlgTest, WritesGoAgainstTheVersionReadAndShowTheManagersAnswer)
{
    const QString id = AddIssue(QStringLiteral("Stair"));
    OpenList();
    FocusRow(0);
    // Another user rewrites the issue after the list read it: posting it is refused and the
    // row is not marked posted.
    CSbvIssue theirs;
    ASSERT_EQ(Db().GetIssue(id, theirs), 1);
    theirs.Note = QStringLiteral("theirs");
    QString error;
    // This write makes the version held by the list's copy out of date, which is what refuses the
    // posting.
    ASSERT_EQ(Db().UpdateIssue(theirs, error), 1);
    {
        RMsgBoxRecorder boxes;
        ClickListButton(CRGuiDlgMgrIssLst::CmdPost);
        EXPECT_EQ(boxes.Texts(), QStringList{"Issue has been changed by another user"});
    }
    EXPECT_EQ(list->Records().At(0)->PostTime, 0);

    // The properties on the stale copy: Save shows the answer and the dialog stays.
    ClickListButton(CRGuiDlgMgrIssLst::CmdProperties);
    ASSERT_NE(Prop(), nullptr);
    // An edit is needed so that Save has something to write.
    Put(*Prop(), RIssPropField::Desc, -1, QStringLiteral("Stair 2"));
    // Now the issue is gone altogether, so the refusal names a delete and not a change.
    ASSERT_EQ(Db().DeleteIssue(id, error), 1);
    {
        RMsgBoxRecorder boxes;
        PropDlg()->Action(CRGuiDlgMgrIssProp::CmdSave)->trigger();
        QTest::qWait(20);
        EXPECT_EQ(boxes.Texts(), QStringList{"Issue has been deleted by another user"});
    }
    ASSERT_NE(Prop(), nullptr);
    // The edit still counts as unsaved, so the user does not lose it to the failed write.
    EXPECT_EQ(Prop()->DSrc().m_bModified, 1);
}

TEST_F(IssueDlgTest, AStatusChangeOfAPostedIssueAddsOneActivity)
{
    // The nonzero time makes the issue a posted one, for which a status change is recorded as an
    // activity.
    const QString id = AddIssue(QStringLiteral("Slab"), RIssueStatus::Open, 1700000000);
    CSbvIssue issue;
    ASSERT_EQ(Db().GetIssue(id, issue), 1);
    CRGuiDlgMgrIssProp prop(projId, &issue, nullptr);
    prop.ShowModeless(CRGuiDlgMgrIssProp::TemplateId, nullptr);
    QTest::qWait(20);
    auto* dlg = static_cast<CRGuiDlgIssProp*>(prop.GetDialog());
    EXPECT_EQ(dlg->windowTitle(), QLatin1String("Edit Issue"));
    // Posted: the title and note are read-only, the status is not.
    EXPECT_TRUE(prop.DSrc().IsFieldReadOnly(RIssPropField::Make(RIssPropField::Desc, -1)));
    EXPECT_FALSE(prop.DSrc().IsFieldReadOnly(RIssPropField::Make(RIssPropField::Status, -1)));
    EXPECT_TRUE(dlg->Action(CRGuiDlgMgrIssProp::CmdAddActivity)->isEnabled());

    // "2" is the stored number for Critical, not its sort key, which is "1".
    Put(prop, RIssPropField::Status, -1, QStringLiteral("2"));
    QTest::qWait(20);
    ASSERT_EQ(prop.Issue().Activities.size(), 1u);
    EXPECT_EQ(prop.Issue().Activities[0]->Note, QLatin1String("Status changed to \"Critical\""));
    EXPECT_EQ(prop.Issue().Activities[0]->Status, RIssueStatus::Critical);
    Put(prop, RIssPropField::Status, -1, QStringLiteral("3"));
    QTest::qWait(20);
    // The first activity is still unposted, so the second change rewrites it and adds no other.
    ASSERT_EQ(prop.Issue().Activities.size(), 1u);
    EXPECT_EQ(prop.Issue().Activities[0]->Status, RIssueStatus::Resolved);
    // The activity is not posted: no other is offered, and Save and Post would post it.
    prop.UpdateCommands();
    EXPECT_FALSE(dlg->Action(CRGuiDlgMgrIssProp::CmdAddActivity)->isEnabled());
    EXPECT_TRUE(dlg->Action(CRGuiDlgMgrIssProp::CmdSaveAndPost)->isEnabled());
    // The save writes the changed status and the activity together; the read below checks both.
    ASSERT_EQ(prop.Save(), 1);
    CSbvIssue stored;
    ASSERT_EQ(Db().GetIssue(id, stored), 1);
    ASSERT_EQ(stored.Activities.size(), 1u);
    EXPECT_EQ(stored.StatCurr, RIssueStatus::Resolved);
}

TEST_F(IssueDlgTest, DroppedMeasurementsStandUnderTheirDrawingsAndALinkBringsItsDrawing)
{
    const QString roof = AddDwg(QStringLiteral("Roof"));
    const QString attic = AddDwg(QStringLiteral("Attic"));
    // "Gutter" and "eave" differ in the case of their first letter on purpose: plain character
    // order would put the capital first.
    const QString gutter = AddTko(roof, QStringLiteral("Gutter"));
    const QString eave = AddTko(roof, QStringLiteral("eave"));
    CSbvDoxAnoHLnk link(nullptr);
    link.SetDwgID(roof);
    link.AddPoint(10, 10, false);
    // The link lies on Roof but leads to Attic, which is how a drawing that was never dropped gets
    // among the targets.
    link.SetTarget(attic, QStringLiteral("1000;0;0"));
    QString error;
    ASSERT_TRUE(Db().NewDoxId(link) && Db().AddDox(link, error)) << qPrintable(error);

    const QString id = AddIssue(QStringLiteral("Flashing"), RIssueStatus::Open, 1700000000);
    CSbvIssue issue;
    ASSERT_EQ(Db().GetIssue(id, issue), 1);
    CRGuiDlgMgrIssProp prop(projId, &issue, nullptr);
    prop.ShowModeless(CRGuiDlgMgrIssProp::TemplateId, nullptr);
    prop.GetDialog()->resize(600, 500);
    QTest::qWait(20);
    // The heading is posted and takes no drops, so an unposted activity is needed to receive them.
    prop.RunCommand(CRGuiDlgMgrIssProp::CmdAddActivity);
    ASSERT_EQ(prop.Issue().Activities.size(), 1u);
    CRGuiRoot* root = prop.GetRoot();

    // Drops the ids, separated by semicolons, just inside the top of the given part, -1 being the
    // heading. It returns the effect that dragging over it showed. The drop is carried out even
    // when that effect was none, so a refusal is tested for the drop as well.
    auto drop = [&](int activity, const QString& ids) {
        QMimeData data;
        data.setData(GetDoxelIDClipFmt(), ids.toUtf8());
        const RECT r = prop.GetPart(activity)->GetRect();
        const int x = (r.left + r.right) / 2;
        const int y = r.top + 2;
        root->GetDropTarget()->OnDragOver(&data, 0, x, y, false);
        const int effect = root->GetDropTarget()->m_nEffect;
        root->GetDropTarget()->OnDrop(&data, DROPEFFECT_COPY, DROPEFFECT_COPY, x, y);
        QTest::qWait(20);
        return effect;
    };
    // The posted heading takes nothing; the new activity takes them.
    EXPECT_EQ(drop(-1, gutter), DROPEFFECT_NONE);
    EXPECT_TRUE(prop.Issue().Assignments.empty());
    EXPECT_EQ(drop(0, gutter + QLatin1Char(';') + eave + QLatin1Char(';') + link.GetOwnID()), DROPEFFECT_COPY);
    // The targets stand in the order dropped, and the link's drawing follows as a fourth.
    EXPECT_EQ(prop.Issue().Activities[0]->Targets, (QStringList{gutter, eave, link.GetOwnID(), attic}));

    QStringList buttons;
    CRGuiContIssPart* part = prop.GetPart(0);
    // A part's children are its fields first and then its assignment buttons, so the buttons start
    // at GetFieldCount.
    for (int i = part->GetFieldCount(); i < part->GetCount(); ++i)
        buttons << static_cast<CRGuiBtnIssAsn*>(part->GetChild(i))->m_strDesc;
    // Drawings in descending order, each with its measurements in ascending order under it.
    EXPECT_EQ(buttons, (QStringList{"Roof", "[No Description]", "eave", "Gutter", "Attic"}));
    // The fourth button, index 3, is Gutter. Clicking it has to show the measurement together with
    // the drawing it lies on.
    auto* first = static_cast<CRGuiBtnIssAsn*>(part->GetChild(part->GetFieldCount() + 3));
    first->Click();
    EXPECT_EQ(shown, (std::vector<QString>{roof + QLatin1Char('|') + gutter}));

    // Removing an assignment takes it off the activity and remembers it for the write.
    prop.RequestRemoveAsn(eave);
    QTest::qWait(20);
    // Only eave goes; Roof's other measurements and the drawing brought by the link stay.
    EXPECT_EQ(prop.Issue().Activities[0]->Targets, (QStringList{gutter, link.GetOwnID(), attic}));
    EXPECT_EQ(prop.Issue().RemovedTargets, QStringList{eave});
    ASSERT_EQ(prop.Save(), 1);
    // The drawings are told once for the whole save, not once per assignment.
    EXPECT_EQ(doxChanges, 1);
    CSbvIssue stored;
    ASSERT_EQ(Db().GetIssue(id, stored), 1);
    // Four targets less the removed one: Gutter, the link and Attic.
    EXPECT_EQ(stored.Assignments.size(), 3u);
}

TEST_F(IssueDlgTest, AuditModeFiltersByTheFocusedIssueAndClosingClearsIt)
{
    const QString a = AddIssue(QStringLiteral("A"));
    const QString b = AddIssue(QStringLiteral("B"));
    OpenList();
    FocusRow(0);
    ListDlg()->AuditBox()->click();
    QTest::qWait(20);
    ASSERT_TRUE(list->IsAuditMode());
    ASSERT_FALSE(focus.empty());
    // Kind 1 comes with the id of the focused issue; kind 2, seen on closing below, comes with no
    // id and ends the filter.
    EXPECT_EQ(focus.back(), std::make_pair(1, list->Records().At(0)->GetID()));
    FocusRow(1);
    EXPECT_EQ(focus.back(), std::make_pair(1, list->Records().At(1)->GetID()));
    // Exactly one of the two rows is A, so both issues are listed; which comes first is left open.
    EXPECT_TRUE((list->Records().At(0)->GetID() == a) != (list->Records().At(1)->GetID() == a));
    (void)b;

    ASSERT_EQ(list->Show(false), 1);
    EXPECT_EQ(focus.back(), std::make_pair(2, QString()));
    EXPECT_FALSE(list->IsAuditMode());
    EXPECT_FALSE(list->IsOpen());
}

TEST_F(IssueDlgTest, ARefusedDeleteIsShownAndTheRowStays)
{
    const QString id = AddIssue(QStringLiteral("Gone"));
    AddIssue(QStringLiteral("Kept"));
    OpenList();
    // The row is looked up because the list has not been sorted and its order is not taken for
    // granted.
    const int row = list->Records().FindIssue(id);
    ASSERT_GE(row, 0);
    FocusRow(row);
    // Another user deleted it first.
    QString error;
    // The list does not hear of this delete, so its row remains and the command below meets an
    // issue that is gone.
    ASSERT_EQ(Db().DeleteIssue(id, error), 1);
    RMsgBoxRecorder boxes;
    boxes.QueueAnswer(IDYES);
    ClickListButton(CRGuiDlgMgrIssLst::CmdDelete);
    // Two boxes: the question, answered Yes, and then the manager's refusal.
    ASSERT_EQ(boxes.Texts().size(), 2);
    EXPECT_TRUE(boxes.Texts()[0].startsWith(QLatin1String("Are you SURE you wish to delete the issue:")));
    EXPECT_EQ(boxes.Texts()[1], QLatin1String("Issue already deleted"));
    EXPECT_EQ(Titles().size(), 2);
    // Nothing was deleted by this dialog, so the drawings are not told.
    EXPECT_EQ(doxChanges, 0);

    // Deleting a stored one removes its row and tells the drawings.
    const int kept = 1 - row;
    FocusRow(kept);
    boxes.Clear();
    boxes.QueueAnswer(IDYES);
    ClickListButton(CRGuiDlgMgrIssLst::CmdDelete);
    // "Gone" is still listed, as the refused delete left its row and the later one took only its
    // own.
    EXPECT_EQ(Titles(), QStringList{"Gone"});
    EXPECT_EQ(doxChanges, 1);
}

TEST_F(IssueDlgTest, EnterClosesTheListThroughItsCommandAndAsksBeforeLosingAnEdit)
{
    AddIssue(QStringLiteral("Wall"));
    OpenList();
    FocusRow(0);
    list->GetRoot()->setFocus();
    QTest::keyClick(list->GetRoot(), Qt::Key_Return);
    // Enter does not close the window itself but sends the command to the host. The test host just
    // records it, so the list is still open afterwards.
    EXPECT_EQ(host->mainCommands, std::vector<int>{CRGuiDlgMgrIssLst::CmdIssuesWnd});
    EXPECT_TRUE(list->IsOpen());

    ClickListButton(CRGuiDlgMgrIssLst::CmdProperties);
    ASSERT_NE(Prop(), nullptr);
    Put(*Prop(), RIssPropField::Note, -1, QStringLiteral("changed"));
    {
        RMsgBoxRecorder boxes;
        boxes.QueueAnswer(IDCANCEL);
        // OnOK with an unsaved edit asks first. Cancel must leave both the dialog and the edit as
        // they were.
        Prop()->OnOK();
        QTest::qWait(20);
        EXPECT_EQ(boxes.Texts(), QStringList{"Save Issue?"});
        ASSERT_NE(Prop(), nullptr);
        EXPECT_EQ(Prop()->Issue().Note, QLatin1String("changed"));
    }
    {
        // No: cancelled, nothing stored, the list back.
        RMsgBoxRecorder boxes;
        boxes.QueueAnswer(IDNO);
        Prop()->OnOK();
        // Closing is finished by the event loop, so Prop becomes null only after the wait.
        QTest::qWait(30);
        EXPECT_EQ(Prop(), nullptr);
        EXPECT_TRUE(ListDlg()->isVisible());
    }
    // The edit was made on the properties' own copy, so dropping it leaves the list's issue
    // untouched.
    EXPECT_TRUE(list->Records().At(0)->Note.isEmpty());
}
