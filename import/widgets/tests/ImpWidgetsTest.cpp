// The session's windows on a fresh project: the naming dialog's output-path checks and
// Previous, the wizard's new project made once, the drawing list's order and re-sequencing.
#include "import/session/tests/ImpTestEnv.h"

#include "drawing/imaging/SorbelImg.h"
#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/ScreenFns.h"
#include "foundation/SbvPrefs.h"
#include "foundation/ThreadMgr.h"
#include "import/session/VrnoImpMgr.h"
#include "import/widgets/DlgDwgList.h"
#include "import/widgets/DlgImpMain.h"
#include "import/widgets/DlgRename.h"
#include "import/widgets/EditPrmptSubst.h"
#include "import/widgets/GridImpDwg.h"
#include "guikit/GuiXTree.h"
#include "import/widgets/ImpCmds.h"
#include "import/widgets/ImpWnds.h"
#include "import/widgets/PShtImpWz.h"
#include "model/import/VrnoNmMap.h"
#include "model/projects/SbvProj.h"
#include "platform/testing/TestEnv.h"
#include "projects/dialogs/DlgRFolder.h"
#include "standards/SbvStdsDBMgr.h"
#include "stores/SbvProjDBMgr.h"

#include <QComboBox>
#include <QImageReader>
#include <QToolBar>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

class ImpWidgetsTest : public ImpSessionTest {
protected:
    void SetUp() override
    {
        ImpSessionTest::SetUp();
        GetAppPrefs()->WriteInt(QString(RPref::ImportWriteTiff), 1);
        // Folders are chosen through the browse service the cases set.
        GetAppPrefs()->WriteInt(QString(RPref::UseDirPick), 1);
        // The session with the real windows in place of the recording ones.
        m_mgr.reset();
        // The plain pointer is taken before the move: the session owns the windows from then on,
        // and m_real is good only as long as that session lives.
        auto wnds = std::make_unique<CVrnoImpWnds>(nullptr);
        m_real = wnds.get();
        m_mgr = std::make_unique<CVrnoImpMgr>(std::move(wnds));
        // The windows exist before the session that takes them over, so they learn of it here,
        // before the first of them is created.
        m_real->SetMgr(m_mgr.get());
    }
    void TearDown() override
    {
        m_mgr.reset();
        // The service outlives a case, and one case's function captures the fixture, so it must be
        // emptied before the fixture goes.
        FolderBrowseService() = nullptr;
        ImpSessionTest::TearDown();
    }
    // Pages of framed TIFFs named by what the user types; `added` runs once they are listed.
    void StartNaming(int pages, const std::function<void()>& added = {})
    {
        UseProject();
        CVrnoNmMap map;
        // With this formula the output's name is the typed text: "S1" becomes S1.tif in the
        // project folder.
        map.FmlaName = QStringLiteral("UserInput");
        m_mgr->SetNmMap(map);
        for (int i = 0; i < pages; ++i) {
            // The sources lie beside the project folder, so an output's path cannot meet one of
            // them.
            const QString path = m_projFolder + QStringLiteral("/../src-%1.tif").arg(i);
            // A failed ASSERT leaves just this function, which is why the cases wrap the call in
            // ASSERT_NO_FATAL_FAILURE. The 200 × 100 page is landscape, which the case of the
            // quarter turn relies on.
            ASSERT_TRUE(WriteFramedTiff(path, 200, 100));
            m_mgr->AddSourceFile(QFileInfo(path).absoluteFilePath(), {});
        }
        if (added)
            added();
        m_real->CreateMainWnd();
        m_real->HideDwgList();
        m_real->ShowRename();
        ASSERT_NE(m_real->Rename(), nullptr);
    }
    CVrnoDlgRename& Naming() { return *m_real->Rename(); }
    // True once the dialog has left LoadWaiting, whatever state follows; a case that needs the
    // idle state checks for LoadIdle itself.
    bool Ready() { return WaitFor([&] { return Naming().State() != CVrnoDlgRename::LoadWaiting; }); }
    // Types the User Input and presses Next; the messages shown.
    QStringList NameAs(const QString& text)
    {
        // The recorder stands before the wait, so a message raised while the page loads is
        // returned as well.
        RMsgBoxRecorder boxes;
        EXPECT_TRUE(Ready());
        CREditPrmptSubst* edit = Naming().PromptEdit(CVrnoDlgRename::PrmptUser);
        // Typing replaces the selection; without it the keys would be added to a name left from an
        // earlier try.
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::mouseClick(Naming().NextButton(), Qt::LeftButton);
        return boxes.Texts();
    }

