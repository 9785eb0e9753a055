// Not-to-scale lengths in the running program: a length measured on a page that is not to scale
// asks for its lengths when S finishes it, the lengths window takes them with the mouse and the
// keys, and OK stores them with the measurement; a picture of the window is kept.
#include "drawing/window/WndDwg.h"
#include "editing/editor/SbvDoxEd.h"
#include "foundation/FeetInch.h"
#include "foundation/MsgBox.h"
#include "foundation/Scale.h"
#include "guikit/GuiRoot.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/drawing/SorbelDwg.h"
#include "model/records/Trace.h"
#include "shell/MainFrame.h"
#include "shell/SorbelDoc.h"
#include "shell/SorbelVw.h"
#include "shell/dwgwnd/ShellDwgWnd.h"
#include "shell/tests/ShellEnv.h"
#include "stores/SbvProjDBMgr.h"
#include "worksheet/nts/DlgNTS.h"
#include "worksheet/nts/GuiListNTS.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

namespace {

class ProgramNtsTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        AddOpeningProject(QStringLiteral("Harbour"), QStringLiteral("Details"));
    }
    static CDlgNTS* FindNtsDlg()
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* dlg = dynamic_cast<CDlgNTS*>(w); dlg && dlg->isVisible())
                return dlg;
        }
        return nullptr;
    }
};

}  // namespace

TEST_F(ProgramNtsTest, ALengthOnAPageNotToScaleTakesItsTypedLengthAndStoresIt)
{
    CMainFrame* frame = StartOnDwg();
    ASSERT_NE(frame, nullptr);
    CRTrace trace;
    trace.SetDefaults();
    trace.Desc = QStringLiteral("Curb");
    trace.DataTypes[0] = CRTrace::Length;
    trace.LineStyle = CRTrace::LineSolid;
    AddEditTrace(trace);
    CRScale scale;
    scale.Unset = 0;
    scale.NotToScale = 1;
    GetMainDwgWnd()->SetPageScale(scale);
    GetSorbelDoc()->GetView().SetViewText(QStringLiteral("1000;0;0"));

    // A length of two groups: N, two clicks, a disconnected point (Shift), two more, then S.
    PressKey(View(), Qt::Key_N);
    ClickPoints(View(), {{100, 100}, {300, 100}});
    ASSERT_NE(Editor().GetEditTko(), nullptr);
    Editor().GetEditTko()->NewItem();
    ClickPoints(View(), {{100, 200}, {200, 200}, {200, 300}});
    ASSERT_EQ(Editor().GetEditTko()->GetItemCount(), 2);
    m_boxes->QueueAnswer(IDYES);
    PressKey(View(), Qt::Key_S);
    ASSERT_TRUE(WaitFor([] { return FindNtsDlg() != nullptr; }));
    EXPECT_TRUE(m_boxes->Texts().contains(QStringLiteral(
        "The measurement you're working on is Not to Scale\nand you have not entered its dimensions.\n\nDo you want to "
        "do that now?")));
    CDlgNTS* dlg = FindNtsDlg();
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Enter Not To Scale Lengths"));
    ASSERT_EQ(dlg->GetList()->GetCount(), 2);
    auto* first = static_cast<CRGuiLRowNTS*>(dlg->GetList()->GetChild(0));
    auto* second = static_cast<CRGuiLRowNTS*>(dlg->GetList()->GetChild(1));
    EXPECT_EQ(first->m_strPoints, QStringLiteral("1-2"));
    EXPECT_EQ(second->m_strPoints, QStringLiteral("3-5"));

    // Type both lengths into their fields with the mouse and the keys.
    CRGuiRoot* root = dlg->GetRoot();
    const auto enter = [&](CRGuiLRowNTS* row, const char* text) {
        const RECT r = row->GetInput()->GetRect();
        const QPoint at((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        ClickThroughWindow(root, at);
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : root;
        QTest::keyClicks(target, QString::fromLatin1(text));
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : root, Qt::Key_Return);
        QApplication::processEvents();
    };
    enter(first, "1.23+4'5+6'7-3/8");
    enter(second, "12'6");
    ASSERT_TRUE(WaitFor([&] { return first->m_bValid && second->m_bValid; }));
    root->repaint();
    EXPECT_TRUE(SaveScreenshot(dlg->grab().toImage(), QStringLiteral("ProgramNts_Lengths")));

    // OK hands them to the editor, which stores the measurement with them.
    m_boxes->Clear();
    auto* ok = dlg->findChild<QPushButton*>(QStringLiteral("IDOK"));
    ASSERT_NE(ok, nullptr);
    QTest::mouseClick(ok, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([] { return FindNtsDlg() == nullptr; }));
    EXPECT_TRUE(m_boxes->Texts().isEmpty()) << qPrintable(m_boxes->Texts().join(u'|'));
    ASSERT_TRUE(WaitFor([] { return !Dwg()->GetDoxs().empty() && !Dwg()->GetDoxs().back()->GetOwnID().isEmpty(); }));
    const QString id = Dwg()->GetDoxs().back()->GetOwnID();
    const std::unique_ptr<CSbvDox> row = CSbvProjDBMgr::Get()->LoadDox(id, 0, 3);
    ASSERT_TRUE(row && row->IsTko());
    const auto& stored = static_cast<const CSbvDoxTko&>(*row);
    ASSERT_EQ(stored.GetItemCount(), 2);
    EXPECT_EQ(stored.GetItem(0).NtsText, QStringLiteral("1.23+4'5+6'7-3/8"));
    EXPECT_EQ(stored.GetItem(1).NtsText, QStringLiteral("12'6"));
    EXPECT_DOUBLE_EQ(stored.GetItem(1).NtsLength, 12 + 6 * kFeetPerInch);
    EXPECT_FALSE(stored.NeedsNTS());
}
