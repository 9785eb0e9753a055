// Drawing > Import and Rename Drawings... as a user meets it: the wizard picks the open project
// and a name mapping numbered from 5, the folder scan collects a 3-page PDF and two TIFFs, the
// naming dialog hands each page on, A-005.tif to A-009.tif are written into the project folder
// and join its drawing list, and leaving with the purge deletes the imported sources.
#include "drawing/imaging/SorbelImg.h"
#include "drawing/imaging/tests/PdfFixture.h"
#include "foundation/HelpTopic.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/ThreadMgr.h"
#include "import/session/VrnoImpMgr.h"
#include "guikit/GuiXTree.h"
#include "import/widgets/DlgDirScan.h"
#include "import/widgets/DlgDwgList.h"
#include "import/widgets/DlgExisting.h"
#include "import/widgets/DlgExit.h"
#include "import/widgets/DlgImpMain.h"
#include "import/widgets/DlgNmMapList.h"
#include "import/widgets/DlgRename.h"
#include "import/widgets/EditPrmptSubst.h"
#include "import/widgets/FmlaEditNmMap.h"
#include "import/widgets/GridImpDwg.h"
#include "import/widgets/ImpCmds.h"
#include "import/widgets/ImpImgWnd.h"
#include "import/widgets/ImpWnds.h"
#include "import/widgets/PShtImpWz.h"
#include "model/import/VrnoNmMap.h"
#include "model/projects/SbvProj.h"
#include "online/ftp/FtpSiteOps.h"
#include "projects/dialogs/DlgRFolder.h"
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
#include <QImageReader>
#include <QListWidget>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QTest>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>

#include <future>

