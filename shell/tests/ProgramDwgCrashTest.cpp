// The crash marker of drawing openings in the running program: an opening marks its drawing
// until it has ended, so an ended one asks nothing next time; a drawing whose opening never
// ended (the marker left behind) asks through "Drawing Open Caused Crash" when the user goes to
// it, and each answer is carried out: not opened, deleted from the project, or opened again.
#include "model/drawing/DwgHooks.h"
#include "model/drawing/SorbelDwg.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "platform/testing/TestEnv.h"
#include "projects/dialogs/DlgDocCrash.h"
#include "projects/dialogs/DwgCrashGuard.h"
#include "shell/CmdMgr.h"
#include "shell/MainFrame.h"
#include "shell/tests/ShellEnv.h"
#include "stores/SbvProjDBMgr.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

class ProgramDwgCrashTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_proj = AddProject(QStringLiteral("1"), QStringLiteral("Mall"));
        m_ground = AddDrawing(m_proj, QStringLiteral("A Ground"));
        m_roof = AddDrawing(m_proj, QStringLiteral("B Roof"));
        GetAppPrefs()->WriteStr(RPref::LastProjID, m_proj);
        ASSERT_NE(StartProgramShown(), nullptr);
        ASSERT_TRUE(WaitFor([&] { return Mgr().IsProjOpen() && Dwg() && Dwg()->GetID() == m_ground; }));
    }
    // What an opening that crashed leaves behind.
    void LeaveMarker(const QString& docId)
    {
        CSbvProjDBMgr::Get()->SetProjPref(m_proj, FormatPrefName(RProjPref::DwgXCrash, docId.section('.', 1)),
                                          QStringLiteral("Yes"), false);
        ASSERT_TRUE(CSbvDwgCrashGuard::IsMarked(docId));
    }
    // Drawing > Next Drawing, the crash question (when it comes) answered by act; whether it came.
    bool NextDrawing(const std::function<void(CDlgDocCrash&)>& act)
    {
        bool asked = false;
        ClickMenuItem(Frame().menuBar(), QStringLiteral("&Drawing"), QStringLiteral("Next Drawing"), [&] {
            vrnotest::WhenModalShows([&](QWidget* w) {
                auto* dialog = dynamic_cast<CDlgDocCrash*>(w);
                ASSERT_NE(dialog, nullptr) << w->metaObject()->className();
                asked = true;
                act(*dialog);
            });
        });
        WaitFor([] { return false; }, 200);
        return asked;
    }
    static void Choose(CDlgDocCrash& dialog, int action)
    {
        QRadioButton* button = dialog.GetActionButton(action);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
        QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    }

    QString m_proj, m_ground, m_roof;
};

}  // namespace

TEST_F(ProgramDwgCrashTest, AnOpeningMarksItsDrawingUntilItEndedAndThenAsksNothing)
{
    const RDwgHooks before = GetDwgHooks();
    RDwgHooks watching = before;
    QStringList marked;
    watching.opening = [&, chained = before.opening](const QString& dwgId) {
        marked << (CSbvDwgCrashGuard::IsMarked(dwgId) ? dwgId : QStringLiteral("unmarked"));
        if (chained)
            chained(dwgId);
    };
    SetDwgHooks(watching);
    const bool asked = NextDrawing([](CDlgDocCrash& dialog) { dialog.reject(); });
    SetDwgHooks(before);
    EXPECT_FALSE(asked);
    ASSERT_TRUE(Dwg() && Dwg()->GetID() == m_roof);
    EXPECT_EQ(marked, QStringList{m_roof});
    EXPECT_FALSE(CSbvDwgCrashGuard::IsMarked(m_roof));
    EXPECT_TRUE(m_boxes->Texts().isEmpty()) << qPrintable(m_boxes->Texts().join('|'));
}

TEST_F(ProgramDwgCrashTest, ADrawingWhoseOpeningNeverEndedAsksAndEachAnswerIsCarriedOut)
{
    ASSERT_NO_FATAL_FAILURE(LeaveMarker(m_roof));
    // Cancel, and "DON'T open the file": the drawing stays closed and in the project.
    ASSERT_TRUE(NextDrawing([](CDlgDocCrash& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QLatin1String("Drawing Open Caused Crash"));
        EXPECT_EQ(dialog.findChild<QLineEdit*>(QString::number(CDlgDocCrash::IdcDesc))->text(), QLatin1String("B Roof"));
        EXPECT_EQ(dialog.findChild<QLineEdit*>(QString::number(CDlgDocCrash::IdcFileName))->text(),
                  QLatin1String("B Roof.tif"));
        EXPECT_TRUE(dialog.GetActionButton(CDlgDocCrash::DontOpen)->isChecked());
        EXPECT_TRUE(ShellTest::SaveScreenshot(dialog.grab().toImage(), QStringLiteral("drawing-crash")));
        QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    }));
    EXPECT_EQ(Dwg()->GetID(), m_ground);
    ASSERT_TRUE(NextDrawing([](CDlgDocCrash& dialog) { Choose(dialog, CDlgDocCrash::DontOpen); }));
    EXPECT_EQ(Dwg()->GetID(), m_ground);
    EXPECT_NE(Mgr().FindDwgById(m_roof), nullptr);
    EXPECT_TRUE(CSbvDwgCrashGuard::IsMarked(m_roof));

    // "Try to open the drawing again": it opens, and the ended opening clears the marker.
    ASSERT_TRUE(NextDrawing([](CDlgDocCrash& dialog) { Choose(dialog, CDlgDocCrash::TryAgain); }));
    ASSERT_TRUE(WaitFor([&] { return Dwg() && Dwg()->GetID() == m_roof; }));
    EXPECT_FALSE(CSbvDwgCrashGuard::IsMarked(m_roof));
    EXPECT_TRUE(m_boxes->Texts().isEmpty()) << qPrintable(m_boxes->Texts().join('|'));
}

TEST_F(ProgramDwgCrashTest, DeleteTheDrawingFromTheProjectKeepsItsFile)
{
    ASSERT_NO_FATAL_FAILURE(LeaveMarker(m_roof));
    const QString file = Mgr().FindDwgById(m_roof)->DocFile;
    ASSERT_TRUE(NextDrawing([](CDlgDocCrash& dialog) { Choose(dialog, CDlgDocCrash::DeleteDwg); }));
    ASSERT_TRUE(WaitFor([&] { return Mgr().FindDwgById(m_roof) == nullptr; }));
    CSbvDwgTag stored;
    EXPECT_FALSE(CSbvProjDBMgr::Get()->LoadDwgTag(m_roof, stored));
    EXPECT_EQ(Dwg()->GetID(), m_ground);
    EXPECT_TRUE(QFileInfo::exists(file));
}
