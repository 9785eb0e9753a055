// The grid drawing in the running program: the dialog's file is added to the open project as a
// drawing and opened.
#include "stores/SbvProjDBMgr.h"
#include "drawing/grid/DlgGridGen.h"
#include "model/drawing/SorbelDwg.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "platform/testing/TestEnv.h"
#include "model/projects/SbvDwgTag.h"
#include "model/projects/SbvProj.h"
#include "shell/CmdMgr.h"
#include "shell/MainFrame.h"
#include "shell/ShellIds.h"
#include "shell/SorbelDoc.h"
#include "shell/tests/ShellEnv.h"
#include "standards/SbvStdsDBMgr.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

namespace {

// Runs the action on the next modal dialog, which must be of the type.
template <class Dialog>
void OnNextModal(std::function<void(Dialog&)> action)
{
    // The action is captured by copy because it runs later, when a modal dialog shows, long after
    // this function has returned. A dialog of another type fails the assertion, which leaves only
    // this lambda, so the action is not run on it.
    vrnotest::WhenModalShows([action](QWidget* shown) {
        auto* dlg = qobject_cast<Dialog*>(shown);
        ASSERT_NE(dlg, nullptr);
        action(*dlg);
    });
}

// Picks an entry by its exact text, as a user would. setCurrentIndex alone does not make Qt emit
// activated, which it keeps for user choices, so the signal is emitted by hand for handlers that
// listen to it. A missing text stops this helper only; the caller goes on.
void Choose(const CDlgGridGen& dlg, int id, const QString& text)
{
    auto* combo = qobject_cast<QComboBox*>(dlg.GetControl(id));
    const int n = combo->findText(text);
    ASSERT_GE(n, 0) << qPrintable(text);
    combo->setCurrentIndex(n);
    emit combo->activated(n);
}

// 25-foot crosses at 1 Inch = 20 Feet, 0.50 margin, added to the project, written to the path.
void FillAndAccept(CDlgGridGen& dlg, const QString& size, int dpi, const QString& path)
{
    Choose(dlg, CDlgGridGen::IdcScale, QStringLiteral("1 Inch = 20 Feet"));
    Choose(dlg, CDlgGridGen::IdcSize, size);
    // The width and height fields are filled for the custom size alone; the named sizes bring
    // their own.
    if (size == QLatin1String("Custom")) {
        qobject_cast<QLineEdit*>(dlg.GetControl(CDlgGridGen::IdcCustomWidth))->setText(QStringLiteral("480"));
        qobject_cast<QLineEdit*>(dlg.GetControl(CDlgGridGen::IdcCustomHeight))->setText(QStringLiteral("480"));
    }
    Choose(dlg, CDlgGridGen::IdcMargin, QStringLiteral("0.50"));
    qobject_cast<QLineEdit*>(dlg.GetControl(CDlgGridGen::IdcGridSize))->setText(QStringLiteral("25"));
    Choose(dlg, CDlgGridGen::IdcStyle, QStringLiteral("Small Horz/Vert Crosses"));
    Choose(dlg, CDlgGridGen::IdcDpi, QString::number(dpi));
    auto* add = qobject_cast<QCheckBox*>(dlg.GetControl(CDlgGridGen::IdcAddToProj));
    EXPECT_TRUE(add->isEnabled());
    add->setChecked(true);
    // Armed before accept(), because the file dialog opens while accept() is still running and
    // would otherwise wait for an answer.
    OnNextModal<QFileDialog>([path](QFileDialog& files) {
        vrnotest::ChooseFile(files, path);
    });
    dlg.accept();
}

// Starts each test from a project with one drawing, remembered as the last project so that the
// program opens it by itself. Counts in the tests build on that: one drawing when nothing is
// added, two after a grid.
class GridDwgProgramTest : public ShellTest {
protected:
    void SetUp() override
    {
        // The records and the preference are written here, before a test calls StartProgram, so
        // that they are in place when the program looks for its last project.
        ShellTest::SetUp();
        m_proj = AddProject(QStringLiteral("1"), QStringLiteral("Site"));
        m_first = AddDrawing(m_proj, QStringLiteral("A Survey"));
        GetAppPrefs()->WriteStr(RPref::LastProjID, m_proj);
    }
    // Stores the scale whose description Choose later looks up in the dialog, so both texts must
    // stay the same and this must run before the dialog opens. One inch on the sheet stands for 20
    // feet, which puts the 25-foot crosses 1.25 inches apart.
    static void AddScale()
    {
        CRScale scale;
        scale.Unset = 0;
        scale.Desc = QStringLiteral("1 Inch = 20 Feet");
        scale.DwgDist = 1;
        scale.DwgUom = ScaleInch;
        scale.ActDist = 20;
        scale.ActUom = ScaleFoot;
        QString message;
        ASSERT_TRUE(CSbvStdsDBMgr::Get().AddStdScale(scale, message)) << qPrintable(message);
    }

