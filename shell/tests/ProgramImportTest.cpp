// Drawing > Import and Rename Drawings... as a user meets it: the wizard picks the open project
// and a name mapping numbered from 5, the folder scan collects a 3-page PDF and two TIFFs, the
// naming dialog hands each page on, A-005.tif to A-009.tif are written into the project folder
// and join its drawing list, and leaving with the purge deletes the imported sources.
#include "drawing/imaging/SorbelImg.h"
#include "drawing/imaging/tests/PdfFixture.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/ThreadMgr.h"
#include "import/session/VrnoImpMgr.h"
#include "guikit/GuiXTree.h"
#include "import/widgets/DlgDirScan.h"
#include "import/widgets/DlgDwgList.h"
#include "import/widgets/DlgExit.h"
#include "import/widgets/DlgImpMain.h"
#include "import/widgets/DlgRename.h"
#include "import/widgets/GridImpDwg.h"
#include "import/widgets/ImpCmds.h"
#include "import/widgets/ImpImgWnd.h"
#include "import/widgets/ImpWnds.h"
#include "import/widgets/PShtImpWz.h"
#include "model/import/VrnoNmMap.h"
#include "online/ftp/FtpSiteOps.h"
#include "online/http/ProxySet.h"
#include "platform/testing/LocalFtpServer.h"
#include "platform/testing/TestEnv.h"
#include "shell/CmdMgr.h"
#include "shell/MainFrame.h"
#include "shell/tests/GridClicks.h"
#include "shell/tests/PopupWalk.h"
#include "shell/tests/ShellEnv.h"
#include "standards/SbvStdsDBMgr.h"
#include "stores/SbvProjDBMgr.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <future>

