// Project backups in the running program, from the Project menu: a project with measurements
// backed up to ".tpx" and restored as a new project; backed up with its drawing files to
// ".tpxzip" through the wizard and restored with the files unpacked; a breakdown value typed
// in the breakdown panel travelling with the project as its default; a cancelled backup that
// keeps the earlier one; and a new project in a folder another project uses.
#include "drawing/hints/DlgHintBkupCmplt.h"
#include "model/drawing/SorbelDwg.h"
#include "drawing/window/WndDwg.h"
#include "editing/editor/DwgDoxEd.h"
#include "editing/editor/SbvDoxEd.h"
#include "foundation/ClipText.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/Scale.h"
#include "foundation/widgets/ProgDlg.h"
#include "guikit/GuiLRow.h"
#include "guikit/GuiList.h"
#include "guikit/GuiRoot.h"
#include "guikit/GuiXTree.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/records/BrkdnCat.h"
#include "model/records/BrkdnMgr.h"
#include "panels/bar/CPnlKinds.h"
#include "panels/bar/CPnlSet.h"
#include "panels/meas/GuiCPnlBrkdn.h"
#include "panels/meas/MeasHost.h"
#include "platform/testing/TestEnv.h"
#include "platform/zip/Zip.h"
#include "projects/dialogs/DlgFolderUsed.h"
#include "projects/dialogs/DlgProjImpWBS.h"
#include "projects/dialogs/DlgProject.h"
#include "projects/dialogs/PPgExpZipFlt.h"
#include "projects/dialogs/PPgExpZipSel.h"
#include "projects/dialogs/PShtExpZip.h"
#include "model/projects/SbvProj.h"
#include "stores/xfer/SbvStrmMgr.h"
#include "shell/CmdMgr.h"
#include "shell/MainFrame.h"
#include "shell/SorbelDoc.h"
#include "shell/SorbelVw.h"
#include "shell/dwgwnd/ShellDwgWnd.h"
#include "shell/tests/ShellEnv.h"
#include "stores/SbvProjDBMgr.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWizard>

#include <cmath>
#include <map>

