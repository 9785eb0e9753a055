// Drawing > Purge Unused Drawings... in the running program: under the default filters only a
// drawing without work whose file is missing goes, a drawing with measurements, a scale or a
// valid file is kept; with every filter cleared and the files deleted too, a file another
// project's drawing names and a file outside the project's folder stay on the disk.
#include "model/drawing/SorbelDwg.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/Scale.h"
#include "guikit/GuiLRow.h"
#include "platform/testing/TestEnv.h"
#include "projects/dialogs/PPgDocPrgFlt.h"
#include "projects/dialogs/PPgDocPrgSel.h"
#include "projects/dialogs/PShtDocPrg.h"
#include "shell/CmdMgr.h"
#include "shell/MainFrame.h"
#include "shell/tests/ShellEnv.h"
#include "stores/SbvProjDBMgr.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenuBar>
#include <QTest>
#include <QWizard>

namespace {

// Sets up drawings that each stand for one reason to be kept or purged, then runs the purge wizard
// over them with different filters. SetUp depends on its order: records and files come first, then
// the program starts, then work is added to two drawings, and only after that are files removed.
// Purge opens the wizard from the menu and hands it to the test's own function, while Rows reads
// the selection page and Stored asks the database. The drawing ids are shared through m_dwgs,
// keyed by description.
class ProgramPurgeTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_mall = AddProject(QStringLiteral("1"), QStringLiteral("Mall"));
        m_other = AddProject(QStringLiteral("2"), QStringLiteral("Other"));
        for (const char* desc : {"A Ground", "B Missing", "C Scaled", "D Plain", "E Own", "F Shared"})
            m_dwgs[QString::fromLatin1(desc)] = AddDrawing(m_mall, QString::fromLatin1(desc));
        // Another project's drawing names the shared file; a drawing of the mall lies outside.
        m_sharedFile = DrawingFile(m_mall, QStringLiteral("F Shared"));
        // This id stays out of m_dwgs because the record belongs to the other project; the loop
        // that expects every mapped drawing to be purged must not include it.
        m_copy = AddDrawingFile(m_other, QStringLiteral("F Shared copy"), m_sharedFile);
        m_outsideFile = m_dataFolder + QStringLiteral("/outside/G Outside.tif");
        // QFile::copy does not create missing folders, so the target folder has to exist first.
        QDir().mkpath(QFileInfo(m_outsideFile).absolutePath());
        ASSERT_TRUE(QFile::copy(DrawingFile(m_mall, QStringLiteral("D Plain")), m_outsideFile));
        m_dwgs[QStringLiteral("G Outside")] = AddDrawingFile(m_mall, QStringLiteral("G Outside"), m_outsideFile);
        GetAppPrefs()->WriteStr(RPref::LastProjID, m_mall);
        ASSERT_NE(StartProgramShown(), nullptr);
        ASSERT_TRUE(WaitFor([&] { return Mgr().IsProjOpen() && Dwg(); }));
        // A measured, C scaled; then the files of B and C go.
        ASSERT_NO_FATAL_FAILURE(OpenScaled(QStringLiteral("A Ground")));
        ASSERT_FALSE(StoreArea({100, 100, 300, 300}).isEmpty());
        ASSERT_NO_FATAL_FAILURE(OpenScaled(QStringLiteral("C Scaled")));
        // Opening A again means that C is not the open drawing when its file is removed.
        ASSERT_NO_FATAL_FAILURE(OpenScaled(QStringLiteral("A Ground")));
        // B is left with neither work nor file, while C still has its scale. C therefore shows
        // that a scale alone keeps a drawing whose file is missing.
        for (const char* desc : {"B Missing", "C Scaled"})
            ASSERT_TRUE(QFile::remove(DrawingFile(m_mall, QString::fromLatin1(desc))));
    }
    void OpenScaled(const QString& desc)
    {
        CSbvDwgTag* record = Mgr().FindDwgById(m_dwgs.value(desc));
        ASSERT_NE(record, nullptr);
        ASSERT_TRUE(Mgr().OpenDwgRecord(*record));
        // The scale below goes to whichever drawing is open, so without this wait it could land on
        // the previous one.
        ASSERT_TRUE(WaitFor([&] { return Dwg() && Dwg()->GetID() == m_dwgs.value(desc); }));
        CRScale scale;
        scale.Unset = 0;
        Dwg()->SetPageScale(scale, 0);
    }
    // Clicks near the left edge, on the box itself. The default centre of a wide check box can lie
    // beyond its label, where Qt ignores the click.
    static void Click(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2)); }
    // Drawing > Purge Unused Drawings..., the wizard driven by act.
    void Purge(const std::function<void(CPShtDocPrg&)>& act)
    {
        bool shown = false;
        ClickMenuItem(Frame().menuBar(), QStringLiteral("&Drawing"), QStringLiteral("Purge Unused Drawings..."), [&] {
            vrnotest::WhenModalShows([&](QWidget* w) {
                auto* sheet = dynamic_cast<CPShtDocPrg*>(w);
                ASSERT_NE(sheet, nullptr) << w->metaObject()->className();
                shown = true;
                act(*sheet);
            });
        });
        // The handler refers to shown and act, so Purge must not return before the wizard has
        // appeared.
        ASSERT_TRUE(WaitFor([&] { return shown; }));
    }
    // A row that is not ticked gets a suffix, so comparing with plain names also checks the ticks:
    // "B Missing" matches only when it is selected.
    static QStringList Rows(const CPShtDocPrg& sheet)
    {
        QStringList rows;
        for (int n = 0; n < sheet.GetSelPage()->GetRowCount(); ++n) {
            const CRGuiLRowSel* row = sheet.GetSelPage()->GetRow(n);
            rows << row->m_strText + (row->m_bSelected ? QString() : QStringLiteral(" (not ticked)"));
        }
        return rows;
    }
    // Asks the database rather than the program's drawing list, which may follow later.
    bool Stored(const QString& desc) const
    {
        CSbvDwgTag tag;
        return CSbvProjDBMgr::Get()->LoadDwgTag(m_dwgs.value(desc), tag) != 0;
    }

    QString m_mall, m_other, m_copy, m_sharedFile, m_outsideFile;
    QHash<QString, QString> m_dwgs;
};

}  // namespace