namespace {

// Holds the import's worker until released (at the latest when it goes out of scope), so that
// pages stay unconverted while the user goes on.
class RWorkerHold {
public:
    explicit RWorkerHold(CRThreadMgr& worker)
    {
        struct RHeldJob : CRThreadItem {
            explicit RHeldJob(std::shared_future<void> until) : CRThreadItem(99), m_until(std::move(until)) {}
            int Run() override
            {
                m_until.wait();
                return 1;
            }
            std::shared_future<void> m_until;
        };
        worker.AddJob(std::make_unique<RHeldJob>(m_release.get_future().share()));
    }
    ~RWorkerHold() { Release(); }
    void Release()
    {
        if (!m_released)
            m_release.set_value();
        m_released = true;
    }

private:
    std::promise<void> m_release;
    bool m_released = false;
};

class ProgramImportTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_proj = AddOpeningProject(QStringLiteral("Harbour"), QStringLiteral("Ground Floor"));
        GetAppPrefs()->WriteInt(QString(RPref::ImportWriteTiff), 1);
        m_sources = m_dataFolder + QStringLiteral("/incoming");
        ASSERT_TRUE(QDir().mkpath(m_sources + QStringLiteral("/sub")));
        std::vector<QByteArray> pages;
        for (int i = 0; i < 3; ++i)
            pages.push_back(QByteArray("0 0 0 rg 20 20 ") + QByteArray::number(100 + 40 * i) + " 300 re f");
        ASSERT_TRUE(vrnotest::WriteFile(m_sources + QStringLiteral("/set.pdf"), imgtest::PagesPdf(288, 360, pages)));
        WritePagesTiff(m_sources + QStringLiteral("/a.tif"), 1);
        WritePagesTiff(m_sources + QStringLiteral("/sub/b.tif"), 1);
        ASSERT_NE(StartProgramShown(), nullptr);
        ASSERT_TRUE(WaitFor([&] { return Mgr().IsProjOpen(); }));
        CVrnoNmMap map;
        map.Desc = QStringLiteral("Architectural sheets");
        map.FmlaName = QStringLiteral("\"A-\" & TriSequence");
        map.FmlaDesc = QStringLiteral("\"Sheet \" & TriSequence");
        ASSERT_TRUE(CSbvStdsDBMgr::Get().AddNmMap(map));
        m_dwgsBefore = int(Mgr().GetDwgs().size());
    }
    static CVrnoImpWnds& Wnds() { return static_cast<CVrnoImpWnds&>(FindImpMgr()->Wnds()); }
    static QToolButton* BarButton(QToolBar* bar, UINT id)
    {
        for (QAction* a : bar->actions()) {
            if (a->data().toUInt() == id)
                return qobject_cast<QToolButton*>(bar->widgetForAction(a));
        }
        return nullptr;
    }
    // The wizard from the menu: the open project (with the upload to its FTP site when asked),
    // then the mapping from sequence 5.
    void RunWizard(bool upload = false)
    {
        bool finished = false;
        ClickMenuItem(Frame().menuBar(), QStringLiteral("&Drawing"), QStringLiteral("Import and Rename Drawings..."), [&] {
            vrnotest::WhenModalShows([&](QWidget* w) {
                auto* sheet = dynamic_cast<CPShtImpWz*>(w);
                ASSERT_NE(sheet, nullptr) << w->metaObject()->className();
                CPPgImpWzProj* proj = sheet->ProjPage();
                EXPECT_EQ(proj->ProjCombo()->currentText(), QStringLiteral("Harbour"));
                EXPECT_EQ(proj->FolderTree()->GetShownPath(), ProjectFolder(m_proj));
                if (upload) {
                    ASSERT_TRUE(proj->UploadBox()->isEnabled());
                    // On its box: the check box runs the page's width.
                    QTest::mouseClick(proj->UploadBox(), Qt::LeftButton, {}, QPoint(8, proj->UploadBox()->height() / 2));
                    EXPECT_TRUE(proj->UploadBox()->isChecked());
                } else {
                    EXPECT_FALSE(proj->UploadBox()->isEnabled());
                }
                EXPECT_TRUE(SaveScreenshot(sheet->grab().toImage(), QStringLiteral("import-wizard-project")));
                QTest::mouseClick(sheet->button(QWizard::NextButton), Qt::LeftButton);
                CPPgImpWzNmMap* names = sheet->NmMapPage();
                ASSERT_EQ(sheet->currentPage(), names);
                EXPECT_EQ(names->MapCombo()->currentText(), QStringLiteral("Architectural sheets"));
                TypeOver(names->SeqEdit(), QStringLiteral("5"));
                EXPECT_EQ(names->SampleName()->text(), QStringLiteral("A-005"));
                EXPECT_EQ(names->SampleDesc()->text(), QStringLiteral("Sheet 005"));
                EXPECT_TRUE(SaveScreenshot(sheet->grab().toImage(), QStringLiteral("import-wizard-mapping")));
                QTest::mouseClick(sheet->button(QWizard::FinishButton), Qt::LeftButton);
                finished = true;
            });
        });
        ASSERT_TRUE(WaitFor([&] { return finished && FindImpMgr() && FindImpMgr()->IsActive(); }));
    }
    // Select Folder with the sources folder, every file taken.
    void AddSourcesFolder(CVrnoDlgDwgList& list)
    {
        bool added = false;
        vrnotest::WhenModalShows([&](QWidget* w) {
            auto* pick = qobject_cast<QFileDialog*>(w);
            ASSERT_NE(pick, nullptr) << w->metaObject()->className();
            vrnotest::WhenModalShows([&](QWidget* scan) {
                EXPECT_EQ(scan->windowTitle(), QStringLiteral("Folder Scan for Drawings"));
                EXPECT_TRUE(SaveScreenshot(scan->grab().toImage(), QStringLiteral("import-folder-scan")));
                ClickDlgButton(scan, QDialogButtonBox::Ok);
                added = true;
            });
            vrnotest::ChooseFile(*pick, m_sources);
        });
        QTest::mouseClick(BarButton(list.findChild<QToolBar*>(), ImpCmdSelectFolder), Qt::LeftButton);
        ASSERT_TRUE(WaitFor([&] { return added && list.Records()->GetRecordCount() == 5; }));
    }
    // Begin Naming from the drawing list's bar.
    void BeginNaming(CVrnoDlgDwgList& list)
    {
        QTest::mouseClick(BarButton(list.findChild<QToolBar*>(), ImpCmdBeginNaming), Qt::LeftButton);
        ASSERT_TRUE(WaitFor([] { return Wnds().Rename() && Wnds().Rename()->isVisible(); }));
    }
    // Next on each page from the sequence on to 9, the names checked; the last page's exit
    // window is left with OK (with the purge when asked).
    void NamePages(CVrnoDlgRename& naming, int from, bool purge, bool& exited)
    {
        for (int n = from; n <= 9; ++n) {
            ASSERT_TRUE(PageReady(naming)) << n;
            EXPECT_EQ(naming.FileEdit()->text(), QStringLiteral("A-%1").arg(n, 3, 10, QLatin1Char('0')));
            EXPECT_EQ(naming.DescEdit()->text(), QStringLiteral("Sheet %1").arg(n, 3, 10, QLatin1Char('0')));
            if (n == 5) {
                EXPECT_TRUE(SaveScreenshot(naming.grab().toImage(), QStringLiteral("import-naming")));
                EXPECT_TRUE(SaveScreenshot(Wnds().MainWnd()->grab().toImage(), QStringLiteral("import-main-window")));
            }
            if (n == 9) {
                // The last page: the exit window, leaving with the purge of the imported sources.
                vrnotest::WhenModalShows([&, purge](QWidget* w) {
                    auto* exit = qobject_cast<CVrnoDlgExit*>(w);
                    ASSERT_NE(exit, nullptr) << w->metaObject()->className();
                    EXPECT_TRUE(exit->StatusLabel()->text().startsWith(QLatin1String("Rename Complete.  5 drawings were imported")))
                        << qPrintable(exit->StatusLabel()->text());
                    EXPECT_FALSE(exit->CancelButton()->isVisible());
                    ASSERT_TRUE(exit->PurgeBox()->isVisible());
                    if (purge) {
                        QTest::mouseClick(exit->PurgeBox(), Qt::LeftButton);
                        EXPECT_TRUE(SaveScreenshot(exit->grab().toImage(), QStringLiteral("import-exit")));
                    }
                    QTest::mouseClick(exit->OkButton(), Qt::LeftButton);
                    exited = true;
                });
            }
            m_boxes->Clear();
            QTest::mouseClick(naming.NextButton(), Qt::LeftButton);
        }
    }
    bool PageReady(CVrnoDlgRename& dlg)
    {
        return WaitFor([&] { return dlg.State() != CVrnoDlgRename::LoadWaiting && dlg.NextButton()->isEnabled(); });
    }

    // The text a row's cell shows.
    static QString Cell(CVrnoDlgDwgList& list, int row, int field)
    {
        const CVrnoImpDwgTag* record = list.Records()->RecordAt(row);
        return record ? ImpDwgCellText(*record, field, FindImpMgr()->GetSeqBase()) : QString();
    }
    static QStringList SourceColumn(CVrnoDlgDwgList& list)
    {
        QStringList files;
        for (int row = 0; row < list.Records()->GetRecordCount(); ++row)
            files << Cell(list, row, RImpDwgField::SourceFile) + QLatin1Char(':') + Cell(list, row, RImpDwgField::Page);
        return files;
    }
    // The middle of a row's header, where a click marks the row.
    static QPoint RowHeader(CRGuiGrid& grid, int row)
    {
        const RECT r = grid.GetRow(row)->GetRect();
        return QPoint(grid.m_rcBody.left + grid.m_nRowHdrWidth / 2, (r.top + r.bottom) / 2);
    }
    // A point of the heading over the displayed column.
    static QPoint Heading(CRGuiGrid& grid, int col)
    {
        grid.CalcGeometry();
        for (int x = grid.m_rcHeading.left; x < grid.m_rcHeading.right; ++x) {
            if (grid.GetColumnAt(x) == col)
                return QPoint(x + 4, (grid.m_rcHeading.top + grid.m_rcHeading.bottom) / 2);
        }
        return {};
    }

    QString m_proj;
    QString m_sources;
    int m_dwgsBefore = 0;
};

}  // namespace