    CVrnoImpWnds* m_real = nullptr;
};

}  // namespace

TEST_F(ImpWidgetsTest, AnOutputPathIsRefusedWhileQueuedAndOnceWrittenAndPreviousFreesIt)
{
    ASSERT_NO_FATAL_FAILURE(StartNaming(3));
    const QString first = m_projFolder + QStringLiteral("/S1.tif");
    // The worker is held: the first page's item waits.
    m_mgr->Worker().LockQueue(1);
    EXPECT_TRUE(NameAs(QStringLiteral("S1")).isEmpty());
    // The first S1 was accepted and brought up page two. Its file is not on disk yet, so this
    // refusal can come only from the queued item.
    EXPECT_EQ(NameAs(QStringLiteral("S1")), QStringList{QStringLiteral("File \"%1\"\nhas already been used").arg(first)});
    // Once released, the worker writes the file, and the same name on the same page is refused
    // with the other message.
    m_mgr->Worker().LockQueue(0);
    ASSERT_TRUE(WaitFor([&] { return QFileInfo(first).isFile(); }));
    EXPECT_EQ(NameAs(QStringLiteral("S1")), QStringList{QStringLiteral("File \"%1\"\nalready exists").arg(first)});
    // Names that leave the folder are refused, typed or not.
    EXPECT_EQ(NameAs(QStringLiteral("../S9")), QStringList{QStringLiteral("Filename \"../S9\"\nis not a valid filename")});

    // Back to the first page: its output goes, and naming it anew frees S1 for the next page.
    RMsgBoxRecorder boxes;
    // The refusals left page two up, so one Previous is enough to reach page one.
    ASSERT_TRUE(Ready());
    QTest::mouseClick(Naming().PreviousButton(), Qt::LeftButton);
    // The output may go a little after the click, so its removal is waited for.
    ASSERT_TRUE(WaitFor([&] { return !QFileInfo(first).exists(); }));
    // Page one takes S1b and page two S1, which works only if the path is free both on disk and
    // among the names used.
    EXPECT_TRUE(NameAs(QStringLiteral("S1b")).isEmpty());
    EXPECT_TRUE(NameAs(QStringLiteral("S1")).isEmpty());
    EXPECT_TRUE(boxes.Texts().isEmpty()) << qPrintable(boxes.Texts().join(QLatin1Char('|')));
}

TEST_F(ImpWidgetsTest, PreviousOnTheFirstPageSaysThereIsNone)
{
    ASSERT_NO_FATAL_FAILURE(StartNaming(1));
    ASSERT_TRUE(Ready());
    RMsgBoxRecorder boxes;
    QTest::mouseClick(Naming().PreviousButton(), Qt::LeftButton);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("No previous drawing")});
    // The state is still idle: the refused step started no load.
    EXPECT_EQ(Naming().State(), CVrnoDlgRename::LoadIdle);
}

TEST_F(ImpWidgetsTest, NewProjectWithBackAndNextIsAddedOnce)
{
    CVrnoNmMap map;
    map.Desc = QStringLiteral("Plain");
    map.FmlaName = QStringLiteral("\"P-\" & Sequence");
    map.FmlaDesc = QStringLiteral("Name");
    // The mapping is stored before the wizard is built, so that its mapping page has one to offer.
    ASSERT_TRUE(CSbvStdsDBMgr::Get().AddNmMap(map));
    const QString folder = vrnotest::MakeTempFolder(QStringLiteral("newproj"));
    // Stands in for the folder dialog and answers as if the user had chosen. The folder is
    // captured by value because the service stays set until TearDown, when this case's locals are
    // gone.
    FolderBrowseService() = [folder](const QString&, const QString&, const QString&, const QString&, QString& chosen) {
        chosen = folder;
        return true;
    };
    CSbvProjPtrArray before;
    CSbvProjDBMgr::Get()->ListProjs(before, true);
    CPShtImpWz sheet(*m_mgr, nullptr);
    sheet.show();
    CPPgImpWzProj* page = sheet.ProjPage();
    // A fresh wizard stands on the new project, so the case supplies only a description and a
    // folder.
    ASSERT_EQ(page->ProjCombo()->currentText(), QStringLiteral(" <new>"));
    page->DescEdit()->setText(QStringLiteral("Riverside"));
    QTest::mouseClick(page->BrowseButton(), Qt::LeftButton);
    EXPECT_EQ(page->FolderTree()->GetShownPath(), folder);
    // The project is made by this Next, not by Finish, so after Back it already exists.
    QTest::mouseClick(sheet.button(QWizard::NextButton), Qt::LeftButton);
    ASSERT_EQ(sheet.currentPage(), sheet.NmMapPage());
    QTest::mouseClick(sheet.button(QWizard::BackButton), Qt::LeftButton);
    ASSERT_EQ(sheet.currentPage(), page);
    // Back re-lists the projects: the one just made is there; " <new>" again with its name.
    page->ProjCombo()->setCurrentIndex(0);
    page->DescEdit()->setText(QStringLiteral("Riverside North"));
    QTest::mouseClick(page->BrowseButton(), Qt::LeftButton);
    QTest::mouseClick(sheet.button(QWizard::NextButton), Qt::LeftButton);
    ASSERT_EQ(sheet.currentPage(), sheet.NmMapPage());
    CSbvProjPtrArray after;
    CSbvProjDBMgr::Get()->ListProjs(after, true);
    // Two passes through Next, one project more: the second pass changes the project made by the
    // first, so the session's project has the created id and the later description.
    EXPECT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(m_mgr->GetProject().ProjID, page->CreatedProjId());
    EXPECT_EQ(m_mgr->GetProject().Desc, QStringLiteral("Riverside North"));

    // Sequence 5 makes the base 4.
    sheet.NmMapPage()->SeqEdit()->setText(QStringLiteral("5"));
    // The sample follows the typed number at once, before Finish hands it to the session.
    EXPECT_EQ(sheet.NmMapPage()->SampleName()->text(), QStringLiteral("P-5"));
    QTest::mouseClick(sheet.button(QWizard::FinishButton), Qt::LeftButton);
    // The base is what is added to a record's own number: 1 + 4 gives the 5 that was typed.
    EXPECT_EQ(m_mgr->GetSeqBase(), 4);
}