namespace {

// Holds the import's worker until released (at the latest when it goes out of scope), so that
// pages stay unconverted while the user goes on.
class RWorkerHold {
public:
    // Posts one job that blocks, so conversions queued after it stay undone until the release.
    // Both tests that use it create it before Begin Naming is pressed, since a page queued earlier
    // could already be converted. The promise's future may be taken once, which is why the job is
    // made here and nowhere else.
    explicit RWorkerHold(CRThreadMgr& worker)
    {
        // The job keeps its own shared_future, so the state it waits on stays alive even if the
        // worker gets to the job after this object is gone. Running it does no work of its own: it
        // parks the worker's thread in wait() and then reports 1.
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
    // An ASSERT that fails returns from the test at once and still runs this destructor, so the
    // worker is let go before the fixture's TearDown starts.
    ~RWorkerHold() { Release(); }
    void Release()
    {
        // A promise takes a value once; a second set_value throws std::future_error. The flag lets
        // a test call Release() itself and still have the destructor call it again.
        if (!m_released)
            m_release.set_value();
        m_released = true;
    }

private:
    std::promise<void> m_release;
    bool m_released = false;
};

// Fixture for tests that drive the running program through mouse and key events. A modal dialog is
// met by a callback armed with WhenModalShows before the click that opens it. An ASSERT inside
// such a callback, or inside a helper, leaves just that function. Callbacks therefore set a flag
// as their last step, which the test waits for, and helpers are called through
// ASSERT_NO_FATAL_FAILURE so that the test stops with them.
class ProgramImportTest : public ShellTest {
protected:
    // Leaves the program running with Harbour open, three source files of five pages in all, and
    // one name mapping stored. The project, preference and files are made before the program
    // starts; the drawing count is read last, once the project is open, since before that it would
    // not be Harbour's count.
    void SetUp() override
    {
        ShellTest::SetUp();
        m_proj = AddOpeningProject(QStringLiteral("Harbour"), QStringLiteral("Ground Floor"));
        GetAppPrefs()->WriteInt(QString(RPref::ImportWriteTiff), 1);
        m_sources = m_dataFolder + QStringLiteral("/incoming");
        // mkpath makes missing parents too, so this one call creates both the incoming folder and
        // its sub-folder.
        ASSERT_TRUE(QDir().mkpath(m_sources + QStringLiteral("/sub")));
        std::vector<QByteArray> pages;
        // Each page's content stream fills a black rectangle at (20, 20) that is 300 high and 100
        // + 40 * i wide. The three pages thus carry bars 100, 140 and 180 wide, and the widest
        // still ends at 200 on a page of 288 by 360.
        for (int i = 0; i < 3; ++i)
            pages.push_back(QByteArray("0 0 0 rg 20 20 ") + QByteArray::number(100 + 40 * i) + " 300 re f");
        ASSERT_TRUE(vrnotest::WriteFile(m_sources + QStringLiteral("/set.pdf"), imgtest::PagesPdf(288, 360, pages)));
        WritePagesTiff(m_sources + QStringLiteral("/a.tif"), 1);
        WritePagesTiff(m_sources + QStringLiteral("/sub/b.tif"), 1);
        ASSERT_NE(StartProgramShown(), nullptr);
        ASSERT_TRUE(WaitFor([&] { return Mgr().IsProjOpen(); }));
        CVrnoNmMap map;
        map.Desc = QStringLiteral("Architectural sheets");
        // TriSequence pads the number to three digits, so sequence 5 gives "A-005" and "Sheet
        // 005". The names, descriptions and output files expected throughout these tests follow
        // from these two formulas.
        map.FmlaName = QStringLiteral("\"A-\" & TriSequence");
        map.FmlaDesc = QStringLiteral("\"Sheet \" & TriSequence");
        ASSERT_TRUE(CSbvStdsDBMgr::Get().AddNmMap(map));
        // Tests compare later counts with this one, as + 5 for a full import, + 4 when one page
        // could not be opened, or unchanged when the import is left or a drawing is merely
        // renamed.
        m_dwgsBefore = int(Mgr().GetDwgs().size());
    }
    // Dereferences the import manager without a check, so it may be called once one exists, which
    // RunWizard has waited for. The static_cast is not verified at run time: it relies on the
    // manager having been given windows of this type.
    static CVrnoImpWnds& Wnds() { return static_cast<CVrnoImpWnds&>(FindImpMgr()->Wnds()); }
    // Finds a button by the command ID its action carries as data, so the lookup does not depend
    // on captions or positions. The result is null when no action has the ID, or when the bar
    // shows that action as something other than a QToolButton.
    static QToolButton* BarButton(QToolBar* bar, UINT id)
    {
        for (QAction* a : bar->actions()) {
            if (a->data().toUInt() == id)
                return qobject_cast<QToolButton*>(bar->widgetForAction(a));
        }
        return nullptr;
    }
    // The wizard from the menu: the open project (with the upload to its FTP site when asked),
    // then the mapping (the first when none is named) from sequence 5.
    void RunWizard(bool upload = false, const QString& mapping = {})
    {
        // Set at the very end of the callback. When one of its ASSERTs fails, the lambda returns
        // early, this stays false and the wait below fails, so a test does not go on with a
        // half-filled wizard.
        bool finished = false;
        WithWizard([&](CPShtImpWz* sheet) {
            CPPgImpWzProj* proj = sheet->ProjPage();
            EXPECT_EQ(proj->ProjCombo()->currentText(), QStringLiteral("Harbour"));
            EXPECT_EQ(proj->FolderTree()->GetShownPath(), ProjectFolder(m_proj));
            if (upload) {
                // The box is enabled for a project that has an FTP site stored, so a caller asking
                // for the upload must save the site before this runs. The other branch pins the
                // opposite: without a site the box is disabled.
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
            if (!mapping.isEmpty())
                ChooseMapping(*names, mapping);
            // The number typed is the one the first page gets. The manager keeps one less as its
            // base: 5 typed here becomes a sequence base of 4, and row 0 of the list then shows 5.
            TypeOver(names->SeqEdit(), QStringLiteral("5"));
            // The expected samples belong to the fixture's own mapping, so they are checked when
            // no other mapping was asked for. A formula made of user input, for instance, would
            // not give "A-005".
            if (mapping.isEmpty()) {
                EXPECT_EQ(names->SampleName()->text(), QStringLiteral("A-005"));
                EXPECT_EQ(names->SampleDesc()->text(), QStringLiteral("Sheet 005"));
            }
            EXPECT_TRUE(SaveScreenshot(sheet->grab().toImage(), QStringLiteral("import-wizard-mapping")));
            QTest::mouseClick(sheet->button(QWizard::FinishButton), Qt::LeftButton);
            finished = true;
        });
        // Finishing the wizard is not enough for the callers: they go on to use the manager and
        // its windows, so this returns once the import is also active.
        ASSERT_TRUE(WaitFor([&] { return finished && FindImpMgr() && FindImpMgr()->IsActive(); }));
    }
    // The wizard from the menu, handed to act while it runs.
    void WithWizard(const std::function<void(CPShtImpWz* sheet)>& act)
    {
        ClickMenuItem(Frame().menuBar(), QStringLiteral("&Drawing"), QStringLiteral("Import and Rename Drawings..."), [&] {
            vrnotest::WhenModalShows([&](QWidget* w) {
                auto* sheet = dynamic_cast<CPShtImpWz*>(w);
                ASSERT_NE(sheet, nullptr) << w->metaObject()->className();
                act(sheet);
            });
        });
    }
    // An entry of a drop-down list picked with the keyboard.
    static void ChooseEntry(QComboBox* combo, const QString& text)
    {
        // findText gives -1 for an absent entry. Stopping here names the missing text, where the
        // key loop below would merely run to its end on some other entry.
        ASSERT_GE(combo->findText(text), 0) << qPrintable(text);
        combo->setFocus();
        const int up = combo->findText(text) < combo->currentIndex();
        // Any entry can be reached in at most count() - 1 steps, so count() presses bound the loop
        // if the combo stops responding. From entry 0 to entry 2 of three it presses Down twice;
        // when the wanted entry is already current it presses nothing. Real keys also bring the
        // signals Qt keeps for user interaction, which setting the index from code would not.
        for (int i = 0; i < combo->count() && combo->currentText() != text; ++i)
            QTest::keyClick(combo, up ? Qt::Key_Up : Qt::Key_Down);
        ASSERT_EQ(combo->currentText(), text);
    }
    static void ChooseMapping(CPPgImpWzNmMap& names, const QString& mapping) { ChooseEntry(names.MapCombo(), mapping); }
    // Select Folder with the sources folder, every file taken: rows come to that many.
    void AddSourcesFolder(CVrnoDlgDwgList& list, int rows = 5)
    {
        // Two modal dialogs follow one another here, the folder picker and then the scan. The flag
        // is set after OK in the second, so the final wait covers the whole chain.
        bool added = false;
        vrnotest::WhenModalShows([&](QWidget* w) {
            auto* pick = qobject_cast<QFileDialog*>(w);
            ASSERT_NE(pick, nullptr) << w->metaObject()->className();
            // The callback for the scan dialog is armed while the picker is still open, because
            // choosing the folder below closes the picker and lets the scan dialog come up.
            vrnotest::WhenModalShows([&](QWidget* scan) {
                EXPECT_EQ(scan->windowTitle(), QStringLiteral("Folder Scan for Drawings"));
                EXPECT_TRUE(SaveScreenshot(scan->grab().toImage(), QStringLiteral("import-folder-scan")));
                ClickDlgButton(scan, QDialogButtonBox::Ok);
                added = true;
            });
            vrnotest::ChooseFile(*pick, m_sources);
        });
        QTest::mouseClick(BarButton(list.findChild<QToolBar*>(), ImpCmdSelectFolder), Qt::LeftButton);
        // The count is the list's total and not the number added: one page of a.tif, three of
        // set.pdf and one of b.tif make 5. A caller whose list already holds a row passes 6.
        ASSERT_TRUE(WaitFor([&] { return added && list.Records()->GetRecordCount() == rows; }));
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
        // The page on screen when this is called must be the one numbered from. Five pages
        // numbered from 5 end at 9, so the loop presses Next on 5 to 9, or on 8 and 9 when a test
        // has already named the first three.
        for (int n = from; n <= 9; ++n) {
            ASSERT_TRUE(PageReady(naming)) << n;
            // The arguments pad the number to width 3 in base 10 with zeros, so 5 becomes "A-005",
            // which is what TriSequence yields in the mapping.
            EXPECT_EQ(naming.FileEdit()->text(), QStringLiteral("A-%1").arg(n, 3, 10, QLatin1Char('0')));
            EXPECT_EQ(naming.DescEdit()->text(), QStringLiteral("Sheet %1").arg(n, 3, 10, QLatin1Char('0')));
            if (n == 5) {
                EXPECT_TRUE(SaveScreenshot(naming.grab().toImage(), QStringLiteral("import-naming")));
                EXPECT_TRUE(SaveScreenshot(Wnds().MainWnd()->grab().toImage(), QStringLiteral("import-main-window")));
            }
            // The callback has to be armed before the last Next is pressed, since that press leads
            // to the exit window. It holds a copy of purge and refers to the caller's own flag, so
            // it remains valid if the window comes up after this method has returned; callers wait
            // for exited for that reason.
            if (n == 9) {
                // The last page: the exit window, leaving with the purge of the imported sources.
                vrnotest::WhenModalShows([&, purge](QWidget* w) {
                    auto* exit = qobject_cast<CVrnoDlgExit*>(w);
                    ASSERT_NE(exit, nullptr) << w->metaObject()->className();
                    EXPECT_TRUE(exit->StatusLabel()->text().startsWith(QLatin1String("Rename Complete.  5 drawings were imported")))
                        << qPrintable(exit->StatusLabel()->text());
                    // With all pages done there is nothing to go back to, so no Cancel is shown.
                    // The same dialog does show it when the drawing list is closed before anything
                    // was imported.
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
            // Cleared before each Next, so what the recorder holds after this method is what the
            // last page and the leaving of the import brought. Tests rely on this when they
            // compare the messages with the purge result alone.
            m_boxes->Clear();
            QTest::mouseClick(naming.NextButton(), Qt::LeftButton);
        }
    }
    // Types the User Input over and presses Next; the messages that brought.
    QStringList NameAs(CVrnoDlgRename& naming, const QString& text)
    {
        // EXPECT is used because an ASSERT macro cannot stand in a function that returns a value.
        // An empty list as the result means the name was taken; otherwise it holds the texts of
        // the refusal.
        EXPECT_TRUE(PageReady(naming)) << qPrintable(text);
        m_boxes->Clear();
        TypeOver(naming.PromptEdit(CVrnoDlgRename::PrmptUser), text);
        QTest::mouseClick(naming.NextButton(), Qt::LeftButton);
        return m_boxes->Texts();
    }
    // Types at the end of a formula edit; a prompt list the typing opened is closed again.
    static void TypeFormula(CRFmlaEdit* edit, const QString& text)
    {
        // The click near the right edge gives the edit the focus and End puts the caret after the
        // existing text, so typing appends. Typing " & Sequence" into an edit that holds "Sheet"
        // in quotes therefore makes one formula of the two parts.
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 4, edit->height() / 2));
        QTest::keyClick(edit, Qt::Key_End);
        QTest::keyClicks(edit, text);
        // Escape is sent just when the list is up. With no list to close, the key could travel on
        // to the dialog, where Qt takes an unhandled Escape as a rejection.
        if (edit->IsPromptShown())
            QTest::keyClick(edit, Qt::Key_Escape);
        ASSERT_FALSE(edit->IsPromptShown());
    }
    bool PageReady(CVrnoDlgRename& dlg)
    {
        // Both conditions are needed before a press: the page must have finished loading, and the
        // button must be enabled, as Qt drops a mouse click on a disabled widget. Tests call this
        // before each Next, Previous or Skip that follows a page change.
        return WaitFor([&] { return dlg.State() != CVrnoDlgRename::LoadWaiting && dlg.NextButton()->isEnabled(); });
    }

    // The text a row's cell shows.
    static QString Cell(CVrnoDlgDwgList& list, int row, int field)
    {
        // Goes through the same text function as the list, with the manager's sequence base, so a
        // sequence cell comes back as displayed: base 4 and row 0 give "  5", padded with blanks
        // to three characters. Rows count from 0, and a row without a record gives an empty
        // string.
        const CVrnoImpDwgTag* record = list.Records()->RecordAt(row);
        return record ? ImpDwgCellText(*record, field, FindImpMgr()->GetSeqBase()) : QString();
    }
    static QStringList SourceColumn(CVrnoDlgDwgList& list)
    {
        // Joins file and page as "set.pdf:2" for each row in its current order, so a comparison of
        // the whole column shows both content and order. A single-page TIFF has an empty page cell
        // and ends in the colon, as in "a.tif:".
        QStringList files;
        for (int row = 0; row < list.Records()->GetRecordCount(); ++row)
            files << Cell(list, row, RImpDwgField::SourceFile) + QLatin1Char(':') + Cell(list, row, RImpDwgField::Page);
        return files;
    }
    // The middle of a row's header, where a click marks the row.
    static QPoint RowHeader(CRGuiGrid& grid, int row)
    {
        // The rectangle is read at each call, so the point is right for the layout of that moment.
        // Take it afresh after rows were moved, sorted or deleted instead of keeping one.
        const RECT r = grid.GetRow(row)->GetRect();
        return QPoint(grid.m_rcBody.left + grid.m_nRowHdrWidth / 2, (r.top + r.bottom) / 2);
    }
    // A point of the heading over the displayed column.
    static QPoint Heading(CRGuiGrid& grid, int col)
    {
        // The heading's rectangle is read after CalcGeometry so that it matches the current
        // layout. The loop then asks the grid which column lies under each x until the wanted one
        // answers, which keeps column widths and order out of the test.
        grid.CalcGeometry();
        for (int x = grid.m_rcHeading.left; x < grid.m_rcHeading.right; ++x) {
            // This x is the first pixel of the column; four pixels further in, the click lands
            // inside the heading cell and not on its border.
            if (grid.GetColumnAt(x) == col)
                return QPoint(x + 4, (grid.m_rcHeading.top + grid.m_rcHeading.bottom) / 2);
        }
        // Reached when the column is not on display. QTest reads a null point as the middle of the
        // widget, so a click with it would go there and not to the heading.
        return {};
    }

    // The key that AddOpeningProject returned for Harbour; it leads to the project's folder, its
    // preferences and its FTP site.
    QString m_proj;
    // Holds a.tif, set.pdf with three pages and sub/b.tif. The purge tests check which of these
    // three are gone.
    QString m_sources;
    // Number of drawings in the project before a test imports anything.
    int m_dwgsBefore = 0;
};

}  // namespace

// The full path without interruptions: wizard, folder scan, naming of five pages and the purge. It
// also pins that the grid refuses edits, that the last number used is remembered with the project
// and that the program's own drawing list follows.
TEST_F(ProgramImportTest, FivePagesOfAFolderBecomeNumberedProjectDrawingsAndTheSourcesArePurged)
{
    ASSERT_NO_FATAL_FAILURE(RunWizard());
    ASSERT_TRUE(WaitFor([] { return Wnds().MainWnd() && Wnds().DwgList() && Wnds().DwgList()->isVisible(); }));
    CVrnoDlgDwgList& list = *Wnds().DwgList();
    ASSERT_NO_FATAL_FAILURE(AddSourcesFolder(list));
    // The files of a folder come before those of its sub-folder, so b.tif stands last although its
    // name sorts before set.pdf. Numbering follows this order: a.tif becomes 5, the PDF's pages 6
    // to 8 and b.tif 9.
    EXPECT_EQ(SourceColumn(list), (QStringList{"a.tif:", "set.pdf:1", "set.pdf:2", "set.pdf:3", "b.tif:"}));
    EXPECT_EQ(Cell(list, 0, RImpDwgField::Sequence), QStringLiteral("  5"));
    EXPECT_TRUE(SaveScreenshot(list.grab().toImage(), QStringLiteral("import-drawing-list")));

    // Typing into the read-only list is refused in words.
    m_boxes->Clear();
    // The arguments are column and then row, both counted from 0, so this is the first row. The
    // recorder is cleared beforehand so that the refusal below is the sole message found.
    ClickGridCell(*list.Grid(), 2, 0);
    QTest::keyClick(list.Root(), Qt::Key_X);
    // The cell's editor opened with the letter; Enter stores it, which is refused.
    QWidget* editor = list.focusWidget();
    ASSERT_NE(editor, nullptr);
    // The focus must have moved from the grid's root to an editor of its own. Were it still on the
    // root, the Enter below would test the grid's key handling and not the storing of a cell.
    ASSERT_NE(editor, list.Root());
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(m_boxes->Texts(), QStringList{QStringLiteral("Read Only")});
    // The refused text is still in the editor, so Escape drops it; the check after it then reads
    // the record and finds the original name.
    QTest::keyClick(list.focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(Cell(list, 0, RImpDwgField::SourceFile), QStringLiteral("a.tif"));

    ASSERT_NO_FATAL_FAILURE(BeginNaming(list));
    EXPECT_FALSE(list.isVisible());
    bool exited = false;
    ASSERT_NO_FATAL_FAILURE(NamePages(*Wnds().Rename(), 5, true, exited));
    // The limit is longer than for plain window changes because the pages are still converted and
    // written by the worker before the import can end.
    ASSERT_TRUE(WaitFor([&] { return exited && FindImpMgr() && !FindImpMgr()->IsActive(); }, 15000));
    for (int n = 5; n <= 9; ++n) {
        const QString out = ProjectFolder(m_proj) + QStringLiteral("/A-%1.tif").arg(n, 3, 10, QLatin1Char('0'));
        EXPECT_TRUE(QFileInfo(out).isFile()) << qPrintable(out);
    }
    // Files are counted, not pages: a.tif, set.pdf and b.tif make 3, with the PDF deleted once
    // although three drawings came from it.
    EXPECT_EQ(m_boxes->Texts(), QStringList{QStringLiteral("3 source files deleted, 0 files kept")});
    EXPECT_FALSE(QFile::exists(m_sources + QStringLiteral("/set.pdf")));
    EXPECT_FALSE(QFile::exists(m_sources + QStringLiteral("/sub/b.tif")));
    QString lastSeq;
    // The project remembers the last number used and not the next free one: five pages from 5 end
    // at 9.
    CSbvProjDBMgr::Get()->GetProjPref(m_proj, QString(RProjPref::ImpLastSeq), lastSeq, false);
    EXPECT_EQ(lastSeq, QStringLiteral("9"));
    // The program's drawing list shows the new drawings.
    ASSERT_TRUE(WaitFor([&] { return int(Mgr().GetDwgs().size()) == m_dwgsBefore + 5; }));
    EXPECT_TRUE(SaveScreenshot(Frame().grab().toImage(), QStringLiteral("import-done")));
}

// Shows that naming does not wait for conversion. With the worker held, three pages are named and
// queued, the fourth can be viewed and zoomed, and no output exists until the release.
TEST_F(ProgramImportTest, PagesAreNamedOnWhileTheWorkerHasNotConvertedTheOnesBefore)
{
    ASSERT_NO_FATAL_FAILURE(RunWizard());
    ASSERT_TRUE(WaitFor([] { return Wnds().DwgList() && Wnds().DwgList()->isVisible(); }));
    CVrnoDlgDwgList& list = *Wnds().DwgList();
    ASSERT_NO_FATAL_FAILURE(AddSourcesFolder(list));
    // Made after the rows are listed and before naming begins, so the scan is not held up while
    // each conversion queues behind the blocked job.
    RWorkerHold hold(FindImpMgr()->Worker());
    ASSERT_NO_FATAL_FAILURE(BeginNaming(list));
    CVrnoDlgRename& naming = *Wnds().Rename();
    // Three presses take a.tif and the first two PDF pages as 5 to 7, leaving the PDF's third page
    // on screen as A-008.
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
    // Queued stays set on a record while the worker has still to deal with it, so the count equals
    // the pages passed with Next. The missing A-005.tif below confirms from outside that none of
    // them was written.
    for (const auto& record : FindImpMgr()->Records())
        waiting += record->Queued ? 1 : 0;
    EXPECT_EQ(waiting, 3);
    const QString folder = ProjectFolder(m_proj);
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/A-005.tif")));
    EXPECT_TRUE(SaveScreenshot(naming.grab().toImage(), QStringLiteral("import-naming-while-converting")));

    // From here the worker catches up. Waiting for A-007, the last of the three held pages, comes
    // before naming goes on from 8.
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

// Covers two ways of not importing: a rescan that finds files already listed, which must not add
// them twice, and closing the list, where Cancel keeps everything and OK leaves without writing.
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
            // The wildcard needs a dot in the text, so it finds the three files and passes over
            // the folder sub. The tree lists files and not pages, which is why the PDF counts once
            // here while it fills three rows of the list.
            const auto leaves = dlg->Tree()->findItems(QStringLiteral("*.*"), Qt::MatchWildcard | Qt::MatchRecursive);
            EXPECT_EQ(leaves.size(), 3);  // a.tif, set.pdf and sub/b.tif
            QTreeWidgetItem* leaf = leaves.isEmpty() ? nullptr : leaves.front();
            ASSERT_NE(leaf, nullptr);
            EXPECT_EQ(dlg->Tree()->GetItemImage(leaf), CRXTreeSel::Fixed);
            // A click on its box chooses nothing.
            const QRect box = dlg->Tree()->visualItemRect(leaf);
            // The click is aimed 8 pixels from the item's left edge and at half its height, over
            // the box. An entry shown as Fixed must ignore it, which the empty choice below
            // proves.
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
    // OK was pressed with nothing chosen, so the five rows are the ones from the first scan and
    // there are no duplicates.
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
    // Lets the event loop run on after Cancel. Had the close been carried out with a delay, the
    // import would end or the list would hide in this time and the checks below would catch it.
    QTest::qWait(50);
    EXPECT_TRUE(FindImpMgr()->IsActive());
    EXPECT_TRUE(list.isVisible());
    EXPECT_EQ(list.Records()->GetRecordCount(), 5);

    // Asked again, OK leaves the import with nothing written and the sources untouched.
    bool left = false;
    // The callback used before has been spent on the first question, so the second close needs one
    // of its own. The exit choice is the preset one, which means OK alone ends the import.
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

// Scans two pages into the project folder and checks that numbering steps over a file that is
// already there. With 0001 taken, the pages become 0002 and 0003 and the older file keeps its
// content.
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
    // The scan window is found by its object name as a child of the list. Both conditions are
    // polled because opening the chosen device may take a while after the source dialog is
    // accepted.
    ASSERT_TRUE(WaitFor([&] { return list.IsScanning() && list.findChild<QDialog*>(QStringLiteral("ImportScanWnd")); }));
    auto* scanWnd = list.findChild<QDialog*>(QStringLiteral("ImportScanWnd"));
    auto* scan = scanWnd->findChild<QPushButton*>(QStringLiteral("ScanButton"));
    ASSERT_NE(scan, nullptr);
    EXPECT_TRUE(SaveScreenshot(scanWnd->grab().toImage(), QStringLiteral("import-scan-window")));
    // The window is disabled while a page is being scanned, so each click waits for it to be
    // enabled, and each pass ends when the row has arrived and the window is ready again. Pressing
    // sooner would lose the second click.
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
    // Scanned pages join the list as single-page files, hence the empty page after the colon.
    EXPECT_EQ(SourceColumn(list), (QStringList{"VrnoImpScan0002.tif:", "VrnoImpScan0003.tif:"}));
    EXPECT_TRUE(SaveScreenshot(list.grab().toImage(), QStringLiteral("import-scanned")));
}

// Walks one list through moving, re-sequencing, sorting and deleting, checking the whole order
// after each. Later steps build on the order left by earlier ones, so a step cannot be changed
// without tracing the rest. Code rows count from 0, while the menu texts count from 1.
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
    // Two clicks within the double-click interval could be taken as one double click, so the test
    // lets it pass before the next press.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseClick(root, Qt::LeftButton, Qt::ControlModifier, RowHeader(grid, 3));
    ASSERT_EQ(list.Records()->CountMarked(), 2);
    EXPECT_TRUE(SaveScreenshot(list.grab().toImage(), QStringLiteral("import-list-marked")));

    // Row 5's menu moves them before it, in their order.
    QStringList entries;
    // Armed before the right click because the menu runs its own event loop until an entry is
    // taken. The list receives the texts of the entries, which are compared after the move.
    WhenPopupShowsChoose({}, CRGuiGridImpDwg::MenuMoveBefore, &entries);
    QTest::mouseClick(root, Qt::RightButton, {}, RowHeader(grid, 4));
    ASSERT_TRUE(WaitFor([&] { return SourceColumn(list).front() == QStringLiteral("a.tif:") &&
                                     SourceColumn(list)[1] == QStringLiteral("set.pdf:2"); }));
    EXPECT_EQ(entries, (QStringList{"Delete row 5", "Delete 2 SELECTED row(s)", "-",
                                    "Move 2 selected rows to before row 5", "Move 2 selected rows to END"}));
    // The marked rows 1 and 3, PDF pages 1 and 3, were taken out and put in before b.tif in their
    // old order. That leaves page 2 directly after a.tif and the marked pair at rows 2 and 3,
    // where the marks are checked next.
    EXPECT_EQ(SourceColumn(list), (QStringList{"a.tif:", "set.pdf:2", "set.pdf:1", "set.pdf:3", "b.tif:"}));
    // Still marked, the moved rows can go on to the end.
    EXPECT_TRUE(list.Records()->IsMarked(2));
    EXPECT_TRUE(list.Records()->IsMarked(3));
    EXPECT_TRUE(SaveScreenshot(list.grab().toImage(), QStringLiteral("import-list-moved")));
    WhenPopupShowsChoose({}, CRGuiGridImpDwg::MenuMoveToEnd);
    // The menu is opened on row 0, which is not marked: the move to the end concerns the marked
    // rows, whichever row the menu belongs to.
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
    // The exact reverse of the order that was just re-sequenced. Had the old numbers survived,
    // descending order would have put b.tif first.
    EXPECT_EQ(SourceColumn(list), (QStringList{"set.pdf:3", "set.pdf:1", "b.tif:", "set.pdf:2", "a.tif:"}));
    EXPECT_TRUE(SaveScreenshot(list.grab().toImage(), QStringLiteral("import-list-sorted")));

    // Sorting dropped the marks. Rows 2 and 3 marked again, a click and a Shift+click, go from
    // the row menu; the sort is kept for the next session's list.
    EXPECT_EQ(list.Records()->CountMarked(), 0);
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseClick(root, Qt::LeftButton, {}, RowHeader(grid, 1));
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    // The plain click on row 1 sets the start and Shift extends the marks to row 2, which now hold
    // PDF page 1 and b.tif. Deleting them leaves pages 3 and 2 and a.tif.
    QTest::mouseClick(root, Qt::LeftButton, Qt::ShiftModifier, RowHeader(grid, 2));
    ASSERT_EQ(list.Records()->CountMarked(), 2);
    WhenPopupShowsChoose({}, CRGuiGridImpDwg::MenuDeleteMarked);
    QTest::mouseClick(root, Qt::RightButton, {}, RowHeader(grid, 0));
    ASSERT_TRUE(WaitFor([&] { return list.Records()->GetRecordCount() == 3; }));
    // The deletion must reach the manager's records as well as the grid, because naming works from
    // the manager's.
    EXPECT_EQ(FindImpMgr()->Records().size(), 3u);
    EXPECT_EQ(SourceColumn(list), (QStringList{"set.pdf:3", "set.pdf:2", "a.tif:"}));
    // The windows are taken down before the preference is read, so the check covers what is left
    // for a later session and not the state of the live grid.
    Wnds().DestroyWnds();
    QString kept;
    GetAppPrefs()->ReadStr(QStringLiteral("ImportDlgDwgListGui/Root/Grid/RecMgr"), kept);
    EXPECT_EQ(kept, QStringLiteral("3;0"));
}

// Runs the import against an FTP server on this machine and compares each uploaded file byte for
// byte with the one written into the project folder.
TEST_F(ProgramImportTest, PagesImportedWithTheUploadChosenAlsoGoToTheProjectsFtpSite)
{
    vrnotest::LocalFtpServer ftp(QStringLiteral("pat"), QStringLiteral("pw1"));
    ftp.AddFolder(QStringLiteral("/jobs/42"));
    GetAppPrefs()->WriteStr(RPref::HttpProxy, QString());
    FreeProxySet();
    // The site must be stored for the project before the wizard opens, because the wizard enables
    // its upload box from it. The port comes from the running server, so it has to be asked for
    // after the server is set up.
    CSbvFtpSite site;
    site.Address = QStringLiteral("127.0.0.1");
    site.Port = ftp.Port();
    site.RootFolder = QStringLiteral("/jobs/42");
    site.User = site.UploadUser = QStringLiteral("pat");
    site.Password = site.UploadPassword = QStringLiteral("pw1");
    ASSERT_TRUE(SaveFtpSite(site, m_proj));

    ASSERT_NO_FATAL_FAILURE(RunWizard(true));
    // Confirms that the tick in the wizard reached the session; without a site here the import
    // would write the files locally and the comparison below would fail much later.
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
        // Read without a further wait: once the import is no longer active the uploads have to be
        // complete as well.
        EXPECT_EQ(ftp.File(QStringLiteral("/jobs/42/") + name), written.readAll()) << qPrintable(name);
    }
    EXPECT_TRUE(m_boxes->Texts().isEmpty()) << qPrintable(m_boxes->Texts().join(QLatin1Char('|')));
    ASSERT_TRUE(WaitFor([&] { return int(Mgr().GetDwgs().size()) == m_dwgsBefore + 5; }));
}

// Follows one typed name, S2, from being taken to being freed and given to another page, and
// covers each reason for refusing a name on the way. The last page cannot be opened, so the
// session also has to end properly without it.
TEST_F(ProgramImportTest, NamingRefusesAUsedNameGoesBackToFreeItAndKeepsTheTurnForLaterPages)
{
    CVrnoNmMap typed;
    typed.Desc = QStringLiteral("Typed names");
    // The output name is exactly what is typed, so the test alone decides when two pages collide.
    typed.FmlaName = QStringLiteral("UserInput");
    typed.FmlaDesc = QStringLiteral("\"Sheet \" & UserInput");
    ASSERT_TRUE(CSbvStdsDBMgr::Get().AddNmMap(typed));
    ASSERT_NO_FATAL_FAILURE(RunWizard(false, QStringLiteral("Typed names")));
    ASSERT_TRUE(WaitFor([] { return Wnds().DwgList() && Wnds().DwgList()->isVisible(); }));
    CVrnoDlgDwgList& list = *Wnds().DwgList();
    ASSERT_NO_FATAL_FAILURE(AddSourcesFolder(list));
    // The last page's file stopped being a drawing after it was listed.
    const QString broken = m_sources + QStringLiteral("/sub/b.tif");
    // Overwritten after the scan has listed it, so the row exists and the failure comes when the
    // page is opened for naming.
    ASSERT_TRUE(vrnotest::WriteFile(broken, "no longer a drawing"));
    const QString folder = ProjectFolder(m_proj);
    const auto out = [&](const char* name) { return folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".tif"); };

