// Project > Create New Project... while a drawing is viewed outside any project: the program
// asks whether the drawing gets a new project, the new-project wizard takes its values (a size
// of "1,000" refused), and the project is made in its folder with the drawing stored in it.
// A plan-room drawing under "AutoProj" gets its project without the wizard.
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "model/drawing/SorbelDwg.h"
#include "model/projects/SbvDwgTag.h"
#include "model/projects/SbvProj.h"
#include "platform/testing/TestEnv.h"
#include "projects/dialogs/PPgPrjWzPrj.h"
#include "projects/dialogs/PShtPrjWz.h"
#include "shell/CmdMgr.h"
#include "shell/MainFrame.h"
#include "shell/SorbelDoc.h"
#include "shell/tests/ShellEnv.h"
#include "stores/SbvProjDBMgr.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenuBar>
#include <QTest>

namespace {

// Drives the making of a project around a drawing that belongs to none, through the running
// program. The fixture fills a data folder with one stored project, copies its drawing file to a
// folder of no project and starts the program on the stored project. A test then opens the loose
// copy, which closes that project, and either picks the menu command with an answer queued and a
// wizard handler armed, or hands a record with a plan-room source straight to the project manager.
// Results are read back from the manager, the project database, the preferences and the disk.
class RPlanroomSource : public CSbvDwgSource {
public:
    QString GetIdentifier() const override { return QStringLiteral("pr-7"); }
    bool MaySave() const override { return true; }
    void OnDocFile(const QString&) override {}
    QString GetName() const override { return QStringLiteral("A101.pdf"); }
    QString GetSubFolder() const override { return QStringLiteral("Plans"); }
    QString GetProjName() const override { return QStringLiteral("Applebees"); }
    QString GetProjPath() const override { return QStringLiteral("Private/ConstructInc/Bidding/Applebees"); }
    QString GetHier() const override { return QStringLiteral("Plans;Specs"); }
};

class ProgramNewProjWzTest : public ShellTest {
protected:
    // Preferences and files are written before the program starts, since the start reads them:
    // LastProjID makes it open m_mall, which the last wait confirms. The base folder for new
    // projects is only named here and not created.
    void SetUp() override
    {
        ShellTest::SetUp();
        m_mall = AddProject(QString(), QStringLiteral("Mall"));
        AddDrawing(m_mall, QStringLiteral("A Ground Floor"));
        GetAppPrefs()->WriteStr(RPref::LastProjID, m_mall);
        m_newBase = m_dataFolder + QStringLiteral("/New Projects");
        GetAppPrefs()->WriteStr(RPref::FolderProjNew, m_newBase);
        // A sheet that belongs to no project.
        QDir().mkpath(m_dataFolder + QStringLiteral("/inbox"));
        m_loose = m_dataFolder + QStringLiteral("/inbox/Site Survey.tif");
        // QFile::copy returns false if the target is there already, so a leftover file stops the
        // test instead of being reused.
        ASSERT_TRUE(QFile::copy(DrawingFile(m_mall, QStringLiteral("A Ground Floor")), m_loose));
        ASSERT_NE(StartProgramShown(), nullptr);
        ASSERT_TRUE(WaitFor([&] { return Mgr().IsProjOpen() && Dwg(); }));
    }
    CSorbelDoc& Doc() const { return *Frame().GetActiveDocument(); }
    void OpenLoose()
    {
        // The three checks fix the state that NewProject and MakeProjForDwg start from: a drawing
        // with no ID and no open project. An ASSERT leaves only this helper, so callers wrap the
        // call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(Doc().OnOpenDocument(m_loose));
        ASSERT_TRUE(Dwg() && Dwg()->GetID().isEmpty());
        ASSERT_FALSE(Mgr().IsProjOpen());
    }
    static void Type(QLineEdit* edit, const QString& text)
    {
        // The field is emptied before typing. Without that the second size would join the first,
        // giving "1,0001000" or the reverse instead of "1000".
        QTest::mouseDClick(edit, Qt::LeftButton);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    // Project > Create New Project..., the question answered, the wizard (when it shows)
    // driven by act.
    bool NewProject(int answer, const std::function<void(CPShtPrjWz&)>& act)
    {
        bool shown = false;
        // The answer has to be queued before the menu click, because the question comes up while
        // the command is being carried out.
        m_boxes->QueueAnswer(answer);
        ClickMenuItem(Frame().menuBar(), QStringLiteral("&Project"), QStringLiteral("Create New Project..."), [&] {
            vrnotest::WhenModalShows([&](QWidget* w) {
                auto* sheet = dynamic_cast<CPShtPrjWz*>(w);
                ASSERT_NE(sheet, nullptr) << w->metaObject()->className();
                shown = true;
                act(*sheet);
            });
        });
        // When the question is cancelled no wizard may come, so this wait runs to its limit of
        // 1000 and false is the expected result.
        WaitFor([&] { return shown; }, 1000);
        return shown;
    }

    QString m_mall, m_loose, m_newBase;
};

}  // namespace

TEST_F(ProgramNewProjWzTest, TheViewedDrawingGetsANewProjectThroughTheWizard)
{
    ASSERT_NO_FATAL_FAILURE(OpenLoose());
    QStringList refused;
    const bool shown = NewProject(IDYES, [&](CPShtPrjWz& sheet) {
        // A condition that stays false makes WaitFor run to its limit, here 100, which gives the
        // wizard time to paint before the picture is taken.
        WaitFor([] { return false; }, 100);
        EXPECT_TRUE(SaveScreenshot(sheet.grab().toImage(), QStringLiteral("new-project-defaults")));
        QTest::mouseClick(sheet.button(QWizard::NextButton), Qt::LeftButton);
        CPPgPrjWzPrj* page = sheet.GetPrjPage();
        ASSERT_EQ(sheet.currentPage(), page);
        // The description offered is the file's name without its extension: "Site Survey.tif"
        // gives "Site Survey".
        EXPECT_EQ(page->GetDescEdit()->text(), "Site Survey");
        Type(page->GetCustomerEdit(), QStringLiteral("County Roads"));
        Type(page->GetSizeEdit(), QStringLiteral("1,000"));
        // Emptied so that the texts read after Finish are those of the refused size alone, without
        // the earlier question.
        m_boxes->Clear();
        QTest::mouseClick(sheet.button(QWizard::FinishButton), Qt::LeftButton);
        refused = m_boxes->Texts();
        EXPECT_EQ(sheet.currentPage(), page);
        WaitFor([] { return false; }, 100);
        EXPECT_TRUE(SaveScreenshot(sheet.grab().toImage(), QStringLiteral("new-project-information")));
        Type(page->GetSizeEdit(), QStringLiteral("1000"));
        QTest::mouseClick(sheet.button(QWizard::FinishButton), Qt::LeftButton);
    });
    ASSERT_TRUE(shown);
    EXPECT_EQ(refused, QStringList{QStringLiteral("Project Size must be a numeric value with no commas or decimals.")});
    // The ID was empty after OpenLoose, so a filled one shows that the drawing has been stored
    // with the new project.
    ASSERT_TRUE(WaitFor([&] { return Mgr().IsProjOpen() && Dwg() && !Dwg()->GetID().isEmpty(); }));
    const CSbvProj& proj = Mgr().GetCurProj();
    EXPECT_NE(proj.ProjID, m_mall);
    EXPECT_EQ(proj.Desc, "Site Survey");
    EXPECT_EQ(proj.Customer, "County Roads");
    EXPECT_EQ(proj.ProjSize, 1000.0);
    EXPECT_EQ(proj.Folder, m_newBase + QStringLiteral("/Site Survey"));
    EXPECT_TRUE(QFileInfo(proj.Folder).isDir());
    // The project is stored and the viewed drawing is its drawing, its file left where it was.
    CSbvProj stored;
    ASSERT_TRUE(CSbvProjDBMgr::Get()->GetProj(proj.ProjID, stored));
    EXPECT_EQ(stored.Desc, "Site Survey");
    EXPECT_EQ(Dwg()->GetProjID(), proj.ProjID);
    EXPECT_EQ(Dwg()->GetVals().File, m_loose);
    ASSERT_TRUE(WaitFor([&] { return Mgr().GetDwgs().size() == 1; }));
    EXPECT_EQ(Mgr().GetDwgs().front()->Desc, "Site Survey");
    // The wizard's option choices are the next project's defaults.
    int autoSave = -1;
    GetAppPrefs()->ReadInt(RPref::DwgAutoSave, autoSave);
    EXPECT_EQ(autoSave, 1);
    EXPECT_TRUE(SaveScreenshot(Frame().grab().toImage(), QStringLiteral("new-project-made")));
}

TEST_F(ProgramNewProjWzTest, CancelOrNoLeavesTheDrawingOutsideAnyProject)
{
    ASSERT_NO_FATAL_FAILURE(OpenLoose());
    CSbvProjPtrArray before;
    CSbvProjDBMgr::Get()->ListProjs(before, true);
    // Cancel in the wizard: no project, nothing stored.
    ASSERT_TRUE(NewProject(IDYES, [](CPShtPrjWz& sheet) {
        QTest::mouseClick(sheet.button(QWizard::CancelButton), Qt::LeftButton);
    }));
    WaitFor([] { return false; }, 100);
    // Cancel to the question: nothing at all opens.
    EXPECT_FALSE(NewProject(IDCANCEL, [](CPShtPrjWz& sheet) { sheet.reject(); }));
    CSbvProjPtrArray after;
    CSbvProjDBMgr::Get()->ListProjs(after, true);
    EXPECT_EQ(after.size(), before.size());
    EXPECT_FALSE(Mgr().IsProjOpen());
    EXPECT_TRUE(Dwg() && Dwg()->GetID().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(m_newBase + QStringLiteral("/Site Survey")));
}

TEST_F(ProgramNewProjWzTest, APlanroomDrawingUnderAutoProjGetsItsProjectWithoutTheWizard)
{
    ASSERT_NO_FATAL_FAILURE(OpenLoose());
    GetAppPrefs()->WriteInt(RPref::AutoProj, 1);
    GetAppPrefs()->WriteInt(RPref::FolderProjAll, 0);
    CSbvDwgTag record;
    record.Desc = QStringLiteral("A101");
    // The record takes over the source. The project's name then comes from the source's
    // GetProjName and not from the record's Desc, "A101".
    record.SetSource(std::make_unique<RPlanroomSource>());
    bool wizard = false;
    vrnotest::WhenModalShows([&](QWidget* w) {
        wizard = true;
        if (auto* sheet = dynamic_cast<CPShtPrjWz*>(w))
            sheet->reject();
    });
    ASSERT_EQ(Mgr().MakeProjForDwg(record), 1);
    EXPECT_FALSE(wizard);
    EXPECT_TRUE(Mgr().IsProjOpen());
    EXPECT_EQ(Mgr().GetCurProj().Desc, "Applebees");
    // With FolderProjAll at 0 the folder is the base plus the project's name; the longer path from
    // GetProjPath does not show in it.
    EXPECT_EQ(Mgr().GetCurProj().Folder, m_newBase + QStringLiteral("/Applebees"));
    // The plan room's sub-folder is made with the project's folder.
    EXPECT_TRUE(QFileInfo(m_newBase + QStringLiteral("/Applebees/Plans")).isDir());
    // With the folder there now, the next such drawing is asked about.
    Mgr().CloseProject();
    vrnotest::WhenModalShows([&](QWidget* w) {
        wizard = true;
        if (auto* sheet = dynamic_cast<CPShtPrjWz*>(w))
            sheet->reject();
    });
    EXPECT_EQ(Mgr().MakeProjForDwg(record), 0);
    EXPECT_TRUE(wizard);
}