TEST_F(ImpWidgetsTest, AMappingWithoutUserInputOrASequenceCannotFinish)
{
    CVrnoNmMap map;
    map.Desc = QStringLiteral("Same name");
    // A constant formula would give every page the same name, as nothing in it changes from page
    // to page.
    map.FmlaName = QStringLiteral("\"Sheet\"");
    map.FmlaDesc = QStringLiteral("Name");
    ASSERT_TRUE(CSbvStdsDBMgr::Get().AddNmMap(map));
    UseProject();
    CPShtImpWz sheet(*m_mgr, nullptr);
    sheet.show();
    // This choice goes on with a folder alone, so the browse service has to supply one before
    // Next.
    sheet.ProjPage()->NoProjChoice()->click();
    FolderBrowseService() = [this](const QString&, const QString&, const QString&, const QString&, QString& chosen) {
        chosen = m_projFolder;
        return true;
    };
    QTest::mouseClick(sheet.ProjPage()->BrowseButton(), Qt::LeftButton);
    QTest::mouseClick(sheet.button(QWizard::NextButton), Qt::LeftButton);
    ASSERT_EQ(sheet.currentPage(), sheet.NmMapPage());
    RMsgBoxRecorder boxes;
    QTest::mouseClick(sheet.button(QWizard::FinishButton), Qt::LeftButton);
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_TRUE(boxes.Texts().front().startsWith(QLatin1String("You must use the operand \"UserInput\"")));
    // The refusal leaves the wizard open, so the user can pick another mapping.
    EXPECT_TRUE(sheet.isVisible());
}