TEST_F(ProgramImportTest, FivePagesOfAFolderBecomeNumberedProjectDrawingsAndTheSourcesArePurged)
{
    ASSERT_NO_FATAL_FAILURE(RunWizard());
    ASSERT_TRUE(WaitFor([] { return Wnds().MainWnd() && Wnds().DwgList() && Wnds().DwgList()->isVisible(); }));
    CVrnoDlgDwgList& list = *Wnds().DwgList();
    ASSERT_NO_FATAL_FAILURE(AddSourcesFolder(list));
    EXPECT_EQ(SourceColumn(list), (QStringList{"a.tif:", "set.pdf:1", "set.pdf:2", "set.pdf:3", "b.tif:"}));
    EXPECT_EQ(Cell(list, 0, RImpDwgField::Sequence), QStringLiteral("  5"));
    EXPECT_TRUE(SaveScreenshot(list.grab().toImage(), QStringLiteral("import-drawing-list")));

    // Typing into the read-only list is refused in words.
    m_boxes->Clear();
    ClickGridCell(*list.Grid(), 2, 0);
    QTest::keyClick(list.Root(), Qt::Key_X);
    // The cell's editor opened with the letter; Enter stores it, which is refused.
    QWidget* editor = list.focusWidget();
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor, list.Root());
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(m_boxes->Texts(), QStringList{QStringLiteral("Read Only")});
    QTest::keyClick(list.focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(Cell(list, 0, RImpDwgField::SourceFile), QStringLiteral("a.tif"));

    ASSERT_NO_FATAL_FAILURE(BeginNaming(list));
    EXPECT_FALSE(list.isVisible());
    bool exited = false;
    ASSERT_NO_FATAL_FAILURE(NamePages(*Wnds().Rename(), 5, true, exited));
    ASSERT_TRUE(WaitFor([&] { return exited && FindImpMgr() && !FindImpMgr()->IsActive(); }, 15000));
    for (int n = 5; n <= 9; ++n) {
        const QString out = ProjectFolder(m_proj) + QStringLiteral("/A-%1.tif").arg(n, 3, 10, QLatin1Char('0'));
        EXPECT_TRUE(QFileInfo(out).isFile()) << qPrintable(out);
    }
    EXPECT_EQ(m_boxes->Texts(), QStringList{QStringLiteral("3 source files deleted, 0 files kept")});
    EXPECT_FALSE(QFile::exists(m_sources + QStringLiteral("/set.pdf")));
    EXPECT_FALSE(QFile::exists(m_sources + QStringLiteral("/sub/b.tif")));
    QString lastSeq;
    CSbvProjDBMgr::Get()->GetProjPref(m_proj, QString(RProjPref::ImpLastSeq), lastSeq, false);
    EXPECT_EQ(lastSeq, QStringLiteral("9"));
    // The program's drawing list shows the new drawings.
    ASSERT_TRUE(WaitFor([&] { return int(Mgr().GetDwgs().size()) == m_dwgsBefore + 5; }));
    EXPECT_TRUE(SaveScreenshot(Frame().grab().toImage(), QStringLiteral("import-done")));
}