    QString m_proj, m_first;
};

TEST_F(GridDwgProgramTest, GeneratedGridBecomesADrawingOfTheProjectAndOpens)
{
    ASSERT_TRUE(StartProgram());
    ASSERT_TRUE(WaitFor([&] { return Mgr().IsProjOpen() && Doc().GetDwg(); }));
    AddScale();
    const QString path = Mgr().GetCurProj().Folder + QStringLiteral("/Site grid.tif");
    // The command runs the dialog modally and returns once it is closed, so the handler comes
    // first and the results can be checked without waiting.
    OnNextModal<CDlgGridGen>(
        [path](CDlgGridGen& dlg) { FillAndAccept(dlg, QStringLiteral("B - Landscape (17w x 11h)"), 200, path); });
    m_app->GetFrame()->OnCommand(RCmd::GenerateGridDwg);

    // Comparing the whole list also fails the test on any extra message.
    EXPECT_EQ(m_boxes->Texts(), QStringList{QStringLiteral("Generation Complete")});
    ASSERT_TRUE(QFileInfo::exists(path));
    const CSbvDwgTag* record = Mgr().FindDwgByFile(path);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(Mgr().GetDwgs().size(), 2u);
    EXPECT_EQ(Mgr().GetCurDwgRec(), record);
    ASSERT_NE(Doc().GetDwg(), nullptr);
    EXPECT_EQ(Doc().GetDwg()->GetID(), record->DocID);
    EXPECT_EQ(Doc().GetDwg()->GetPageCount(), 1);
    // Read back from the database, so a record held only in the manager's memory would not pass.
    CSbvDwgTag stored;
    ASSERT_TRUE(CSbvProjDBMgr::Get()->LoadDwgTag(record->DocID, stored));
    EXPECT_EQ(stored.ProjID, m_proj);
}

TEST_F(GridDwgProgramTest, FailedGenerationAddsNothing)
{
    ASSERT_TRUE(StartProgram());
    ASSERT_TRUE(WaitFor([&] { return Mgr().IsProjOpen() && Doc().GetDwg(); }));
    AddScale();
    const QString path = Mgr().GetCurProj().Folder + QStringLiteral("/Huge grid.tif");
    // 480 inches at 1200 dots per inch make 576000 pixels each way, the size named in the expected
    // message.
    OnNextModal<CDlgGridGen>([path](CDlgGridGen& dlg) { FillAndAccept(dlg, QStringLiteral("Custom"), 1200, path); });
    m_app->GetFrame()->OnCommand(RCmd::GenerateGridDwg);
    EXPECT_EQ(m_boxes->Texts(),
              QStringList{QStringLiteral("Generation failed.  Unable to create 576000 by 576000 bitmap.")});
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(Mgr().GetDwgs().size(), 1u);
    EXPECT_EQ(Doc().GetDwg()->GetID(), m_first);
}

TEST_F(GridDwgProgramTest, CancelledDialogAddsNothing)
{
    ASSERT_TRUE(StartProgram());
    ASSERT_TRUE(WaitFor([&] { return Mgr().IsProjOpen() && Doc().GetDwg(); }));
    // Rejected before any field is touched, so this test needs no standard scale.
    OnNextModal<CDlgGridGen>([](CDlgGridGen& dlg) { dlg.reject(); });
    m_app->GetFrame()->OnCommand(RCmd::GenerateGridDwg);
    EXPECT_EQ(Mgr().GetDwgs().size(), 1u);
    EXPECT_EQ(Doc().GetDwg()->GetID(), m_first);
}

}  // namespace