namespace {

// What a drawing holds: each measurement's description, area and breakdown values.
struct RTkoSeen {
    QString desc;
    // Stored rounds the area to a whole number and drops its sign, so two readings can be compared
    // exactly.
    long long area = 0;
    // Stays empty unless Stored is given a category to read.
    QString phase;
    // Lets whole RDwgSeen maps be compared with ==. Measurements on the same drawing keep the
    // order they were listed in, so a project and its restored copy must also list them in the
    // same order.
    bool operator==(const RTkoSeen&) const = default;
};
using RDwgSeen = std::multimap<QString, RTkoSeen>;

// Holds a small project with two drawings and the helpers that drive the program through its
// menus. The modal windows are answered by handlers armed before the click that opens them. Those
// handlers report back through m_hintShown and m_dialogShown. The helpers use fatal assertions,
// which only leave the helper itself, so the tests wrap the calls in ASSERT_NO_FATAL_FAILURE to
// stop as well.
class ProgramBackupTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // The preferences have to be written before Start, because the program is launched there.
        GetAppPrefs()->WriteInt(RPref::Look_RibbonBar, 0);
        // The left pane shows the breakdown panel.
        GetAppPrefs()->WriteStr(FormatPrefName(RPref::CtrlPnlN_Cnfg, 0), QString::number(RCPnlKind::Brkdn));
        m_mall = AddProject(QString(), QStringLiteral("Mall"));
        m_ground = AddDrawing(m_mall, QStringLiteral("A Ground Floor"));
        m_roof = AddDrawing(m_mall, QStringLiteral("B Roof"));
        // Start opens no project itself. It waits for this one to become the current project.
        GetAppPrefs()->WriteStr(RPref::LastProjID, m_mall);
    }
    void Start()
    {
        ASSERT_NE(StartProgramShown(), nullptr);
        ASSERT_TRUE(WaitFor([&] { return Mgr().GetCurProjId() == m_mall && Dwg(); }));
        // The condition can't become true, so this is a plain pause that lets the window settle.
        WaitFor([] { return false; }, 200);
    }
    void OpenDwg(const QString& docId)
    {
        // The record is looked up among the drawings of the current project, so Start must have
        // run first.
        CSbvDwgTag* record = Mgr().FindDwgById(docId);
        ASSERT_NE(record, nullptr);
        ASSERT_TRUE(Mgr().OpenDwgRecord(*record));
        // Another drawing may still be open at this point, so the wait compares the ID and not
        // just the presence of a drawing.
        ASSERT_TRUE(WaitFor([&] { return Dwg() && Dwg()->GetID() == docId; }));
        CRScale scale;
        scale.Unset = 0;
        Dwg()->SetPageScale(scale, 0);
    }
    // Two measurements on the ground floor, one on the roof.
    void Measure()
    {
        ASSERT_NO_FATAL_FAILURE(OpenDwg(m_ground));
        // The rectangles of the three measurements differ in size, so a mix-up between them would
        // show in the areas.
        ASSERT_FALSE(StoreArea({100, 100, 300, 300}).isEmpty());
        ASSERT_FALSE(StoreArea({500, 100, 900, 300}).isEmpty());
        // The roof comes last on purpose. Its measurement is then the one in work, and the first
        // test gives it a breakdown value on that ground.
        ASSERT_NO_FATAL_FAILURE(OpenDwg(m_roof));
        ASSERT_FALSE(StoreArea({200, 200, 260, 500}).isEmpty());
    }
    // The stored measurements of a project's drawing, by the drawing's description.
    static RDwgSeen Stored(const QString& projId, const QString& phaseCat = {})
    {
        RDwgSeen seen;
        CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
        std::vector<std::unique_ptr<CSbvDox>> doxs;
        db->ListProjDoxes(projId, doxs, QString(), false);
        for (const auto& dox : doxs) {
            // This check is what makes the static_cast below valid, since the list can hold other
            // kinds of doxel.
            if (!dox->IsTko())
                continue;
            const auto* tko = static_cast<const CSbvDoxTko*>(dox.get());
            QString dwg;
            // The map is keyed by the drawing's description and not its ID. A restored project has
            // drawing IDs of its own, so keys made from IDs would not match the original's.
            db->GetDocDescAndFile(tko->GetVals().DwgID, &dwg, nullptr);
            // The area is made positive and rounded: -39999.8 and 40000.1 both become 40000, so
            // neither the drawing direction nor a tiny rounding error spoils the comparison.
            seen.emplace(dwg, RTkoSeen{tko->GetDesc(), std::llround(std::fabs(tko->GetOwnArea())),
                                       phaseCat.isEmpty() ? QString() : tko->GetBrkdnValue(phaseCat.toInt())});
        }
        return seen;
    }
    // Every project but those given.
    static QStringList OtherProjects(const QStringList& known)
    {
        CSbvProjPtrArray projs;
        CSbvProjDBMgr::Get()->ListProjs(projs, true);
        QStringList ids;
        for (const auto& p : projs) {
            // Projects are told apart by ID, since a description could be shared.
            if (!known.contains(p->ProjID))
                ids << p->ProjID;
        }
        return ids;
    }
    // Project > the item; its file window, known by its title, is answered by act.
    void FromProjectMenu(const QString& item, const QString& fileTitle, std::function<void(QFileDialog&)> act)
    {
        // The title and the action are captured by value because the handler runs later, from the
        // event loop. A caller's action that captures its own locals by reference needs them alive
        // until the file window has been answered.
        ClickMenuItem(Frame().menuBar(), QStringLiteral("&Project"), item, [=] {
            vrnotest::WhenModalShows([=](QWidget* w) {
                auto* files = qobject_cast<QFileDialog*>(w);
                ASSERT_NE(files, nullptr) << w->metaObject()->className();
                EXPECT_EQ(files->windowTitle(), fileTitle);
                act(*files);
            });
        });
    }
    // Project > Project Backup... to the path, the hint closed with the link box as given.
    void BackUpTo(const QString& path, bool copyLink)
    {
        // Cleared first, so that a hint from an earlier backup can't satisfy the wait below.
        m_hintShown = false;
        FromProjectMenu(QStringLiteral("Project Backup..."), QStringLiteral("Save project as..."), [=](QFileDialog& files) {
            // The hint's watcher is armed before the path is chosen, because choosing it sets the
            // backup going.
            ArmHint(copyLink);
            vrnotest::ChooseFile(files, path);
        });
        EXPECT_TRUE(WaitFor([&] { return m_hintShown; })) << qPrintable(m_boxes->Texts().join('|'));
    }
    // Once a modal window of the type is the active one (windows before it are left alone).
    template <class T>
    void WhenModalIs(std::function<void(T*)> act)
    {
        // The fixture owns the timer, so it lives on after this function returns and can go on
        // polling while other modal windows run their own event loops.
        QTimer* timer = m_watches.emplace_back(std::make_unique<QTimer>()).get();
        QObject::connect(timer, &QTimer::timeout, [timer, act] {
            // The cast gives null both when no modal window is open and when one of another type
            // is in front. In either case the timer simply tries again.
            if (auto* shown = dynamic_cast<T*>(QApplication::activeModalWidget())) {
                // Stopped before acting: the action may process events, and a running timer would
                // then call it a second time on the same window.
                timer->stop();
                act(shown);
            }
        });
        timer->start(10);
    }
    void ArmHint(bool copyLink)
    {
        WhenModalIs<CDlgHintBkupCmplt>([=](CDlgHintBkupCmplt* hint) {
            m_hintShown = true;
            EXPECT_TRUE(SaveScreenshot(hint->grab().toImage(), QStringLiteral("backup-hint")));
            // A click toggles the box, so it is made only when the state differs from the one
            // wanted. With the box ticked and copyLink false it clicks once; with both true it
            // leaves the box alone. The click lands near the left end, on the box itself and not
            // in the empty space a wide widget may have.
            if (hint->GetCopyLinkBox()->isChecked() != copyLink)
                QTest::mouseClick(hint->GetCopyLinkBox(), Qt::LeftButton, {}, QPoint(8, hint->GetCopyLinkBox()->height() / 2));
            QTest::keyClick(hint, Qt::Key_Return);
        });
    }
    // Project > Project Restore... of the file; the project dialog is accepted as it stands.
    void Restore(const QString& path)
    {
        m_dialogShown = false;
        FromProjectMenu(QStringLiteral("Project Restore..."), QStringLiteral("Import project..."), [=](QFileDialog& files) {
            // Armed from inside the file window's handler and before the file is chosen, so the
            // watcher is already polling when the project dialog opens.
            WhenModalIs<CDlgProject>([this](CDlgProject* dialog) {
                m_dialogShown = true;
                QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
            });
            vrnotest::ChooseFile(files, path);
        });
        // There is no wait here, unlike in BackUpTo: the project dialog is expected to have been
        // answered by the time the menu click returns.
        EXPECT_TRUE(m_dialogShown) << qPrintable(m_boxes->Texts().join('|'));
    }
    // The project the restore made, once it is open.
    QString RestoredProject(const QStringList& before)
    {
        QString made;
        EXPECT_TRUE(WaitFor([&] {
            const QStringList others = OtherProjects(before);
            // Exactly one new project is accepted. With none or several the result stays empty,
            // which is why the callers assert that it isn't.
            made = others.size() == 1 ? others.front() : QString();
            // The new project may be in the database before the program has switched to it, so
            // both conditions must hold.
            return !made.isEmpty() && Mgr().GetCurProjId() == made;
        })) << qPrintable(m_boxes->Texts().join('|'));
        return made;
    }

    void TearDown() override
    {
        // The timers go before the program is closed, so a watcher that never met its window can't
        // fire during the shutdown or call into a test that has ended.
        m_watches.clear();
        ShellTest::TearDown();
    }

    QString m_mall, m_ground, m_roof;
    // The timer callbacks hold plain pointers to these timers. Holding them through unique_ptr
    // keeps those pointers good when the vector grows.
    std::vector<std::unique_ptr<QTimer>> m_watches;
    bool m_hintShown = false;
    bool m_dialogShown = false;
};

}  // namespace