TEST_F(ProgramImportTest, PagesAreNamedOnWhileTheWorkerHasNotConvertedTheOnesBefore)
{
    ASSERT_NO_FATAL_FAILURE(RunWizard());
    ASSERT_TRUE(WaitFor([] { return Wnds().DwgList() && Wnds().DwgList()->isVisible(); }));
    CVrnoDlgDwgList& list = *Wnds().DwgList();
    ASSERT_NO_FATAL_FAILURE(AddSourcesFolder(list));
    RWorkerHold hold(FindImpMgr()->Worker());
    ASSERT_NO_FATAL_FAILURE(BeginNaming(list));
    CVrnoDlgRename& naming = *Wnds().Rename();
    for (int n = 5; n <= 7; ++n) {
        ASSERT_TRUE(PageReady(naming)) << n;
        QTest::mouseClick(naming.NextButton(), Qt::LeftButton);
    }
    // Three pages wait for the worker; the fourth is up, and its page zooms from the bar.
    ASSERT_TRUE(PageReady(naming));
    EXPECT_EQ(naming.FileEdit()->text(), QStringLiteral("A-008"));
    CVrnoImpImgWnd* viewer = Wnds().MainWnd()->Viewer();
    ASSERT_TRUE(viewer->Mgr().IsFitPage());
    QTest::mouseClick(BarButton(Wnds().MainWnd()->findChild<QToolBar*>(), ImpCmdZoomIn), Qt::LeftButton);
    EXPECT_FALSE(viewer->Mgr().IsFitPage());
    EXPECT_TRUE(SaveScreenshot(Wnds().MainWnd()->grab().toImage(), QStringLiteral("import-main-zoomed")));
    int waiting = 0;
    for (const auto& record : FindImpMgr()->Records())
        waiting += record->Queued ? 1 : 0;
    EXPECT_EQ(waiting, 3);
    const QString folder = ProjectFolder(m_proj);
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/A-005.tif")));
    EXPECT_TRUE(SaveScreenshot(naming.grab().toImage(), QStringLiteral("import-naming-while-converting")));

    hold.Release();
    ASSERT_TRUE(WaitFor([&] { return QFileInfo::exists(folder + QStringLiteral("/A-007.tif")); }, 15000));
    bool exited = false;
    ASSERT_NO_FATAL_FAILURE(NamePages(naming, 8, false, exited));
    ASSERT_TRUE(WaitFor([&] { return exited && FindImpMgr() && !FindImpMgr()->IsActive(); }, 15000));
    for (int n = 5; n <= 9; ++n)
        EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/A-%1.tif").arg(n, 3, 10, QLatin1Char('0')))) << n;
    // Nothing purged: the sources stay.
    EXPECT_TRUE(QFile::exists(m_sources + QStringLiteral("/set.pdf")));
}