    // Kept behind a pointer so that the test can let the worker go in the middle, at the point
    // where the first two names should turn from reserved into existing files.
    auto hold = std::make_unique<RWorkerHold>(FindImpMgr()->Worker());
    ASSERT_NO_FATAL_FAILURE(BeginNaming(list));
    CVrnoDlgRename& naming = *Wnds().Rename();
    ASSERT_TRUE(PageReady(naming));
    m_boxes->Clear();
    QTest::mouseClick(naming.PreviousButton(), Qt::LeftButton);
    EXPECT_EQ(m_boxes->Texts(), QStringList{QStringLiteral("No previous drawing")});

    // The first page's name, still waiting for the worker, is taken for the second.
    EXPECT_EQ(NameAs(naming, QStringLiteral("S1")), QStringList{});
    // S1 is not on disk yet, as the worker is held, so the refusal comes from the names given in
    // this session. The same name typed after the release is refused with "already exists", which
    // tells the two checks apart.
    EXPECT_EQ(NameAs(naming, QStringLiteral("S1")),
              QStringList{QStringLiteral("File \"%1\"\nhas already been used").arg(out("S1"))});
    // After a refusal the page stays and the focus is back in the field, ready for another name.
    EXPECT_TRUE(naming.PromptEdit(CVrnoDlgRename::PrmptUser)->hasFocus());
    // A quarter turn from the main window's bar: the output follows the view, and the next
    // page opens turned as well.
    CVrnoDlgImpMain& main = *Wnds().MainWnd();
    QTest::mouseClick(main.findChild<QToolBar*>()->widgetForAction(main.Action(ImpCmdRotate90)), Qt::LeftButton);
    EXPECT_EQ(naming.RotationEdit()->text(), QStringLiteral("View & Output:90"));
    EXPECT_EQ(NameAs(naming, QStringLiteral("S2")), QStringList{});
    ASSERT_TRUE(PageReady(naming));
    // The image belongs to the newly opened third page, so a rotation of 90 shows that the turn
    // was carried over and not merely left in the dialog's text.
    ASSERT_NE(FindImpMgr()->GetImage(), nullptr);
    EXPECT_EQ(FindImpMgr()->GetImage()->GetRotation(), 90);
    EXPECT_EQ(naming.RotationEdit()->text(), QStringLiteral("View & Output:90"));
    EXPECT_TRUE(SaveScreenshot(Wnds().MainWnd()->grab().toImage(), QStringLiteral("import-main-turned")));