TEST_F(ProgramBackupTest, ABackupRestoredAsANewProjectBringsBackItsMeasurementsAndBreakdownValues)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    CSbvBrkdnCat phase;
    phase.Desc = QStringLiteral("Phase");
    const CSbvBrkdnCat* cat = CSbvBrkdnMgr::Get().AddCat(phase);
    ASSERT_NE(cat, nullptr);
    const QString phaseId = cat->ID;
    ASSERT_NO_FATAL_FAILURE(Measure());
    // The roof's measurement is in phase 2.
    GetCPnlMeasHost().ApplyBrkdnValue(phaseId.toInt(), QStringLiteral("Phase 2"));
    // Read before the backup, as the reference for the restored project.
    const RDwgSeen before = Stored(m_mall, phaseId);
    ASSERT_EQ(before.size(), 3u);
    ASSERT_EQ(before.count(QStringLiteral("B Roof")), 1u);
    // Without this check, a value that was never stored would be empty on both sides and the
    // comparison after the restore would still pass.
    EXPECT_EQ(before.find(QStringLiteral("B Roof"))->second.phase, QStringLiteral("Phase 2"));

    // The backup proposes the project folder's name; the time of the backup is kept and the
    // link to it goes to the clipboard.
    const QString backup = ProjectFolder(m_mall) + QStringLiteral("/MallExport.tpx");
    // The time is in whole seconds, so a quick backup can carry the same number. Hence the
    // "greater or equal" below.
    const std::int64_t started = QDateTime::currentSecsSinceEpoch();
    ASSERT_NO_FATAL_FAILURE(BackUpTo(backup, true));
    ASSERT_TRUE(QFileInfo(backup).isFile()) << qPrintable(m_boxes->Texts().join('|'));
    // A ".tpx" is the bare text stream, not an archive.
    EXPECT_TRUE(vrnotest::ReadFile(backup).startsWith("Project {"));
    CSbvProjAddlInfo info;
    ASSERT_TRUE(info.Load(m_mall));
    // Index 2 is the slot that SetBackupTime fills; the cancelled backup test writes 1000 and
    // reads it back from there.
    EXPECT_GE(info.Times[2], started);
    const QString url = QApplication::clipboard()->text();
    EXPECT_EQ(url, QUrl::fromLocalFile(backup).toString());
    const QMimeData* clip = QApplication::clipboard()->mimeData();
    ASSERT_NE(clip, nullptr);
    // The clipboard carries the link in two forms, the bare address as text and a named anchor as
    // HTML.
    EXPECT_TRUE(clip->html().contains(QStringLiteral("<a href=\"%1\">Restore Mall</a>").arg(url))) << qPrintable(clip->html());
    EXPECT_TRUE(CDlgHintBkupCmplt::IsOn());

    // Restored: the project exists, so the user makes another version of it, which opens with
    // the same measurements on the same drawings.
    m_boxes->QueueAnswer(IDYES);
    // The answer is queued before the restore because the question comes up while the restore is
    // running.
    ASSERT_NO_FATAL_FAILURE(Restore(backup));
    const QString restored = RestoredProject({m_mall});
    ASSERT_FALSE(restored.isEmpty());
    EXPECT_TRUE(Mgr().GetCurProjDesc().startsWith(QStringLiteral("Mall - "))) << qPrintable(Mgr().GetCurProjDesc());
    // The same category ID serves for both projects, since the standards were not changed in
    // between.
    EXPECT_EQ(Stored(restored, phaseId), before);
    EXPECT_EQ(Mgr().GetDwgs().size(), 2u);
    ASSERT_TRUE(WaitFor([] { return Dwg() != nullptr; }));
    // Drawing IDs begin with the project's ID and a dot. This shows that the open drawing belongs
    // to the restored project and is not one still open from "Mall".
    EXPECT_TRUE(Dwg()->GetID().startsWith(restored + QLatin1Char('.'))) << qPrintable(Dwg()->GetID());
    EXPECT_TRUE(SaveScreenshot(Frame().grab().toImage(), QStringLiteral("backup-restored")));
}