TEST_F(ProgramImportTest, ClosingTheDrawingListAsksWhereToGoAndCancelKeepsTheImport)
{
    ASSERT_NO_FATAL_FAILURE(RunWizard());
    ASSERT_TRUE(WaitFor([] { return Wnds().DwgList() && Wnds().DwgList()->isVisible(); }));
    CVrnoDlgDwgList& list = *Wnds().DwgList();
    ASSERT_NO_FATAL_FAILURE(AddSourcesFolder(list));
    // The same folder again: its files show under their folders, but none can be chosen.
    bool rescanned = false;
    vrnotest::WhenModalShows([&](QWidget* w) {
        auto* pick = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(pick, nullptr) << w->metaObject()->className();
        vrnotest::WhenModalShows([&](QWidget* scan) {
            auto* dlg = qobject_cast<CVrnoDlgDirScan*>(scan);
            ASSERT_NE(dlg, nullptr) << scan->metaObject()->className();
            const auto leaves = dlg->Tree()->findItems(QStringLiteral("*.*"), Qt::MatchWildcard | Qt::MatchRecursive);
            EXPECT_EQ(leaves.size(), 3);  // a.tif, set.pdf and sub/b.tif
            QTreeWidgetItem* leaf = leaves.isEmpty() ? nullptr : leaves.front();
            ASSERT_NE(leaf, nullptr);
            EXPECT_EQ(dlg->Tree()->GetItemImage(leaf), CRXTreeSel::Fixed);
            // A click on its box chooses nothing.
            const QRect box = dlg->Tree()->visualItemRect(leaf);
            QTest::mouseClick(dlg->Tree()->viewport(), Qt::LeftButton, {}, box.topLeft() + QPoint(8, box.height() / 2));
            EXPECT_TRUE(dlg->ChosenPaths().isEmpty());
            EXPECT_TRUE(SaveScreenshot(dlg->grab().toImage(), QStringLiteral("import-folder-rescan")));
            ClickDlgButton(dlg, QDialogButtonBox::Ok);
            rescanned = true;
        });
        vrnotest::ChooseFile(*pick, m_sources);
    });
    QTest::mouseClick(BarButton(list.findChild<QToolBar*>(), ImpCmdSelectFolder), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return rescanned; }));
    EXPECT_EQ(list.Records()->GetRecordCount(), 5);

    // Nothing named yet: leave the import, or go naming; Cancel stays here.
    bool asked = false;
    vrnotest::WhenModalShows([&](QWidget* w) {
        auto* exit = qobject_cast<CVrnoDlgExit*>(w);
        ASSERT_NE(exit, nullptr) << w->metaObject()->className();
        EXPECT_EQ(exit->StatusLabel()->text(),
                  QStringLiteral("You have selected 5 drawings but none have been imported yet."));
        EXPECT_TRUE(exit->ExitChoice()->isChecked());
        EXPECT_TRUE(exit->CancelButton()->isVisible());
        EXPECT_TRUE(SaveScreenshot(exit->grab().toImage(), QStringLiteral("import-exit-from-list")));
        QTest::mouseClick(exit->CancelButton(), Qt::LeftButton);
        asked = true;
    });
    list.close();
    ASSERT_TRUE(WaitFor([&] { return asked; }));
    QTest::qWait(50);
    EXPECT_TRUE(FindImpMgr()->IsActive());
    EXPECT_TRUE(list.isVisible());
    EXPECT_EQ(list.Records()->GetRecordCount(), 5);

    // Asked again, OK leaves the import with nothing written and the sources untouched.
    bool left = false;
    vrnotest::WhenModalShows([&](QWidget* w) {
        auto* exit = qobject_cast<CVrnoDlgExit*>(w);
        ASSERT_NE(exit, nullptr);
        QTest::mouseClick(exit->OkButton(), Qt::LeftButton);
        left = true;
    });
    list.close();
    ASSERT_TRUE(WaitFor([&] { return left && !FindImpMgr()->IsActive(); }));
    EXPECT_TRUE(QFile::exists(m_sources + QStringLiteral("/set.pdf")));
    EXPECT_EQ(int(Mgr().GetDwgs().size()), m_dwgsBefore);
}