    // Written, the name is refused as existing.
    hold.reset();
    ASSERT_TRUE(WaitFor([&] { return QFileInfo::exists(out("S1")) && QFileInfo::exists(out("S2")); }, 15000));
    EXPECT_EQ(NameAs(naming, QStringLiteral("S1")), QStringList{QStringLiteral("File \"%1\"\nalready exists").arg(out("S1"))});
    // A name that would leave the project folder is refused.
    EXPECT_EQ(NameAs(naming, QStringLiteral("../S9")), QStringList{QStringLiteral("Filename \"../S9\"\nis not a valid filename")});
    EXPECT_TRUE(SaveScreenshot(naming.grab().toImage(), QStringLiteral("import-naming-refused")));

    // Back to the second page: its file goes, and named anew it frees S2 for the third.
    QTest::mouseClick(naming.PreviousButton(), Qt::LeftButton);
    ASSERT_TRUE(PageReady(naming));
    EXPECT_FALSE(QFileInfo::exists(out("S2")));
    EXPECT_EQ(naming.PromptEdit(CVrnoDlgRename::PrmptUser)->text(), QStringLiteral("S2"));
    EXPECT_EQ(NameAs(naming, QStringLiteral("S2b")), QStringList{});
    EXPECT_EQ(NameAs(naming, QStringLiteral("S2")), QStringList{});