TEST_F(ProgramPurgeTest, TheDefaultFiltersPurgeOnlyADrawingWithoutWorkWhoseFileIsMissing)
{
    QStringList defaults, withoutFiles;
    Purge([&](CPShtDocPrg& sheet) {
        CPPgDocPrgFlt* filters = sheet.GetFltPage();
        // Only the option that deletes files starts cleared. The other test relies on these
        // defaults when it flips every box.
        for (int flag = 0; flag < CPShtDocPrg::FlagCount; ++flag)
            EXPECT_EQ(filters->GetBox(flag)->isChecked(), flag != CPShtDocPrg::DeleteFiles) << flag;
        EXPECT_TRUE(SaveScreenshot(sheet.grab().toImage(), QStringLiteral("purge-filters")));
        QTest::mouseClick(sheet.button(QWizard::NextButton), Qt::LeftButton);
        ASSERT_EQ(sheet.currentPage(), sheet.GetSelPage());
        defaults = Rows(sheet);
        // Back, drawings with valid files no longer kept.
        QTest::mouseClick(sheet.button(QWizard::BackButton), Qt::LeftButton);
        Click(filters->GetBox(CPShtDocPrg::KeepValidFiles));
        QTest::mouseClick(sheet.button(QWizard::NextButton), Qt::LeftButton);
        withoutFiles = Rows(sheet);
        // The condition never holds, so this is just a pause that lets the page settle before the
        // screenshot.
        WaitFor([] { return false; }, 100);
        EXPECT_TRUE(SaveScreenshot(sheet.grab().toImage(), QStringLiteral("purge-selection")));
        QTest::mouseClick(sheet.button(QWizard::FinishButton), Qt::LeftButton);
    });
    EXPECT_EQ(defaults, QStringList{QStringLiteral("B Missing")});
    // A and C are still absent because only the filter for valid files was cleared; those for
    // measurements and scales still hold them back.
    EXPECT_EQ(withoutFiles, (QStringList{"B Missing", "D Plain", "E Own", "F Shared", "G Outside"}));
    ASSERT_TRUE(WaitFor([&] { return !Stored(QStringLiteral("B Missing")); }));
    EXPECT_EQ(m_boxes->Texts(), QStringList{QStringLiteral("5 drawings purged")});
    for (const char* desc : {"A Ground", "C Scaled"})
        EXPECT_TRUE(Stored(QString::fromLatin1(desc))) << desc;
    // Without the dangerous option every file stays.
    for (const char* desc : {"D Plain", "E Own", "F Shared"})
        EXPECT_TRUE(QFileInfo::exists(DrawingFile(m_mall, QString::fromLatin1(desc)))) << desc;
    // The program's list follows.
    ASSERT_TRUE(WaitFor([&] { return Mgr().GetDwgs().size() == 2; }));
    EXPECT_NE(Mgr().FindDwgById(m_dwgs.value("A Ground")), nullptr);
}

TEST_F(ProgramPurgeTest, DeletingTheFilesTooNeverTakesAFileAnotherDrawingUsesOrOneOutsideTheFolder)
{
    Purge([&](CPShtDocPrg& sheet) {
        CPPgDocPrgFlt* filters = sheet.GetFltPage();
        // One click flips each box: the keeping filters become cleared and DeleteFiles becomes
        // ticked, so nothing protects a drawing and files are deleted too.
        for (int flag = 0; flag < CPShtDocPrg::FlagCount; ++flag)
            Click(filters->GetBox(flag));
        QTest::mouseClick(sheet.button(QWizard::NextButton), Qt::LeftButton);
        // All of A to G, including the measured and the scaled drawing.
        EXPECT_EQ(Rows(sheet).size(), 7);
        QTest::mouseClick(sheet.button(QWizard::FinishButton), Qt::LeftButton);
    });
    // Two messages are due, first the refusal for the shared file and then the total. The total is
    // still 7, since F's record goes although its file stays.
    ASSERT_TRUE(WaitFor([&] { return m_boxes->Texts().size() >= 2; })) << qPrintable(m_boxes->Texts().join('|'));
    EXPECT_EQ(m_boxes->Texts(),
              (QStringList{QStringLiteral("Drawing file \"%1\" is in use by another drawing (%2)").arg(m_sharedFile, m_copy),
                           QStringLiteral("7 drawings purged")}));
    for (auto it = m_dwgs.cbegin(); it != m_dwgs.cend(); ++it)
        EXPECT_FALSE(Stored(it.key())) << qPrintable(it.key());
    // B and C are left out because SetUp already removed their files; F and G are the exceptions
    // checked next.
    for (const char* desc : {"D Plain", "E Own", "A Ground"})
        EXPECT_FALSE(QFileInfo::exists(DrawingFile(m_mall, QString::fromLatin1(desc)))) << desc;
    EXPECT_TRUE(QFileInfo::exists(m_sharedFile));
    EXPECT_TRUE(QFileInfo::exists(m_outsideFile));
    // The other project's drawing is untouched.
    CSbvDwgTag copy;
    EXPECT_TRUE(CSbvProjDBMgr::Get()->LoadDwgTag(m_copy, copy));
}