TEST_F(ProgramImportTest, TwoPagesScannedFromTheTestDeviceBecomeNumberedScanFiles)
{
    ASSERT_NO_FATAL_FAILURE(RunWizard());
    ASSERT_TRUE(WaitFor([] { return Wnds().DwgList() && Wnds().DwgList()->isVisible(); }));
    CVrnoDlgDwgList& list = *Wnds().DwgList();
    // Someone's scan 0001 is already in the project folder: it is never replaced.
    const QString taken = ProjectFolder(m_proj) + QStringLiteral("/VrnoImpScan0001.tif");
    ASSERT_TRUE(vrnotest::WriteFile(taken, "not ours"));
    // The test back end offers two devices: the first is taken.
    vrnotest::WhenModalShows([](QWidget* w) {
        auto* choose = qobject_cast<QDialog*>(w);
        ASSERT_NE(choose, nullptr) << w->metaObject()->className();
        EXPECT_EQ(choose->windowTitle(), QStringLiteral("Select Source"));
        choose->accept();
    });
    QTest::mouseClick(BarButton(list.findChild<QToolBar*>(), ImpCmdScanner), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return list.IsScanning() && list.findChild<QDialog*>(QStringLiteral("ImportScanWnd")); }));
    auto* scanWnd = list.findChild<QDialog*>(QStringLiteral("ImportScanWnd"));
    auto* scan = scanWnd->findChild<QPushButton*>(QStringLiteral("ScanButton"));
    ASSERT_NE(scan, nullptr);
    EXPECT_TRUE(SaveScreenshot(scanWnd->grab().toImage(), QStringLiteral("import-scan-window")));
    for (int page = 1; page <= 2; ++page) {
        ASSERT_TRUE(WaitFor([&] { return scanWnd->isEnabled(); }));
        QTest::mouseClick(scan, Qt::LeftButton);
        ASSERT_TRUE(WaitFor([&] { return list.Records()->GetRecordCount() == page && scanWnd->isEnabled(); }, 15000)) << page;
    }
    const QString folder = ProjectFolder(m_proj);
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/VrnoImpScan0002.tif")).size() > 0);
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/VrnoImpScan0003.tif")).size() > 0);
    QFile kept(taken);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("not ours"));
    EXPECT_EQ(SourceColumn(list), (QStringList{"VrnoImpScan0002.tif:", "VrnoImpScan0003.tif:"}));
    EXPECT_TRUE(SaveScreenshot(list.grab().toImage(), QStringLiteral("import-scanned")));
}