TEST_F(ProgramBackupTest, ABackupAndZipOfTheChosenDrawingsRestoresWithItsFilesUnpacked)
{
    // Measure stores nothing on this drawing, which is what makes it the unused one in the wizard.
    AddDrawing(m_mall, QStringLiteral("C Unused"));
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(Measure());
    // The name differs from the proposed "MallExport", so the entry names below show that the
    // stream is named after the chosen archive.
    const QString archive = vrnotest::MakeTempFolder(QStringLiteral("backups")) + QStringLiteral("/Mall backup.tpxzip");

    // The wizard: the parameters, then the drawings in use ticked and the unused one not;
    // with "Select Unused Drawings" every drawing starts ticked.
    QStringList rows;
    QList<bool> ticked;
    QList<bool> allTicked;
    bool wizardShown = false;
    m_hintShown = false;
    FromProjectMenu(QStringLiteral("Project Backup and Zip..."), QStringLiteral("Export and Zip Project as..."),
                    [&](QFileDialog& files) {
        // value(0) gives an empty string when nothing is selected, so the check then fails without
        // reading past the end of the list.
        EXPECT_EQ(QFileInfo(files.selectedFiles().value(0)).fileName(), QStringLiteral("MallExport.tpxzip"));
        WhenModalIs<CPShtExpZip>([&](CPShtExpZip* sheet) {
            wizardShown = true;
            WaitFor([] { return false; }, 100);
            EXPECT_TRUE(SaveScreenshot(sheet->grab().toImage(), QStringLiteral("backup-zip-parameters")));
            QCheckBox* unused = sheet->GetFltPage()->GetSelUnusedBox();
            EXPECT_FALSE(unused->isChecked());
            CPPgExpZipSel* page = sheet->GetSelPage();
            QTest::mouseClick(unused, Qt::LeftButton, {}, QPoint(8, unused->height() / 2));
            QTest::mouseClick(sheet->button(QWizard::NextButton), Qt::LeftButton);
            // The first visit to the drawings page, with the box ticked. Only the ticks are kept
            // here; the row names are collected on the second visit, so they aren't listed twice.
            for (int i = 0; i < page->GetRowCount(); ++i)
                allTicked << (page->GetRow(i)->m_bSelected != 0);
            QTest::mouseClick(sheet->button(QWizard::BackButton), Qt::LeftButton);
            EXPECT_TRUE(unused->isChecked()) << "the page shows the sheet's choice again";
            QTest::mouseClick(unused, Qt::LeftButton, {}, QPoint(8, unused->height() / 2));
            QTest::mouseClick(sheet->button(QWizard::NextButton), Qt::LeftButton);
            // Going back, unticking and coming forward again must rebuild the ticks, or the unused
            // drawing would stay chosen from the first visit.
            ASSERT_EQ(sheet->currentPage(), page);
            WaitFor([] { return false; }, 100);
            EXPECT_TRUE(SaveScreenshot(sheet->grab().toImage(), QStringLiteral("backup-zip-drawings")));
            for (int i = 0; i < page->GetRowCount(); ++i) {
                rows << page->GetRow(i)->m_strText;
                ticked << (page->GetRow(i)->m_bSelected != 0);
            }
            // Armed before Finish, because Finish starts the export that ends with the hint.
            ArmHint(false);
            QTest::mouseClick(sheet->button(QWizard::FinishButton), Qt::LeftButton);
        });
        vrnotest::ChooseFile(files, archive);
    });
    // The handler fills the local lists by reference, so they are read only after the hint has
    // shown.
    ASSERT_TRUE(WaitFor([&] { return m_hintShown; })) << qPrintable(m_boxes->Texts().join('|'));
    ASSERT_TRUE(wizardShown);
    EXPECT_EQ(rows, QStringList({"A Ground Floor", "B Roof", "C Unused"}));
    EXPECT_EQ(ticked, QList<bool>({true, true, false}));
    EXPECT_EQ(allTicked, QList<bool>({true, true, true}));

    // The archive: the stream under the archive's own name, then the files of the two drawings.
    RZipReader zip;
    QString error;
    ASSERT_TRUE(zip.Open(archive, &error)) << qPrintable(error);
    // One stream and two drawing files make three; the unticked drawing adds none.
    ASSERT_EQ(zip.GetCount(), 3);
    EXPECT_EQ(zip.GetEntry(0).name, QStringLiteral("Mall backup.tpx"));
    EXPECT_EQ(zip.GetEntry(1).name, QStringLiteral("A Ground Floor.tif"));
    EXPECT_EQ(zip.GetEntry(2).name, QStringLiteral("B Roof.tif"));
    // Closed before the restore opens the same file.
    zip.Close();
    CSbvProjAddlInfo info;
    ASSERT_TRUE(info.Load(m_mall));
    EXPECT_GT(info.Times[2], 0);

    // Restored, its drawings are unpacked into the new project's own folder and open from there.
    const RDwgSeen before = Stored(m_mall);
    // "Mall" still exists, so the restore asks about it as in the test before.
    m_boxes->QueueAnswer(IDYES);
    ASSERT_NO_FATAL_FAILURE(Restore(archive));
    const QString restored = RestoredProject({m_mall});
    ASSERT_FALSE(restored.isEmpty());
    const QString folder = Mgr().GetCurProj().Folder;
    // The canonical paths resolve symbolic links, so two spellings of one folder can't pass for
    // two folders.
    EXPECT_NE(QDir(folder).canonicalPath(), QDir(ProjectFolder(m_mall)).canonicalPath());
    EXPECT_EQ(Stored(restored), before);
    ASSERT_EQ(Mgr().GetDwgs().size(), 2u) << "the drawing left out of the archive is left out of the project";
    for (const auto& dwg : Mgr().GetDwgs()) {
        EXPECT_EQ(QFileInfo(dwg->DocFile).absolutePath(), folder) << qPrintable(dwg->DocFile);
        // The unpacked file is compared byte for byte with the source file, found through the
        // drawing's description.
        EXPECT_EQ(vrnotest::ReadFile(dwg->DocFile), vrnotest::ReadFile(DrawingFile(m_mall, dwg->Desc))) << qPrintable(dwg->Desc);
    }
    ASSERT_TRUE(WaitFor([] { return Dwg() != nullptr; }));
    EXPECT_TRUE(Dwg()->GetVals().File.startsWith(folder + QLatin1Char('/'))) << qPrintable(Dwg()->GetVals().File);
    EXPECT_GT(Dwg()->GetPageCount(), 0);
    EXPECT_TRUE(SaveScreenshot(Frame().grab().toImage(), QStringLiteral("backup-zip-restored")));
}