TEST_F(ImpWidgetsTest, TheListSortsSequencesAsNumbersAndResequencesTopToBottom)
{
    UseProject();
    const QString sources = MakeSources();
    for (int i = 0; i < 4; ++i)
        m_mgr->AddSourceFile(sources + QStringLiteral("/set.pdf"), sources);  // 12 pages
    m_real->CreateMainWnd();
    CVrnoDlgDwgList& list = *m_real->DwgList();
    CRGuiGRecMgrImpDwg& rows = *list.Records();
    ASSERT_EQ(rows.GetRecordCount(), 12);
    rows.SortBy(RImpDwgField::Sequence, false);
    // Compared as text, 9 would head the descending list instead of 12.
    EXPECT_EQ(rows.RecordAt(0)->GetSeq(), 12);
    EXPECT_EQ(rows.RecordAt(10)->GetSeq(), 2);
    RMsgBoxRecorder boxes;
    // The answer is queued first because re-sequencing asks before it changes anything.
    boxes.QueueAnswer(IDYES);
    // Record numbers from the top row down, here 12 to 1, copied so that the rows can be compared
    // after the numbers change.
    const std::vector<int> order = list.RowRecords();
    list.OnResequence();
    // Top to bottom 1 to n, the rows where they were: the last record now comes first.
    EXPECT_EQ(list.RowRecords(), order);
    // Row i gets number i + 1. Record 12 in row 0 goes from 12 to 1, and the rows are not sorted
    // again although their numbers now ascend.
    for (size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(m_mgr->FindDwgTag(order[i])->GetSeq(), int(i) + 1);
    EXPECT_EQ(m_mgr->FindDwgTag(12)->GetSeq(), 1);
}

TEST_F(ImpWidgetsTest, AnUnreadablePageIsSkippedAndTheTurnCarriesOnToTheNextPages)
{
    QString broken;
    // The hook spoils the second file after it was listed as a good TIFF, so the failure comes
    // when the page is opened and not when it is added.
    ASSERT_NO_FATAL_FAILURE(StartNaming(3, [&] {
        broken = QFileInfo(m_projFolder + QStringLiteral("/../src-1.tif")).absoluteFilePath();
        ASSERT_TRUE(vrnotest::WriteFile(broken, "no longer a drawing"));
    }));
    ASSERT_TRUE(Ready());
    // A quarter turn from the main window's bar; the output follows the view.
    CVrnoDlgImpMain& main = *m_real->MainWnd();
    QToolBar* bar = main.findChild<QToolBar*>();
    QTest::mouseClick(bar->widgetForAction(main.Action(ImpCmdRotate90)), Qt::LeftButton);
    ASSERT_EQ(m_mgr->GetImage()->GetRotation(), 90);
    // The command for the turn already in force is disabled.
    EXPECT_FALSE(main.Action(ImpCmdRotate90)->isEnabled());

    // NameAs would not do here: its recorder ends when it returns, while the message about the
    // skipped page comes later, once its load has failed.
    RMsgBoxRecorder boxes;
    CREditPrmptSubst* edit = Naming().PromptEdit(CVrnoDlgRename::PrmptUser);
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("P1"));
    QTest::mouseClick(Naming().NextButton(), Qt::LeftButton);
    const QString skipped = QStringLiteral("Unable to open file \"%1\"\nSkipping to the next drawing").arg(broken);
    ASSERT_TRUE(WaitFor([&] { return boxes.Texts().contains(skipped); })) << qPrintable(boxes.Texts().join(QLatin1Char('|')));
    // The third page comes up turned as the first was; the broken one stays, marked.
    ASSERT_TRUE(WaitFor([&] { return Naming().State() == CVrnoDlgRename::LoadIdle && m_mgr->GetImage(); }));
    EXPECT_EQ(m_mgr->GetImage()->GetRotation(), 90);
    const CVrnoImpDwgTag& second = *m_mgr->Records()[1];
    // Complete here means done with, not written: the failed page has it together with an Error,
    // and its source file stays.
    EXPECT_TRUE(second.Complete);
    EXPECT_EQ(second.Error, QStringLiteral("Unable to open drawing"));
    EXPECT_TRUE(QFileInfo::exists(broken));
    // The first page was written turned: portrait from landscape.
    const QString first = m_projFolder + QStringLiteral("/P1.tif");
    // The output is written in the background, so the case waits for the file before reading its
    // size.
    ASSERT_TRUE(WaitFor([&] { return QFileInfo::exists(first); }));
    // A 200 × 100 source written after a quarter turn must be taller than wide.
    const QSize size = QImageReader(first).size();
    EXPECT_GT(size.height(), size.width());
}

TEST_F(ImpWidgetsTest, TheWindowsKeepTheirPlacementAndTheirMinimumSizeInInches)
{
    UseProject();
    m_real->CreateMainWnd();
    CVrnoDlgImpMain* main = m_real->MainWnd();
    // Converted with the screen's own resolution, so the expected size holds on any display.
    const SIZE min = InchesToScreenPx(7, 5);
    EXPECT_EQ(main->minimumSize(), QSize(min.cx, min.cy));
    // Larger than the minimum both ways, or a restored window could not be told from one merely
    // held at its minimum.
    main->resize(min.cx + 60, min.cy + 40);
    const SIZE listMin = InchesToScreenPx(4, 2);
    EXPECT_EQ(m_real->DwgList()->minimumSize(), QSize(listMin.cx, listMin.cy));
    QString stored;
    // The placement is already stored while the window is still open, so it does not depend on how
    // the window ends.
    EXPECT_TRUE(GetAppPrefs()->ReadStr(QString(RPref::ImportMainWndPos), stored));
    // The next session's window comes back as it was left.
    m_real->DestroyWnds();
    m_real->CreateMainWnd();
    // The new window has its size from the settings alone, as the old one was destroyed.
    EXPECT_EQ(m_real->MainWnd()->size(), QSize(min.cx + 60, min.cy + 40));
}