TEST_F(ProgramImportTest, MarkedRowsMoveBeforeARowFromTheRowMenuAndTheListSortsFromItsHeading)
{
    ASSERT_NO_FATAL_FAILURE(RunWizard());
    ASSERT_TRUE(WaitFor([] { return Wnds().DwgList() && Wnds().DwgList()->isVisible(); }));
    CVrnoDlgDwgList& list = *Wnds().DwgList();
    ASSERT_NO_FATAL_FAILURE(AddSourcesFolder(list));
    CRGuiGridImpDwg& grid = *list.Grid();
    CRGuiRoot* root = list.Root();
    // Rows 2 and 4 marked: a click on the header of the one, Ctrl and a click on the other's.
    QTest::mouseClick(root, Qt::LeftButton, {}, RowHeader(grid, 1));
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseClick(root, Qt::LeftButton, Qt::ControlModifier, RowHeader(grid, 3));
    ASSERT_EQ(list.Records()->CountMarked(), 2);
    EXPECT_TRUE(SaveScreenshot(list.grab().toImage(), QStringLiteral("import-list-marked")));

    // Row 5's menu moves them before it, in their order.
    QStringList entries;
    WhenPopupShowsChoose({}, CRGuiGridImpDwg::MenuMoveBefore, &entries);
    QTest::mouseClick(root, Qt::RightButton, {}, RowHeader(grid, 4));
    ASSERT_TRUE(WaitFor([&] { return SourceColumn(list).front() == QStringLiteral("a.tif:") &&
                                     SourceColumn(list)[1] == QStringLiteral("set.pdf:2"); }));
    EXPECT_EQ(entries, (QStringList{"Delete row 5", "Delete 2 SELECTED row(s)", "-",
                                    "Move 2 selected rows to before row 5", "Move 2 selected rows to END"}));
    EXPECT_EQ(SourceColumn(list), (QStringList{"a.tif:", "set.pdf:2", "set.pdf:1", "set.pdf:3", "b.tif:"}));
    // Still marked, the moved rows can go on to the end.
    EXPECT_TRUE(list.Records()->IsMarked(2));
    EXPECT_TRUE(list.Records()->IsMarked(3));
    EXPECT_TRUE(SaveScreenshot(list.grab().toImage(), QStringLiteral("import-list-moved")));
    WhenPopupShowsChoose({}, CRGuiGridImpDwg::MenuMoveToEnd);
    QTest::mouseClick(root, Qt::RightButton, {}, RowHeader(grid, 0));
    ASSERT_TRUE(WaitFor([&] { return SourceColumn(list).back() == QStringLiteral("set.pdf:3"); }));
    EXPECT_EQ(SourceColumn(list), (QStringList{"a.tif:", "set.pdf:2", "b.tif:", "set.pdf:1", "set.pdf:3"}));

    // Re-sequencing numbers them as they now stand; sorting by Sequence descending from the
    // heading's menu turns the list over.
    m_boxes->QueueAnswer(IDYES);
    QTest::mouseClick(BarButton(list.findChild<QToolBar*>(), ImpCmdResequence), Qt::LeftButton);
    EXPECT_EQ(Cell(list, 3, RImpDwgField::Sequence), QStringLiteral("  8"));
    WhenPopupShowsChoose({}, 3);  // "Sort by "Sequence", Descending"
    QTest::mouseClick(root, Qt::RightButton, {}, Heading(grid, 1));
    ASSERT_TRUE(WaitFor([&] { return list.Records()->GetSortField() == RImpDwgField::Sequence; }));
    EXPECT_FALSE(list.Records()->IsAscending());
    EXPECT_EQ(SourceColumn(list), (QStringList{"set.pdf:3", "set.pdf:1", "b.tif:", "set.pdf:2", "a.tif:"}));
    EXPECT_TRUE(SaveScreenshot(list.grab().toImage(), QStringLiteral("import-list-sorted")));

    // Sorting dropped the marks. Rows 2 and 3 marked again, a click and a Shift+click, go from
    // the row menu; the sort is kept for the next session's list.
    EXPECT_EQ(list.Records()->CountMarked(), 0);
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseClick(root, Qt::LeftButton, {}, RowHeader(grid, 1));
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseClick(root, Qt::LeftButton, Qt::ShiftModifier, RowHeader(grid, 2));
    ASSERT_EQ(list.Records()->CountMarked(), 2);
    WhenPopupShowsChoose({}, CRGuiGridImpDwg::MenuDeleteMarked);
    QTest::mouseClick(root, Qt::RightButton, {}, RowHeader(grid, 0));
    ASSERT_TRUE(WaitFor([&] { return list.Records()->GetRecordCount() == 3; }));
    EXPECT_EQ(FindImpMgr()->Records().size(), 3u);
    EXPECT_EQ(SourceColumn(list), (QStringList{"set.pdf:3", "set.pdf:2", "a.tif:"}));
    Wnds().DestroyWnds();
    QString kept;
    GetAppPrefs()->ReadStr(QStringLiteral("ImportDlgDwgListGui/Root/Grid/RecMgr"), kept);
    EXPECT_EQ(kept, QStringLiteral("3;0"));
}