    // The fourth page; the fifth does not open, is passed over and its file kept at the purge.
    bool exited = false;
    // Armed before S4 is entered, because no further Next follows: the page after it fails to
    // open, and passing over it ends the list and brings up the exit window.
    vrnotest::WhenModalShows([&](QWidget* w) {
        auto* exit = qobject_cast<CVrnoDlgExit*>(w);
        ASSERT_NE(exit, nullptr) << w->metaObject()->className();
        ASSERT_TRUE(exit->PurgeBox()->isVisible());
        QTest::mouseClick(exit->PurgeBox(), Qt::LeftButton);
        QTest::mouseClick(exit->OkButton(), Qt::LeftButton);
        exited = true;
    });
    EXPECT_EQ(NameAs(naming, QStringLiteral("S4")), QStringList{});
    ASSERT_TRUE(WaitFor([&] { return exited && FindImpMgr() && !FindImpMgr()->IsActive(); }, 15000));
    // Both messages arrived after S4, as NameAs clears the recorder before it types. The files
    // a.tif and set.pdf are complete and deleted, while the unreadable b.tif is the one kept.
    EXPECT_EQ(m_boxes->Texts(),
              (QStringList{QStringLiteral("Unable to open file \"%1\"\nSkipping to the next drawing").arg(broken),
                           QStringLiteral("2 source files deleted, 1 files kept")}));
    EXPECT_TRUE(QFileInfo::exists(broken));
    EXPECT_FALSE(QFileInfo::exists(m_sources + QStringLiteral("/set.pdf")));
    for (const char* name : {"S1", "S2b", "S2", "S4"})
        EXPECT_TRUE(QFileInfo::exists(out(name))) << name;
    // The portrait PDF pages were written turned.
    const QSize turned = QImageReader(out("S2")).size();
    EXPECT_GT(turned.width(), turned.height());
    // Five pages were listed but four drawings join the project; the one passed over leaves no
    // entry.
    ASSERT_TRUE(WaitFor([&] { return int(Mgr().GetDwgs().size()) == m_dwgsBefore + 4; }));
}

// The same rule is enforced in two places. The editor refuses to store a formula that gives each
// file the same name, and the wizard refuses to start with such a mapping if one is already
// stored.
TEST_F(ProgramImportTest, ANameFormulaWithoutUserInputOrASequenceIsRefusedByTheMappingEditorAndTheWizard)
{
    QList<int> topics;
    // Help requests are collected here in place of being shown. The handler refers to a local
    // list, so the previous handler has to be put back before the test ends.
    const RHelpTopicHandler previous = SetHelpTopicHandler([&topics](int id) { topics << id; });
    const QString sameName = QStringLiteral("You must use the operand \"UserInput\"\nor a sequence operand in "
                                            "\"Sheet\"\n(otherwise all imported files will have the same name)");
    bool closed = false;
    ClickMenuItem(Frame().menuBar(), QStringLiteral("&Tools"), QStringLiteral("Edit Import Name Mappings..."), [&] {
        vrnotest::WhenModalShows([&](QWidget* w) {
            auto* maps = qobject_cast<CVrnoDlgNmMapList*>(w);
            ASSERT_NE(maps, nullptr) << w->metaObject()->className();
            ASSERT_NE(maps->List()->currentItem(), nullptr);
            EXPECT_EQ(maps->List()->currentItem()->text(), QStringLiteral("Architectural sheets"));
            bool added = false;
            // Armed before Add is pressed. The press returns after the properties dialog has
            // closed, which is why added can be checked directly below it without a wait.
            vrnotest::WhenModalShows([&](QWidget* p) {
                auto* prop = qobject_cast<CVrnoDlgNmMapProp*>(p);
                ASSERT_NE(prop, nullptr) << p->metaObject()->className();
                TypeOver(prop->DescEdit(), QStringLiteral("Architectural sheets"));
                ASSERT_NO_FATAL_FAILURE(TypeFormula(prop->FmlaEdit(CVrnoDlgNmMapProp::FmlaDesc), QStringLiteral("Name")));
                CRFmlaEditNmMap* name = prop->FmlaEdit(CVrnoDlgNmMapProp::FmlaName);
                ASSERT_NO_FATAL_FAILURE(TypeFormula(name, QStringLiteral("\"Sheet\"")));
                EXPECT_TRUE(WaitFor([&] { return prop->SampleEdit(CVrnoDlgNmMapProp::FmlaName)->text() == QStringLiteral("Sheet"); }));
                m_boxes->Clear();
                ClickDlgButton(prop, QDialogButtonBox::Ok);
                // The description typed above is a duplicate too, yet this one message appears:
                // the name formula is checked first, and OK stops at the first objection. The
                // dialog stays open with its texts, so the test can go on correcting them.
                EXPECT_EQ(m_boxes->Texts(), QStringList{sameName});
                ASSERT_TRUE(prop->isVisible());
                // With a sequence it passes; the description is then taken.
                ASSERT_NO_FATAL_FAILURE(TypeFormula(name, QStringLiteral(" & Sequence")));
                EXPECT_TRUE(WaitFor([&] { return prop->SampleEdit(CVrnoDlgNmMapProp::FmlaName)->text() == QStringLiteral("Sheet1"); }));
                m_boxes->Clear();
                ClickDlgButton(prop, QDialogButtonBox::Ok);
                EXPECT_EQ(m_boxes->Texts(), QStringList{QStringLiteral(
                                                "Description \"Architectural sheets\" is already used by another name mapping")});
                ClickDlgButton(prop, QDialogButtonBox::Help);
                EXPECT_EQ(topics, QList<int>{CVrnoDlgNmMapProp::kHelpId});
                TypeOver(prop->DescEdit(), QStringLiteral("Numbered sheets"));
                EXPECT_TRUE(SaveScreenshot(prop->grab().toImage(), QStringLiteral("import-mapping-properties")));
                m_boxes->Clear();
                ClickDlgButton(prop, QDialogButtonBox::Ok);
                EXPECT_TRUE(m_boxes->Texts().isEmpty()) << qPrintable(m_boxes->Texts().join(QLatin1Char('|')));
                added = true;
            });
            QTest::mouseClick(maps->Button(QStringLiteral("Add")), Qt::LeftButton);
            EXPECT_TRUE(added);
            ASSERT_NE(maps->List()->currentItem(), nullptr);
            EXPECT_EQ(maps->List()->currentItem()->text(), QStringLiteral("Numbered sheets"));
            EXPECT_TRUE(SaveScreenshot(maps->grab().toImage(), QStringLiteral("import-mapping-list")));
            QTest::mouseClick(maps->Button(QStringLiteral("Close")), Qt::LeftButton);
            closed = true;
        });
    });
    ASSERT_TRUE(WaitFor([&] { return closed; }));
    SetHelpTopicHandler(previous);
    CVrnoNmMapArray stored;
    CSbvStdsDBMgr::Get().ListNmMaps(stored);
    QStringList formulas;
    for (const auto& m : stored)
        formulas << m->Desc + QLatin1Char('=') + m->FmlaName;
    // Read back from the stored mappings, so it shows that the corrected formula was saved and not
    // the first attempt.
    EXPECT_TRUE(formulas.contains(QStringLiteral("Numbered sheets=\"Sheet\" & Sequence"))) << qPrintable(formulas.join(QLatin1Char('|')));

    // A mapping stored earlier without either cannot start an import; another one can.
    CVrnoNmMap old;
    old.Desc = QStringLiteral("Same name");
    old.FmlaName = QStringLiteral("\"Sheet\"");
    old.FmlaDesc = QStringLiteral("Name");
    // Stored directly and not through the editor, so the editor's check is bypassed and the wizard
    // has to find the fault in the formula by itself.
    ASSERT_TRUE(CSbvStdsDBMgr::Get().AddNmMap(old));
    bool finished = false;
    WithWizard([&](CPShtImpWz* sheet) {
        QTest::mouseClick(sheet->button(QWizard::NextButton), Qt::LeftButton);
        CPPgImpWzNmMap* names = sheet->NmMapPage();
        ASSERT_EQ(sheet->currentPage(), names);
        ASSERT_NO_FATAL_FAILURE(ChooseMapping(*names, QStringLiteral("Same name")));
        m_boxes->Clear();
        QTest::mouseClick(sheet->button(QWizard::FinishButton), Qt::LeftButton);
        EXPECT_EQ(m_boxes->Texts(), QStringList{sameName});
        // The refusal leaves the wizard open on the mapping page, so a different mapping can be
        // picked and Finish pressed again in the same run.
        ASSERT_TRUE(sheet->isVisible());
        ASSERT_NO_FATAL_FAILURE(ChooseMapping(*names, QStringLiteral("Numbered sheets")));
        TypeOver(names->SeqEdit(), QStringLiteral("5"));
        // Sequence puts in the bare number where TriSequence pads it: 5 gives Sheet5 and not
        // Sheet005.
        EXPECT_EQ(names->SampleName()->text(), QStringLiteral("Sheet5"));
        QTest::mouseClick(sheet->button(QWizard::FinishButton), Qt::LeftButton);
        finished = true;
    });
    ASSERT_TRUE(WaitFor([&] { return finished && FindImpMgr() && FindImpMgr()->IsActive(); }));
    EXPECT_EQ(FindImpMgr()->GetNmMap().Desc, QStringLiteral("Numbered sheets"));
    // The base is one less than the number typed, so that the first page, counted from 1, gets 4 +
    // 1 = 5.
    EXPECT_EQ(FindImpMgr()->GetSeqBase(), 4);
}

// Adds prompt texts through the editor, including an empty one and a duplicate, then deletes one.
// The result is checked in the store and in the import session, which has to follow the change
// without a wizard being run.
TEST_F(ProgramImportTest, PromptTextsAddedInTheSubstitutionEditorAreOfferedOnceEach)
{
    bool closed = false;
    ClickMenuItem(Frame().menuBar(), QStringLiteral("&Tools"), QStringLiteral("Edit Import Text Substitution..."), [&] {
        vrnotest::WhenModalShows([&](QWidget* w) {
            auto* substs = qobject_cast<CVrnoDlgSubstList*>(w);
            ASSERT_NE(substs, nullptr) << w->metaObject()->className();
            QPushButton* add = nullptr;
            QPushButton* del = nullptr;
            for (QPushButton* b : substs->findChildren<QPushButton*>()) {
                if (b->text() == QStringLiteral("Add..."))
                    add = b;
                else if (b->text() == QStringLiteral("Delete"))
                    del = b;
            }
            ASSERT_TRUE(add && del);
            // The list starts empty, so there is nothing to delete and the button must be
            // disabled; the same button is used further down, once an entry is chosen.
            EXPECT_FALSE(del->isEnabled());
            // Each text typed in turn: empty, new, new, then one already there.
            const struct {
                const char* text;
                const char* refusal;
            } typed[] = {{"", "You must enter prompt text."},
                         {"Level 2", nullptr},
                         {"level 1", nullptr},
                         {"Level 2", "Text \"Level 2\" is already a prompt"}};
            // Each pass opens the properties dialog anew and types one text. A null refusal means
            // that OK should close the dialog; otherwise the message must match and the dialog
            // must stay.
            for (const auto& t : typed) {
                bool shown = false;
                vrnotest::WhenModalShows([&](QWidget* p) {
                    auto* prop = qobject_cast<CVrnoDlgSubstProp*>(p);
                    ASSERT_NE(prop, nullptr) << p->metaObject()->className();
                    QTest::mouseClick(prop->Edit(), Qt::LeftButton);
                    QTest::keyClicks(prop->Edit(), QLatin1String(t.text));
                    m_boxes->Clear();
                    ClickDlgButton(prop, QDialogButtonBox::Ok);
                    if (t.refusal) {
                        EXPECT_EQ(m_boxes->Texts(), QStringList{QLatin1String(t.refusal)}) << t.text;
                        EXPECT_TRUE(prop->isVisible());
                        // A refused dialog is still open, and the press on Add does not return
                        // until it is closed, so it has to be cancelled here before the next text
                        // can be tried.
                        ClickDlgButton(prop, QDialogButtonBox::Cancel);
                    }
                    shown = true;
                });
                QTest::mouseClick(add, Qt::LeftButton);
                EXPECT_TRUE(shown) << t.text;
            }
            QStringList shown;
            for (int i = 0; i < substs->List()->count(); ++i)
                shown << substs->List()->item(i)->text();
            // Sorted ignoring case, the last one added chosen.
            EXPECT_EQ(shown, (QStringList{"level 1", "Level 2"}));
            ASSERT_NE(substs->List()->currentItem(), nullptr);
            EXPECT_EQ(substs->List()->currentItem()->text(), QStringLiteral("level 1"));
            EXPECT_TRUE(SaveScreenshot(substs->grab().toImage(), QStringLiteral("import-substitutions")));
            // Delete with Shift held asks nothing.
            m_boxes->Clear();
            QTest::mouseClick(del, Qt::LeftButton, Qt::ShiftModifier);
            EXPECT_TRUE(m_boxes->Texts().isEmpty()) << qPrintable(m_boxes->Texts().join(QLatin1Char('|')));
            // The current entry "level 1" went, so "Level 2" is what the store and the session are
            // expected to hold below.
            EXPECT_EQ(substs->List()->count(), 1);
            for (QPushButton* b : substs->findChildren<QPushButton*>()) {
                if (b->text() == QStringLiteral("Close"))
                    QTest::mouseClick(b, Qt::LeftButton);
            }
            closed = true;
        });
    });
    ASSERT_TRUE(WaitFor([&] { return closed; }));
    CVrnoImpSubstArray stored;
    CSbvStdsDBMgr::Get().ListSubsts(stored);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.front().Text, QStringLiteral("Level 2"));
    // The session's list, which the naming dialog's prompts offer, follows.
    ASSERT_EQ(FindImpMgr()->GetSubstitutions().size(), 1u);
    EXPECT_EQ(FindImpMgr()->GetSubstitutions().front().Text, QStringLiteral("Level 2"));
}

