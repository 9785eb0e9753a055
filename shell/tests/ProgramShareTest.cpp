// Sharing measurements in the program: Project > Share Export... (or the tool bar's button)
// writes the selected measurements with the project's FTP settings but no password; the file
// handed to the program opens the import on the drawing, which stages what the drawing lacks,
// warns about what it has, and adds the rest to the project. A drawing of another scale ends the
// import before anything is staged.
#include "drawing/window/WndDwg.h"
#include "editing/editor/SbvDoxEd.h"
#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/drawing/SorbelDwg.h"
#include "model/records/Trace.h"
#include "online/ftp/SbvFtpSite.h"
#include "online/share/ShareNode.h"
#include "platform/testing/TestEnv.h"
#include "projects/share/SbvShrInfo.h"
#include "projects/sharedlg/DlgShrImp.h"
#include "projects/sharedlg/ShareExport.h"
#include "shell/CmdMgrBar.h"
#include "shell/MainFrame.h"
#include "shell/ShellIds.h"
#include "shell/dwgwnd/ShellDwgWnd.h"
#include "shell/tests/ShellEnv.h"
#include "stores/SbvProjDBMgr.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {

template <class Dlg>
Dlg* FindWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* dlg = dynamic_cast<Dlg*>(w); dlg && dlg->isVisible())
            return dlg;
    }
    return nullptr;
}

class ProgramShareTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_proj = AddOpeningProject(QStringLiteral("Mall"), QStringLiteral("A Ground Floor"));
        // The project's FTP site, with the passwords of both logins.
        CSbvFtpSite site;
        site.Address = QStringLiteral("ftp.example.test");
        site.User = QStringLiteral("reader");
        site.Password = QStringLiteral("s3cret");
        site.UploadUser = QStringLiteral("writer");
        site.UploadPassword = QStringLiteral("up-s3cret");
        QString text;
        site.WriteText(text, true);
        m_frame = StartOnDwg();
        ASSERT_NE(m_frame, nullptr);
        CSbvProjDBMgr::Get()->SetProjPref(m_proj, QString(RProjPref::FtpSite), text, false);
        AddEditTrace(SolidAreaTrace(QStringLiteral("Slab")));
        // One window pixel is one sheet pixel.
        ScaleOpenDwg(4.0, QStringLiteral("1000;0;0"));
        m_path = m_dataFolder + QStringLiteral("/MallShare.vnxxml");
    }

    static QString Area(const std::vector<QPoint>& corners)
    {
        const CSbvDoxTko* tko = DrawArea(corners);
        return tko ? tko->GetOwnID() : QString();
    }
    static bool Stored(const QString& doxId) { return CSbvProjDBMgr::Get()->LoadDox(doxId, 0, 3) != nullptr; }
    static int StagedCount()
    {
        int staged = 0;
        for (const auto& dox : Dwg()->GetDoxs())
            staged += dox->GetFilterFlag() ? 1 : 0;
        return staged;
    }
    void Tool(UINT id)
    {
        m_frame->OnIdleUpdate();
        QToolButton* button = TkoButton(id);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // The file dialog of the export answered with the test's path.
    void AnswerExport()
    {
        vrnotest::WhenModalShows([this](QWidget* w) {
            auto* ask = qobject_cast<QFileDialog*>(w);
            ASSERT_NE(ask, nullptr) << w->metaObject()->className();
            EXPECT_EQ(ask->windowTitle(), QStringLiteral("Export Share as..."));
            EXPECT_EQ(ask->nameFilters(), QStringList{QStringLiteral("Veltrano XML File (*.vnxxml)")});
            vrnotest::ChooseFile(*ask, m_path);
        });
    }
    // The file handed over as a second start of the program hands it.
    void HandOver()
    {
        m_boxes->Clear();
        m_frame->SetOpenPath(m_path);
        m_frame->OnCommand(RCmd::OpenLinkFile);
        QApplication::processEvents();
    }
    void CloseExportWindow()
    {
        CDlgShrExp* shown = FindWindow<CDlgShrExp>();
        ASSERT_NE(shown, nullptr);
        QTest::mouseClick(shown->findChild<QPushButton*>(QStringLiteral("IDOK")), Qt::LeftButton);
        ASSERT_TRUE(WaitFor([] { return FindWindow<CDlgShrExp>() == nullptr; }));
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QString m_proj;
    QString m_path;
    CMainFrame* m_frame = nullptr;
};

}  // namespace