TEST_F(ProgramImportTest, PagesImportedWithTheUploadChosenAlsoGoToTheProjectsFtpSite)
{
    vrnotest::LocalFtpServer ftp(QStringLiteral("pat"), QStringLiteral("pw1"));
    ftp.AddFolder(QStringLiteral("/jobs/42"));
    GetAppPrefs()->WriteStr(RPref::HttpProxy, QString());
    FreeProxySet();
    CSbvFtpSite site;
    site.Address = QStringLiteral("127.0.0.1");
    site.Port = ftp.Port();
    site.RootFolder = QStringLiteral("/jobs/42");
    site.User = site.UploadUser = QStringLiteral("pat");
    site.Password = site.UploadPassword = QStringLiteral("pw1");
    ASSERT_TRUE(SaveFtpSite(site, m_proj));

    ASSERT_NO_FATAL_FAILURE(RunWizard(true));
    ASSERT_NE(FindImpMgr()->GetFtpSite(), nullptr);
    ASSERT_TRUE(WaitFor([] { return Wnds().DwgList() && Wnds().DwgList()->isVisible(); }));
    CVrnoDlgDwgList& list = *Wnds().DwgList();
    ASSERT_NO_FATAL_FAILURE(AddSourcesFolder(list));
    ASSERT_NO_FATAL_FAILURE(BeginNaming(list));
    bool exited = false;
    ASSERT_NO_FATAL_FAILURE(NamePages(*Wnds().Rename(), 5, false, exited));
    ASSERT_TRUE(WaitFor([&] { return exited && FindImpMgr() && !FindImpMgr()->IsActive(); }, 15000));
    for (int n = 5; n <= 9; ++n) {
        const QString name = QStringLiteral("A-%1.tif").arg(n, 3, 10, QLatin1Char('0'));
        QFile written(ProjectFolder(m_proj) + QLatin1Char('/') + name);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << qPrintable(name);
        EXPECT_EQ(ftp.File(QStringLiteral("/jobs/42/") + name), written.readAll()) << qPrintable(name);
    }
    EXPECT_TRUE(m_boxes->Texts().isEmpty()) << qPrintable(m_boxes->Texts().join(QLatin1Char('|')));
    ASSERT_TRUE(WaitFor([&] { return int(Mgr().GetDwgs().size()) == m_dwgsBefore + 5; }));
}