// Scale here is page pixels per window pixel, so it gets smaller as the view zooms in. The steps
// follow from one another: each part returns to the fitted page before it measures against it.
TEST_F(ProgramImportTest, TheMainWindowsPageZoomsByWheelBarAndRectangleAndTurnsAboutItsCentre)
{
    ASSERT_NO_FATAL_FAILURE(RunWizard());
    ASSERT_TRUE(WaitFor([] { return Wnds().DwgList() && Wnds().DwgList()->isVisible(); }));
    ASSERT_NO_FATAL_FAILURE(AddSourcesFolder(*Wnds().DwgList()));
    ASSERT_NO_FATAL_FAILURE(BeginNaming(*Wnds().DwgList()));
    ASSERT_TRUE(PageReady(*Wnds().Rename()));
    CVrnoDlgImpMain& main = *Wnds().MainWnd();
    QToolBar* bar = main.findChild<QToolBar*>();
    const auto click = [&](UINT id) { QTest::mouseClick(bar->widgetForAction(main.Action(id)), Qt::LeftButton); };
    CVrnoImpImgWnd& viewer = *main.Viewer();
    QWidget* port = viewer.viewport();
    // Builds a wheel event by hand, with the delta as Qt's angle delta, where 120 is one notch of
    // a common wheel. It is sent directly to the viewport, so its effect is there when the call
    // returns.
    const auto wheel = [&](QPoint at, int delta) {
        QWheelEvent e(at, port->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(port, &e);
    };
    const auto centre = [&] { return viewer.Mgr().WindowToImage(port->width() / 2, port->height() / 2); };

    // Fitted, the page cannot zoom out.
    ASSERT_TRUE(viewer.Mgr().IsFitPage());
    EXPECT_FALSE(main.Action(ImpCmdZoomOut)->isEnabled());
    const double fitted = viewer.Mgr().GetScale();
    // Half a wheel step does nothing; the second half makes a whole step in.
    wheel(QPoint(100, 100), 60);
    EXPECT_DOUBLE_EQ(viewer.Mgr().GetScale(), fitted);
    wheel(QPoint(100, 100), 60);
    // The two halves of 60 add up to 120 and count as one step, which divides the scale by 1.5.
    // With the page no longer fitted, zooming out becomes possible.
    EXPECT_NEAR(viewer.Mgr().GetScale(), fitted / 1.5, 1e-9);
    EXPECT_TRUE(main.Action(ImpCmdZoomOut)->isEnabled());
    click(ImpCmdZoomFull);
    EXPECT_TRUE(viewer.Mgr().IsFitPage());

    // A rectangle a quarter of the view wide, dragged after the bar's zoom-rectangle button.
    click(ImpCmdZoomRect);
    EXPECT_TRUE(main.Action(ImpCmdZoomRect)->isChecked());
    // The drag is a quarter of the view wide and 30 pixels high, so its width is what limits the
    // zoom: filling the view with it makes the scale a quarter of the fitted one. The tolerance of
    // two per cent leaves room for whole pixels and scroll bars.
    const int width = port->width() / 4;
    QTest::mousePress(port, Qt::LeftButton, {}, QPoint(60, 40));
    QTest::mouseMove(port, QPoint(60 + width, 70));
    QTest::mouseRelease(port, Qt::LeftButton, {}, QPoint(60 + width, 70));
    EXPECT_NEAR(viewer.Mgr().GetScale(), fitted / 4, 0.02 * fitted);
    // The mode is good for one rectangle; releasing the button ends it, so the next drag is not a
    // zoom.
    EXPECT_FALSE(main.Action(ImpCmdZoomRect)->isChecked());

    // Two steps in from the fitted page, a quarter turn keeps the page point at the view's centre.
    click(ImpCmdZoomFull);
    click(ImpCmdZoomIn);
    click(ImpCmdZoomIn);
    const POINT before = centre();
    // The formula below needs the height of the unturned page, so it is read before the turn. On a
    // page 1000 high, the point (200, 300) would end up at (700, 200).
    const int height = FindImpMgr()->GetImage()->GetHeight();
    click(ImpCmdRotate90);
    ASSERT_EQ(FindImpMgr()->GetImage()->GetRotation(), 90);
    // Turned clockwise, (x, y) of the page lies at (height - y, x): at the centre, give or take
    // half a scroll bar, which may come or go with the turn.
    const POINT now = viewer.Mgr().ImageToWindow(height - before.y, before.x);
    const int slack = viewer.style()->pixelMetric(QStyle::PM_ScrollBarExtent) / 2 + 2;
    EXPECT_NEAR(now.x, port->width() / 2, slack);
    EXPECT_NEAR(now.y, port->height() / 2, slack);
    EXPECT_FALSE(main.Action(ImpCmdRotate90)->isEnabled());
    EXPECT_TRUE(SaveScreenshot(main.grab().toImage(), QStringLiteral("import-main-rect-turned")));

    // Zooming in stops once a window pixel shows less than a quarter of a page pixel.
    for (int i = 0; i < 20; ++i)
        click(ImpCmdZoomIn);
    const double closest = viewer.Mgr().GetScale();
    EXPECT_LT(closest, 0.25);
    EXPECT_GT(closest, 0.25 / 1.5 - 1e-9);
    click(ImpCmdZoomIn);
    EXPECT_DOUBLE_EQ(viewer.Mgr().GetScale(), closest);
    // And out until the page is covered, where it fits again.
    for (int i = 0; i < 40 && main.Action(ImpCmdZoomOut)->isEnabled(); ++i)
        click(ImpCmdZoomOut);
    EXPECT_TRUE(viewer.Mgr().IsFitPage());
}

// A drawing that is already in the project can be put through naming to change its description.
// Unlike an imported page, it gets no new file, and going back to it must not delete the one it
// has.
TEST_F(ProgramImportTest, ProjectDrawingsChosenForRenamingTakeTheirNewDescriptionAndGoingBackKeepsThem)
{
    ASSERT_NO_FATAL_FAILURE(RunWizard());
    ASSERT_TRUE(WaitFor([] { return Wnds().DwgList() && Wnds().DwgList()->isVisible(); }));
    CVrnoDlgDwgList& list = *Wnds().DwgList();
    bool chosen = false;
    vrnotest::WhenModalShows([&](QWidget* w) {
        auto* existing = qobject_cast<CVrnoDlgExisting*>(w);
        ASSERT_NE(existing, nullptr) << w->metaObject()->className();
        ASSERT_EQ(existing->List()->count(), 1);
        EXPECT_EQ(existing->List()->item(0)->text(), QStringLiteral("Ground Floor"));
        QPushButton* toggle = nullptr;
        for (QPushButton* b : existing->findChildren<QPushButton*>()) {
            // Kept as a pointer because the button changes its own text when pressed, so it could
            // not be found by the same caption afterwards.
            if (b->text() == QStringLiteral("Select All"))
                toggle = b;
        }
        ASSERT_NE(toggle, nullptr);
        QTest::mouseClick(toggle, Qt::LeftButton);
        EXPECT_EQ(toggle->text(), QStringLiteral("De-select All"));
        EXPECT_TRUE(SaveScreenshot(existing->grab().toImage(), QStringLiteral("import-existing")));
        ClickDlgButton(existing, QDialogButtonBox::Ok);
        chosen = true;
    });
    QTest::mouseClick(BarButton(list.findChild<QToolBar*>(), ImpCmdRenameProjDwgs), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return chosen && list.Records()->GetRecordCount() == 1; }));
    // One project drawing and five pages from the folder make 6 rows, with the drawing first
    // because it was added first.
    ASSERT_NO_FATAL_FAILURE(AddSourcesFolder(list, 6));
    EXPECT_TRUE(list.Records()->RecordAt(0)->Existing);

    // The project drawing is named first: a description only, no file of its own.
    ASSERT_NO_FATAL_FAILURE(BeginNaming(list));
    CVrnoDlgRename& naming = *Wnds().Rename();
    ASSERT_TRUE(PageReady(naming));
    EXPECT_EQ(naming.DescEdit()->text(), QStringLiteral("Sheet 005"));
    EXPECT_TRUE(naming.FileEdit()->text().isEmpty());
    // Renaming changes the description but not the file, so the file path serves to find the same
    // drawing again in the lambda below.
    const QString dwgFile = Mgr().GetDwgs().front()->DocFile;
    m_boxes->Clear();
    QTest::mouseClick(naming.NextButton(), Qt::LeftButton);
    const auto desc = [&] {
        for (const auto& d : Mgr().GetDwgs()) {
            if (d->DocFile == dwgFile)
                return d->Desc;
        }
        return QString();
    };
    ASSERT_TRUE(WaitFor([&] { return desc() == QStringLiteral("Sheet 005"); }));
    // Back to it: the drawing and its file stay.
    ASSERT_TRUE(PageReady(naming));
    QTest::mouseClick(naming.PreviousButton(), Qt::LeftButton);
    ASSERT_TRUE(PageReady(naming));
    // Confirms that Previous really returned to the project drawing, so the checks after it
    // concern the case that matters. For an imported page the same button deletes the written
    // file.
    EXPECT_EQ(naming.CurrentRecord(), list.Records()->RecordAt(0)->Number);
    EXPECT_EQ(int(Mgr().GetDwgs().size()), m_dwgsBefore);
    EXPECT_TRUE(QFileInfo::exists(dwgFile));
    EXPECT_TRUE(m_boxes->Texts().isEmpty()) << qPrintable(m_boxes->Texts().join(QLatin1Char('|')));

    // Closing the naming dialog leaves the import from its question.
    bool left = false;
    vrnotest::WhenModalShows([&](QWidget* w) {
        auto* exit = qobject_cast<CVrnoDlgExit*>(w);
        ASSERT_NE(exit, nullptr) << w->metaObject()->className();
        EXPECT_TRUE(exit->ExitChoice()->isChecked());
        QTest::mouseClick(exit->OkButton(), Qt::LeftButton);
        left = true;
    });
    // Closing the naming window asks the same question as closing the list, with leaving as the
    // preset choice. The new description must outlast the exit, and the pages not yet named stay
    // untouched.
    naming.close();
    ASSERT_TRUE(WaitFor([&] { return left && !FindImpMgr()->IsActive(); }));
    EXPECT_EQ(desc(), QStringLiteral("Sheet 005"));
    EXPECT_EQ(int(Mgr().GetDwgs().size()), m_dwgsBefore);
    EXPECT_TRUE(QFile::exists(m_sources + QStringLiteral("/set.pdf")));
}