TEST_F(ProgramShareTest, TheImportStagesWhatTheDrawingLacksWarnsAboutWhatItHasAndAddsTheRest)
{
    const QString a = Area({{100, 100}, {300, 100}, {300, 250}, {100, 250}});
    const QString b = Area({{400, 100}, {600, 100}, {600, 250}, {400, 250}});
    const QString c = Area({{100, 300}, {300, 300}, {300, 450}, {100, 450}});
    ASSERT_FALSE(a.isEmpty() || b.isEmpty() || c.isEmpty());
    Tool(32830);
    ASSERT_EQ(Editor().GetTool(), CSbvDoxEd::ToolMultSel);
    ClickPoints(View(), {{200, 175}, {500, 175}, {200, 375}});
    ASSERT_EQ(Dwg()->GetSelection().size(), 3u);

    // Project > Share Export...: the file, and the window to drag it from.
    AnswerExport();
    ClickMenuItem(m_frame->menuBar(), QStringLiteral("&Project"), QStringLiteral("Share Export..."));
    ASSERT_TRUE(WaitFor([] { return FindWindow<CDlgShrExp>() != nullptr; }));
    CDlgShrExp* exported = FindWindow<CDlgShrExp>();
    EXPECT_EQ(exported->GetFileEdit()->text(), QStringLiteral("MallShare.vnxxml"));
    EXPECT_TRUE(SaveScreenshot(exported->grab().toImage(), QStringLiteral("share-export")));
    QFile file(m_path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_FALSE(bytes.contains("s3cret"));
    QString error;
    const auto share = ReadShareFile(m_path, error);
    ASSERT_TRUE(share) << qPrintable(error);
    ASSERT_EQ(share->GetDwgs().size(), 1u);
    EXPECT_EQ(share->GetDwgs().front()->GetDoxs().size(), 3u);
    // The settings go with the file, the logins' passwords do not.
    ASSERT_NE(share->GetFtpSite(), nullptr);
    EXPECT_EQ(share->GetFtpSite()->Address, QStringLiteral("ftp.example.test"));
    EXPECT_EQ(share->GetFtpSite()->UploadUser, QStringLiteral("writer"));
    EXPECT_FALSE(share->GetFtpSite()->HasPasswords());

    // While the export window is open the program takes no shared file.
    HandOver();
    EXPECT_EQ(FindWindow<CDlgShrImp>(), nullptr);
    EXPECT_EQ(StagedCount(), 0);
    ASSERT_NO_FATAL_FAILURE(CloseExportWindow());

    // Two of the three are deleted from the drawing; the one left keeps its GUID.
    Tool(32811);
    for (const QPoint& edge : {QPoint(500, 100), QPoint(200, 300)}) {
        ClickPoints(View(), {edge});
        View()->setFocus();
        QTest::keyClick(View(), Qt::Key_Delete);
    }
    ASSERT_TRUE(WaitFor([] { return Dwg()->GetDoxs().size() == 1; })) << qPrintable(m_boxes->Texts().join(u'|'));
    ASSERT_FALSE(Stored(b));

    // The file handed to the program: the two are staged, the third is warned about.
    HandOver();
    ASSERT_TRUE(WaitFor([] { return FindWindow<CDlgShrImp>() != nullptr; }));
    CDlgShrImp* import = FindWindow<CDlgShrImp>();
    EXPECT_EQ(import->windowTitle(), QStringLiteral("Import Share File"));
    EXPECT_TRUE(m_boxes->Texts().contains(QStringLiteral(
        "There were conflicts importing the Share information\nPress the \"View Log\" button to review them.")))
        << qPrintable(m_boxes->Texts().join(u'|'));
    EXPECT_EQ(Dwg()->GetDoxs().size(), 3u);
    EXPECT_EQ(StagedCount(), 2);
    int warnings = 0;
    EXPECT_EQ(import->GetLog().CountErrors(&warnings), 0);
    EXPECT_EQ(warnings, 1);
    EXPECT_TRUE(QString::fromUtf8(import->GetLog().Format(false)).contains(QStringLiteral("is already in the drawing")));
    EXPECT_TRUE(import->GetButton(CDlgShrImp::IdcViewLog)->isVisible());
    // Only the shared ones shown: the drawing's own measurement is hidden meanwhile.
    QTest::mouseClick(import->GetCheck(CDlgShrImp::IdcShowOther), Qt::LeftButton);
    EXPECT_FALSE(import->GetCheck(CDlgShrImp::IdcShowOther)->isChecked());
    QApplication::processEvents();
    EXPECT_TRUE(SaveScreenshot(m_frame->grab().toImage(), QStringLiteral("share-import")));
    EXPECT_TRUE(SaveScreenshot(import->grab().toImage(), QStringLiteral("share-import-dialog")));

    // Add to Project stores them; Close leaves them in the drawing.
    QTest::mouseClick(import->GetButton(CDlgShrImp::IdcAdd), Qt::LeftButton);
    EXPECT_EQ(StagedCount(), 0);
    int stored = 0;
    for (const auto& dox : Dwg()->GetDoxs())
        stored += Stored(dox->GetID()) ? 1 : 0;
    EXPECT_EQ(stored, 3);
    QTest::mouseClick(import->GetButton(0), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([] { return FindWindow<CDlgShrImp>() == nullptr; }));
    EXPECT_EQ(Dwg()->GetDoxs().size(), 3u);
    // The program takes shared files again.
    m_frame->OnIdleUpdate();
    EXPECT_TRUE(m_frame->UpdateCmdUI(CRWndDwg::CmdShareExport).IsEnabled());
}

TEST_F(ProgramShareTest, ADrawingOfAnotherScaleEndsTheImportBeforeAnythingIsStaged)
{
    ASSERT_FALSE(Area({{100, 100}, {300, 100}, {300, 250}, {100, 250}}).isEmpty());
    // The measurement just drawn is the one in work: the tool bar's button exports it.
    m_frame->OnIdleUpdate();
    QToolButton* button = nullptr;
    auto* mgr = dynamic_cast<CSbvCmdMgrBar*>(CSbvCmdMgr::Get());
    ASSERT_NE(mgr, nullptr);
    QToolBar* bar = mgr->GetMainBar();
    ASSERT_NE(bar, nullptr);
    for (QAction* action : bar->actions()) {
        if (action->data().toUInt() == CRWndDwg::CmdShareExport)
            button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
    }
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled());
    AnswerExport();
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([] { return FindWindow<CDlgShrExp>() != nullptr; }));
    ASSERT_NO_FATAL_FAILURE(CloseExportWindow());
    QString error;
    const auto share = ReadShareFile(m_path, error);
    ASSERT_TRUE(share) << qPrintable(error);
    EXPECT_EQ(share->GetDwgs().front()->GetDoxs().size(), 1u);

    // The drawing measured at ten times the scale.
    ScaleOpenDwg(40.0, QStringLiteral("1000;0;0"));
    const size_t before = Dwg()->GetDoxs().size();
    HandOver();
    QApplication::processEvents();
    EXPECT_EQ(FindWindow<CDlgShrImp>(), nullptr);
    ASSERT_EQ(m_boxes->Texts().size(), 1);
    EXPECT_TRUE(m_boxes->Texts().front().startsWith(QStringLiteral("Drawing scales differ by ")))
        << qPrintable(m_boxes->Texts().front());
    EXPECT_TRUE(m_boxes->Texts().front().endsWith(QStringLiteral("Import Canceled.")));
    EXPECT_EQ(Dwg()->GetDoxs().size(), before);
    EXPECT_EQ(StagedCount(), 0);
}