TEST_F(ProgramBackupTest, ABreakdownValueTypedInThePanelTravelsWithTheProjectAsItsDefault)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    // Two categories of the standards; the project keeps "Zone" locked to its defaults.
    CSbvBrkdnCat phase;
    phase.Desc = QStringLiteral("Phase");
    CSbvBrkdnCat zone;
    zone.Desc = QStringLiteral("Zone");
    const QString phaseId = CSbvBrkdnMgr::Get().AddCat(phase)->ID;
    const QString zoneId = CSbvBrkdnMgr::Get().AddCat(zone)->ID;
    // The project's state is stored as the manager leaves it, then read again.
    CSbvBrkdnMgr::Get().SetProject({});
    // Written while the manager has no project: leaving the project can't overwrite the value, and
    // entering it again reads it.
    CSbvProjDBMgr::Get()->SetProjPref(m_mall, RProjPref::WorkBrkdnLock, zoneId, false);
    CSbvBrkdnMgr::Get().SetProject(m_mall);
    // Checks the starting point, since the last check of this test is about the same lock after
    // the restore.
    ASSERT_TRUE(CSbvBrkdnMgr::Get().FindCatByID(zoneId)->ProjLock);
    ASSERT_NO_FATAL_FAILURE(OpenDwg(m_ground));
    const QString tkoId = StoreArea({100, 100, 300, 300});
    ASSERT_FALSE(tkoId.isEmpty());

    // The breakdown panel lists the categories of the measurement in work; the user types a
    // new value for "Phase" and presses Enter.
    auto* panel = GetBarCPnlSet(0)->GetPanelAs<CRGuiCPnlBrkdn>(RCPnlKind::Brkdn);
    ASSERT_NE(panel, nullptr);
    // Two rows are expected, "Phase" and "Zone". The wait gives the panel time to follow the new
    // measurement.
    ASSERT_TRUE(WaitFor([&] { return panel->GetList()->GetCount() == 2; })) << panel->GetList()->GetCount();
    auto* row = static_cast<CRGuiLRowInp*>(panel->GetList()->GetChild(0));
    EXPECT_EQ(row->m_strDesc, QStringLiteral("Phase: "));
    CRGui* cell = row->GetValue();
    // The cell is not a widget of its own, so the click goes to the root widget at the middle of
    // the cell's rectangle. With left 80 and right 200 it lands at x = 140.
    const RECT r = cell->GetRect();
    QWidget* root = cell->m_pRoot;
    QTest::mouseClick(root, Qt::LeftButton, {}, QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    // The click opens a line edit over the cell. Typing before it has the focus would send the
    // keys elsewhere.
    ASSERT_TRUE(WaitFor([] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr; }));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Level 3"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] {
        CSbvBrkdnDfltPtrArray dflts;
        CSbvProjDBMgr::Get()->ListProjDflts(m_mall, phaseId, dflts);
        return dflts.size() == 1 && dflts.front()->Value == QStringLiteral("Level 3");
    })) << "the typed value became a default of the project";
    EXPECT_TRUE(SaveScreenshot(Frame().grab().toImage(), QStringLiteral("backup-brkdn-typed")));
    // The value must reach the measurement too, besides becoming the project's default.
    ASSERT_EQ(Stored(m_mall, phaseId).size(), 1u);
    EXPECT_EQ(Stored(m_mall, phaseId).begin()->second.phase, QStringLiteral("Level 3"));

    // Backed up, then restored where the standards differ, as in another installation: "Phase"
    // is missing (the user has it added again) and "Zone" has another ID.
    const QString backup = ProjectFolder(m_mall) + QStringLiteral("/MallExport.tpx");
    ASSERT_NO_FATAL_FAILURE(BackUpTo(backup, false));
    CSbvBrkdnMgr& mgr = CSbvBrkdnMgr::Get();
    // A full copy, not a reference, because the category is deleted two lines further on and then
    // added again from this copy.
    const CSbvBrkdnCat zoneCopy = *mgr.FindCatByID(zoneId);
    ASSERT_TRUE(mgr.DeleteCat(phaseId));
    ASSERT_TRUE(mgr.DeleteCat(zoneId));
    const QString newZoneId = mgr.AddCat(zoneCopy)->ID;
    // The test proves something only if the ID really changed, since the backup still names the
    // old one.
    ASSERT_NE(newZoneId, zoneId);
    // This state outlives a single dialog, so it is reset to keep choices made earlier in the same
    // process out of this run.
    ProjImpWBSState() = {};
    bool missingAsked = false;
    // The watcher looks for its own window type, so it doesn't matter whether this question comes
    // before or after the project dialog.
    WhenModalIs<CDlgProjImpWBS>([&](CDlgProjImpWBS* dlg) {
        missingAsked = true;
        EXPECT_EQ(dlg->findChild<QLineEdit*>(QStringLiteral("1570"))->text(), QStringLiteral("Phase"));
        EXPECT_TRUE(SaveScreenshot(dlg->grab().toImage(), QStringLiteral("backup-brkdn-missing")));
        // The first choice is the one that adds the missing category to the standards, as the
        // search after the restore confirms.
        QTest::mouseClick(dlg->GetChoiceButton(0), Qt::LeftButton);
        QTest::mouseClick(dlg->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    m_boxes->QueueAnswer(IDYES);
    ASSERT_NO_FATAL_FAILURE(Restore(backup));
    const QString restored = RestoredProject({m_mall});
    ASSERT_FALSE(restored.isEmpty());
    EXPECT_TRUE(missingAsked);
    const CSbvBrkdnCat* newPhase = nullptr;
    for (const auto& cat : mgr.Cats()) {
        // Found by description, because the category added again has an ID the test can't know
        // beforehand.
        if (cat->Desc == QStringLiteral("Phase"))
            newPhase = cat.get();
    }
    ASSERT_NE(newPhase, nullptr) << "the missing category is in the standards again";
    const QString newPhaseId = newPhase->ID;
    CSbvBrkdnDfltPtrArray dflts;
    CSbvProjDBMgr::Get()->ListProjDflts(restored, newPhaseId, dflts);
    ASSERT_EQ(dflts.size(), 1u);
    EXPECT_EQ(dflts.front()->Value, QStringLiteral("Level 3"));
    EXPECT_EQ(Stored(restored, newPhaseId).begin()->second.phase, QStringLiteral("Level 3"));
    EXPECT_TRUE(newPhase->ProjUsed);
    // Only "Zone" was locked, so a lock here would mean the setting had been tied to the wrong
    // category.
    EXPECT_FALSE(newPhase->ProjLock);
    ASSERT_NE(mgr.FindCatByID(newZoneId), nullptr);
    // The backup recorded the lock under the old ID, so the restore has to carry it over to the
    // new one.
    EXPECT_TRUE(mgr.FindCatByID(newZoneId)->ProjLock) << "the restored project keeps its locked category";
}

TEST_F(ProgramBackupTest, ACancelledBackupKeepsTheEarlierBackupAndItsTime)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    const QString backup = ProjectFolder(m_mall) + QStringLiteral("/MallExport.tpx");
    // The content is deliberately not a real backup, so a rewrite of the file would show at once.
    ASSERT_TRUE(vrnotest::WriteFile(backup, "the earlier backup"));
    CSbvProjAddlInfo info;
    // A time far in the past can't be mistaken for one set by this run.
    info.SetBackupTime(m_mall, 1000);

    // The user agrees to replace the file, then presses Cancel in the progress window.
    bool cancelled = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            // The flag is set before the click, so the button is pressed once even if the timer
            // fires again while the window is closing.
            if (auto* progress = dynamic_cast<CRProgDlg*>(w); progress && progress->isVisible() && !cancelled) {
                cancelled = true;
                EXPECT_TRUE(SaveScreenshot(progress->grab().toImage(), QStringLiteral("backup-progress")));
                QTest::mouseClick(progress->findChild<QPushButton*>(QStringLiteral("cancel")), Qt::LeftButton);
            }
        }
    });
    // An interval of zero fires whenever the event loop has nothing else to do, which helps to
    // catch a progress window that shows only briefly.
    watch.start(0);
    m_boxes->QueueAnswer(IDYES);
    ClickMenuItem(Frame().menuBar(), QStringLiteral("&Project"), QStringLiteral("Project Backup..."),
                  [&] { vrnotest::AnswerFileDialog(backup); });
    ASSERT_TRUE(WaitFor([&] { return m_boxes->Texts().contains(QStringLiteral("Export canceled")); }))
        << qPrintable(m_boxes->Texts().join('|'));
    watch.stop();
    EXPECT_TRUE(cancelled);
    // Guards the index below: the replace question and the cancel message make at least two.
    ASSERT_GE(m_boxes->Texts().size(), 2);
    EXPECT_EQ(m_boxes->Texts()[0], QStringLiteral("MallExport.tpx already exists.\nDo you want to replace it?"));
    EXPECT_EQ(vrnotest::ReadFile(backup), QByteArray("the earlier backup"));
    // Hidden files are included because a plain listing would pass over a leftover whose name
    // starts with a dot.
    EXPECT_EQ(QDir(ProjectFolder(m_mall)).entryList({QStringLiteral("*ExpTpx*")}, QDir::Files | QDir::Hidden),
              QStringList()) << "no partial file is left beside it";
    // Loaded again, because this object took part in setting the time and the stored value is what
    // counts.
    ASSERT_TRUE(info.Load(m_mall));
    EXPECT_EQ(info.Times[2], 1000) << "the earlier backup's time stays";

    // Answering No to the replace question keeps the file window open; cancelling it then
    // writes nothing.
    m_boxes->Clear();
    m_boxes->QueueAnswer(IDNO);
    bool stayedOpen = false;
    FromProjectMenu(QStringLiteral("Project Backup..."), QStringLiteral("Save project as..."), [&](QFileDialog& files) {
        vrnotest::ChooseFile(files, backup);
        stayedOpen = files.isVisible();
        // The file window has to be closed here, or it would stay open and hold up the menu
        // command.
        files.reject();
    });
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(m_boxes->Texts().size(), 1);
    EXPECT_EQ(vrnotest::ReadFile(backup), QByteArray("the earlier backup"));
    ASSERT_TRUE(info.Load(m_mall));
    EXPECT_EQ(info.Times[2], 1000);
}