// One page is named, one skipped and one deleted from the list, and the purge then has to treat
// each source file by the state of its pages.
TEST_F(ProgramImportTest, TheListReviewsAPageAndDeletesOneAndASkippedPageIsAskedAboutAtThePurge)
{
    ASSERT_NO_FATAL_FAILURE(RunWizard());
    ASSERT_TRUE(WaitFor([] { return Wnds().DwgList() && Wnds().DwgList()->isVisible(); }));
    CVrnoDlgDwgList& list = *Wnds().DwgList();
    ASSERT_NO_FATAL_FAILURE(AddSourcesFolder(list));
    ASSERT_NO_FATAL_FAILURE(BeginNaming(list));
    CVrnoDlgRename& naming = *Wnds().Rename();
    ASSERT_TRUE(PageReady(naming));
    QTest::mouseClick(naming.NextButton(), Qt::LeftButton);
    // The second page skipped with Shift held: no question.
    ASSERT_TRUE(PageReady(naming));
    m_boxes->Clear();
    // The skipped page is the first of set.pdf, so from here that file can no longer count as
    // fully imported.
    QTest::mouseClick(naming.SkipButton(), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_TRUE(m_boxes->Texts().isEmpty()) << qPrintable(m_boxes->Texts().join(QLatin1Char('|')));
    ASSERT_TRUE(PageReady(naming));
    // Closing naming: back to the list to review it.
    bool reviewed = false;
    vrnotest::WhenModalShows([&](QWidget* w) {
        auto* exit = qobject_cast<CVrnoDlgExit*>(w);
        ASSERT_NE(exit, nullptr) << w->metaObject()->className();
        EXPECT_EQ(exit->OtherChoice()->text(), QStringLiteral("Review the drawings in the drawing list"));
        QTest::mouseClick(exit->OtherChoice(), Qt::LeftButton);
        QTest::mouseClick(exit->OkButton(), Qt::LeftButton);
        reviewed = true;
    });
    naming.close();
    ASSERT_TRUE(WaitFor([&] { return reviewed && list.isVisible(); }));
    // The worker marks a record complete after converting it, which may be later than the return
    // to the list. The properties checked below depend on it.
    ASSERT_TRUE(WaitFor([&] { return list.Records()->RecordAt(0)->Complete; }, 15000));
    EXPECT_EQ(Cell(list, 1, RImpDwgField::Error), QStringLiteral("Skipped"));

    // The first page's properties: where it came from and what it became.
    ClickGridCell(*list.Grid(), 2, 0);
    bool shown = false;
    vrnotest::WhenModalShows([&](QWidget* w) {
        auto* props = qobject_cast<CVrnoDlgDwgProp*>(w);
        ASSERT_NE(props, nullptr) << w->metaObject()->className();
        QStringList values;
        // The fields are read-only and are collected by content, not by position, so the layout of
        // the dialog may change without touching the test.
        for (QLineEdit* e : props->findChildren<QLineEdit*>()) {
            EXPECT_TRUE(e->isReadOnly());
            if (!e->text().isEmpty())
                values << e->text();
        }
        EXPECT_TRUE(values.contains(QStringLiteral("a"))) << qPrintable(values.join(QLatin1Char('|')));
        EXPECT_TRUE(values.contains(QStringLiteral("A-005.tif")));
        EXPECT_TRUE(values.contains(QStringLiteral("Sheet 005")));
        EXPECT_TRUE(values.contains(QStringLiteral("None")));
        EXPECT_FALSE(values.contains(QStringLiteral("0")));  // a single-page file shows no page
        auto* complete = props->findChild<QCheckBox*>();
        ASSERT_NE(complete, nullptr);
        EXPECT_TRUE(complete->isChecked());
        EXPECT_FALSE(complete->isEnabled());
        EXPECT_TRUE(SaveScreenshot(props->grab().toImage(), QStringLiteral("import-drawing-properties")));
        ClickDlgButton(props, QDialogButtonBox::Close);
        shown = true;
    });
    QTest::mouseClick(BarButton(list.findChild<QToolBar*>(), ImpCmdDwgProps), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return shown; }));

    // The last row goes after its question.
    ClickGridCell(*list.Grid(), 2, 4);
    m_boxes->Clear();
    m_boxes->QueueAnswer(IDYES);
    QTest::mouseClick(BarButton(list.findChild<QToolBar*>(), ImpCmdDeleteDwg), Qt::LeftButton);
    EXPECT_EQ(m_boxes->Texts(), QStringList{QStringLiteral("Are you sure you want to delete page 0 of drawing \"b.tif\"")});
    ASSERT_EQ(list.Records()->GetRecordCount(), 4);
    EXPECT_EQ(FindImpMgr()->Records().size(), 4u);

    // Leaving with the purge: the skipped page's file is asked about and kept.
    bool asked = false;
    bool left = false;
    vrnotest::WhenModalShows([&](QWidget* w) {
        auto* exit = qobject_cast<CVrnoDlgExit*>(w);
        ASSERT_NE(exit, nullptr) << w->metaObject()->className();
        ASSERT_TRUE(exit->PurgeBox()->isVisible());
        // Just a.tif qualifies: set.pdf has a skipped page and two that were not named, and the
        // row for b.tif was deleted.
        EXPECT_EQ(exit->PurgeBox()->text(), QStringLiteral("Delete the 1 files for which import is complete"));
        QTest::mouseClick(exit->PurgeBox(), Qt::LeftButton);
        // Armed inside the exit window's callback and before OK, since it is the press on OK that
        // starts the purge and brings up this second dialog.
        vrnotest::WhenModalShows([&](QWidget* q) {
            EXPECT_EQ(q->windowTitle(), QStringLiteral("Purge Skipped File"));
            QStringList texts;
            for (QLineEdit* e : q->findChildren<QLineEdit*>())
                texts << e->text();
            EXPECT_EQ(texts, (QStringList{m_sources + QStringLiteral("/set.pdf"), QStringLiteral("1")}));
            EXPECT_TRUE(SaveScreenshot(q->grab().toImage(), QStringLiteral("import-purge-skipped")));
            for (QPushButton* b : q->findChildren<QPushButton*>()) {
                if (b->text() == QStringLiteral("Keep File")) {
                    QTest::mouseClick(b, Qt::LeftButton);
                    break;
                }
            }
            asked = true;
        });
        m_boxes->Clear();
        QTest::mouseClick(exit->OkButton(), Qt::LeftButton);
        left = true;
    });
    list.close();
    ASSERT_TRUE(WaitFor([&] { return left && asked && !FindImpMgr()->IsActive(); }, 15000));
    // The file b.tif appears in neither number. Its row was taken off the list, so the purge does
    // not know it, and it is still on disk.
    EXPECT_EQ(m_boxes->Texts(), QStringList{QStringLiteral("1 source files deleted, 1 files kept")});
    EXPECT_FALSE(QFile::exists(m_sources + QStringLiteral("/a.tif")));
    EXPECT_TRUE(QFile::exists(m_sources + QStringLiteral("/set.pdf")));
    EXPECT_TRUE(QFile::exists(m_sources + QStringLiteral("/sub/b.tif")));
}