TEST_F(ProgramShareTest, ClosingTheImportWithoutAddingTakesTheStagedItemsAway)
{
    const QString a = Area({{100, 100}, {300, 100}, {300, 250}, {100, 250}});
    ASSERT_FALSE(a.isEmpty());
    AnswerExport();
    ClickMenuItem(m_frame->menuBar(), QStringLiteral("&Project"), QStringLiteral("Share Export..."));
    ASSERT_TRUE(WaitFor([] { return FindWindow<CDlgShrExp>() != nullptr; }));
    ASSERT_NO_FATAL_FAILURE(CloseExportWindow());
    Tool(32811);
    ClickPoints(View(), {{200, 100}});
    View()->setFocus();
    QTest::keyClick(View(), Qt::Key_Delete);
    ASSERT_TRUE(WaitFor([] { return Dwg()->GetDoxs().empty(); }));

    HandOver();
    ASSERT_TRUE(WaitFor([] { return FindWindow<CDlgShrImp>() != nullptr; }));
    CDlgShrImp* import = FindWindow<CDlgShrImp>();
    // Nothing to warn about: no message, and no log to view.
    EXPECT_TRUE(m_boxes->Texts().isEmpty()) << qPrintable(m_boxes->Texts().join(u'|'));
    EXPECT_FALSE(import->GetButton(CDlgShrImp::IdcViewLog)->isVisible());
    ASSERT_EQ(StagedCount(), 1);
    m_frame->OnIdleUpdate();
    EXPECT_FALSE(m_frame->UpdateCmdUI(CRWndDwg::CmdShareExport).IsEnabled());

    QTest::mouseClick(import->GetButton(0), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([] { return FindWindow<CDlgShrImp>() == nullptr; }));
    EXPECT_TRUE(Dwg()->GetDoxs().empty());
    EXPECT_TRUE(m_boxes->Texts().isEmpty()) << qPrintable(m_boxes->Texts().join(u'|'));
    m_frame->OnIdleUpdate();
    EXPECT_TRUE(m_frame->UpdateCmdUI(CRWndDwg::CmdShareExport).IsEnabled());
}