TEST_F(ProgramBackupTest, ANewProjectInAFolderAnotherProjectUsesIsAskedAboutFirst)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    const QString used = ProjectFolder(m_mall);
    const QString free = m_dataFolder + QStringLiteral("/Depot");
    ASSERT_TRUE(QDir().mkpath(free));
    QStringList offered;
    // The real folder window is replaced by this function, which offers the used folder on the
    // first call and the free one after that, and records what it offered.
    CDlgProject::GetServices().chooseFolder = [&](const QString&, const QString&, QString& chosen) {
        chosen = offered.isEmpty() ? used : free;
        offered << chosen;
        return true;
    };
    // The folder of "Mall" is chosen first: the folder-used question, No; the folder choice
    // comes again and the free folder is taken.
    bool asked = false;
    QString treePath;
    const auto answer = [&] {
        vrnotest::WhenModalShows([&](QWidget* w) {
            auto* dialog = dynamic_cast<CDlgProject*>(w);
            ASSERT_NE(dialog, nullptr) << w->metaObject()->className();
            dialog->findChild<QLineEdit*>(QStringLiteral("3005"))->setText(QStringLiteral("Depot"));
            // The dialog pointer is copied because it is a local of the enclosing handler, while
            // the rest is taken by reference from the test.
            WhenModalIs<CDlgFolderUsed>([&, dialog](CDlgFolderUsed* question) {
                asked = true;
                EXPECT_EQ(question->GetFolder(), used);
                QTreeWidgetItem* item = question->GetTree()->topLevelItem(0);
                // Follows the first child down to the deepest item, which should be the folder in
                // question.
                while (item && item->childCount() > 0)
                    item = item->child(0);
                // Climbs back to the root and puts each name in front of the path. For the items
                // "/", "tmp", "Mall" it gives "/Mall", then "/tmp/Mall", and the root adds
                // nothing, so the path doesn't start with two slashes.
                for (QTreeWidgetItem* it = item; it; it = it->parent())
                    treePath.prepend(it->text(0) == QStringLiteral("/") ? QString() : QLatin1Char('/') + it->text(0));
                EXPECT_TRUE(question->GetNo()->isDefault());
                EXPECT_TRUE(SaveScreenshot(question->grab().toImage(), QStringLiteral("folder-used")));
                QTest::mouseClick(question->GetNo(), Qt::LeftButton);
                // The folder choice comes again by itself; then OK with the free folder.
                QTimer::singleShot(200, dialog, [dialog] {
                    // The delay leaves time for the second folder choice to be taken. With the
                    // dialog as the timer's context, the click is dropped if the dialog has gone
                    // by then.
                    QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
                });
            });
            QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
    };
    ClickMenuItem(Frame().menuBar(), QStringLiteral("&Project"), QStringLiteral("Create New Project..."), answer);
    // The replacement captures locals of this test by reference and the services outlast the test,
    // so it is removed before those locals go.
    CDlgProject::GetServices().chooseFolder = {};
    EXPECT_TRUE(asked);
    EXPECT_EQ(treePath, QDir(used).absolutePath()) << "the tree shows the folder";
    // Exactly two offers: the folder was asked for once more after No, and not again once a free
    // one was given.
    EXPECT_EQ(offered, QStringList({used, free}));
    ASSERT_TRUE(WaitFor([&] { return Mgr().GetCurProjDesc() == QStringLiteral("Depot"); }))
        << qPrintable(m_boxes->Texts().join('|'));
    EXPECT_EQ(QDir(Mgr().GetCurProj().Folder).absolutePath(), QDir(free).absolutePath());
}