TEST_F(ProgramImportTest, TheListOpensStraightIntoItsStoredWayOfAddingAndLeftEmptyEndsWithoutAQuestion)
{
    // Keywords are taken whatever their case.
    GetAppPrefs()->WriteStr(QString(RPref::ImportAddInit), QStringLiteral("addinitfolder"));
    QString asked;
    // The folder picker opens by itself after the wizard, so there is no click in the test to arm
    // a callback for. The timer looks for the active modal window every 10 ms, even inside the
    // dialogs' own event loops, ignores anything but a file dialog and acts on the first one.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* pick = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!pick || !asked.isEmpty())
            return;
        asked = pick->windowTitle();
        pick->reject();
    });
    watch.start(10);
    ASSERT_NO_FATAL_FAILURE(RunWizard());
    ASSERT_TRUE(WaitFor([&] { return !asked.isEmpty(); }));
    watch.stop();
    EXPECT_EQ(asked, QStringLiteral("Select a folder to scan for files"));
    // The picker was rejected, so the list is open and empty, which is the state the rest of the
    // test needs.
    CVrnoDlgDwgList& list = *Wnds().DwgList();
    EXPECT_EQ(list.Records()->GetRecordCount(), 0);

    // Nothing listed: closing the list leaves the import at once.
    bool questioned = false;
    // This callback is there to catch a question that should not come. It records it and rejects
    // the dialog, so a regression fails the check below and does not leave the test hanging in a
    // modal window.
    vrnotest::WhenModalShows([&](QWidget* w) {
        questioned = true;
        if (auto* dlg = qobject_cast<QDialog*>(w))
            dlg->reject();
    });
    m_boxes->Clear();
    list.close();
    ASSERT_TRUE(WaitFor([&] { return !FindImpMgr()->IsActive(); }));
    EXPECT_FALSE(questioned);
    EXPECT_TRUE(m_boxes->Texts().isEmpty()) << qPrintable(m_boxes->Texts().join(QLatin1Char('|')));
}

TEST_F(ProgramImportTest, WithoutAScannerTheListSaysNoneIsInstalledAndAddsNothing)
{
    ASSERT_NO_FATAL_FAILURE(RunWizard());
    ASSERT_TRUE(WaitFor([] { return Wnds().DwgList() && Wnds().DwgList()->isVisible(); }));
    CVrnoDlgDwgList& list = *Wnds().DwgList();
    // This run's scanner configuration lists no back end at all.
    const QString conf = qEnvironmentVariable("SANE_CONFIG_DIR") + QStringLiteral("/dll.conf");
    ASSERT_TRUE(vrnotest::WriteFile(conf, ""));
    m_boxes->Clear();
    QTest::mouseClick(BarButton(list.findChild<QToolBar*>(), ImpCmdScanner), Qt::LeftButton);
    // The messages are copied and the configuration is put back before anything is checked, so
    // later tests in the same run find the test back end again whatever the outcome here.
    const QStringList shown = m_boxes->Texts();
    ASSERT_TRUE(vrnotest::WriteFile(conf, "test\n"));
    EXPECT_EQ(shown, QStringList{QStringLiteral("No Twain-compatible scanners are installed on this computer")});
    EXPECT_FALSE(list.IsScanning());
    EXPECT_EQ(list.Records()->GetRecordCount(), 0);
}

TEST_F(ProgramImportTest, ChosenFilesJoinInByteOrderAndARowsPageCanBeViewed)
{
    ASSERT_NO_FATAL_FAILURE(RunWizard());
    ASSERT_TRUE(WaitFor([] { return Wnds().DwgList() && Wnds().DwgList()->isVisible(); }));
    CVrnoDlgDwgList& list = *Wnds().DwgList();
    QString title;
    vrnotest::WhenModalShows([&](QWidget* w) {
        auto* pick = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(pick, nullptr) << w->metaObject()->className();
        title = pick->windowTitle();
        pick->setDirectory(m_sources);
        auto* name = pick->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        // Several names are given the way Qt's file dialog expects them, each in quotes. They are
        // in the opposite order to the expected rows, so the check below shows that the list sorts
        // the choice.
        name->setText(QStringLiteral("\"set.pdf\" \"a.tif\""));
        // QFileDialog narrows the access to its own accept(); calling it through the base class is
        // allowed and still runs the file dialog's version.
        static_cast<QDialog*>(pick)->accept();
    });
    QTest::mouseClick(BarButton(list.findChild<QToolBar*>(), ImpCmdSelectFiles), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return list.Records()->GetRecordCount() == 4; }));
    EXPECT_EQ(title, QStringLiteral("Select files to import"));
    EXPECT_EQ(SourceColumn(list), (QStringList{"a.tif:", "set.pdf:1", "set.pdf:2", "set.pdf:3"}));
    // Chosen files have no scanned root, so no source sub-folder; the next choice starts here.
    EXPECT_TRUE(Cell(list, 0, RImpDwgField::SourceSub).isEmpty());
    QString start;
    GetAppPrefs()->ReadStr(QString(RPref::ImportOpenDirInit), start);
    // Canonical paths are compared so that a symbolic link in the temporary folder or a trailing
    // separator makes no difference.
    EXPECT_EQ(QDir(start).canonicalPath(), QDir(m_sources).canonicalPath());

    // View Drawing shows the focus row's page in the main window.
    ClickGridCell(*list.Grid(), 2, 2);
    QTest::mouseClick(BarButton(list.findChild<QToolBar*>(), ImpCmdViewDwg), Qt::LeftButton);
    const CSorbelImg* shown = FindImpMgr()->GetImage();
    ASSERT_NE(shown, nullptr);
    // Row 2 is the second page of set.pdf, and the image counts its pages from 0, so 1 is
    // expected. The viewer must show the session's own image and not a second copy.
    EXPECT_EQ(shown->GetCurPage(), 1);
    EXPECT_EQ(Wnds().MainWnd()->Viewer()->Mgr().GetImage(), shown);
    EXPECT_TRUE(SaveScreenshot(Wnds().MainWnd()->grab().toImage(), QStringLiteral("import-view-drawing")));
}

// Next on the project page stores the new project, so going back and pressing Next again could add
// another. The test does this with a changed description and expects one project, carrying the
// later name.
TEST_F(ProgramImportTest, ANewProjectNamedInTheWizardIsAddedOnceThroughBackAndNext)
{
    // The system's folder browser stands in for the choice of the new project's folder.
    GetAppPrefs()->WriteInt(QString(RPref::UseDirPick), 1);
    const QString folder = vrnotest::MakeTempFolder(QStringLiteral("riverside"));
    // Replaces the system's folder dialog with a function that answers at once. It holds its own
    // copy of the path and is taken out again when the wizard is done, so other tests get the
    // normal choice back.
    FolderBrowseService() = [folder](const QString&, const QString&, const QString&, const QString&, QString& chosen) {
        chosen = folder;
        return true;
    };
    // The fixture stored its project as ID 1 without taking that number from the project
    // counter; it is taken here so the new project gets the next one.
    CSbvProj taken;
    ASSERT_EQ(CSbvProjDBMgr::Get()->SetNewProjId(taken), 1);
    // Counted after the number was taken and before the wizard opens, so the difference at the end
    // is the wizard's doing alone.
    CSbvProjPtrArray before;
    CSbvProjDBMgr::Get()->ListProjs(before, true);
    bool finished = false;
    WithWizard([&](CPShtImpWz* sheet) {
        CPPgImpWzProj* proj = sheet->ProjPage();
        // " <new>", named, its folder browsed for, then Next, Back and Next again.
        for (const QString& desc : {QStringLiteral("Riverside"), QStringLiteral("Riverside North")}) {
            ASSERT_EQ(sheet->currentPage(), proj);
            ASSERT_NO_FATAL_FAILURE(ChooseEntry(proj->ProjCombo(), QStringLiteral(" <new>")));
            EXPECT_TRUE(proj->BrowseButton()->isEnabled());
            TypeOver(proj->DescEdit(), desc);
            QTest::mouseClick(proj->BrowseButton(), Qt::LeftButton);
            EXPECT_EQ(proj->FolderTree()->GetShownPath(), folder);
            if (desc == QStringLiteral("Riverside"))
                EXPECT_TRUE(SaveScreenshot(sheet->grab().toImage(), QStringLiteral("import-wizard-new-project")));
            m_boxes->Clear();
            QTest::mouseClick(sheet->button(QWizard::NextButton), Qt::LeftButton);
            // A failed ASSERT would return from the callback and leave the wizard open. Here the
            // failure is reported with the messages shown so far, and the wizard is rejected so
            // that its event loop ends.
            if (sheet->currentPage() != sheet->NmMapPage()) {
                ADD_FAILURE() << qPrintable(desc) << ": " << qPrintable(m_boxes->Texts().join(QLatin1Char('|')));
                sheet->reject();
                return;
            }
            if (desc == QStringLiteral("Riverside"))
                QTest::mouseClick(sheet->button(QWizard::BackButton), Qt::LeftButton);
        }
        QTest::mouseClick(sheet->button(QWizard::FinishButton), Qt::LeftButton);
        finished = true;
    });
    ASSERT_TRUE(WaitFor([&] { return finished && FindImpMgr() && FindImpMgr()->IsActive(); }));
    FolderBrowseService() = nullptr;
    CSbvProjPtrArray after;
    CSbvProjDBMgr::Get()->ListProjs(after, true);
    // Next was pressed twice on a new project, yet the list has grown by one: the second press
    // changed the project that the first had added.
    EXPECT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(FindImpMgr()->GetProject().Desc, QStringLiteral("Riverside North"));
    EXPECT_EQ(FindImpMgr()->GetOutputRoot(), folder);
}
