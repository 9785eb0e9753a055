// Copying a measurement onto the drawing it is compared with, in the running program: the
// comparison's sub-menu of the drawing's right-click menu opens the move/copy dialog, COPY with
// the mouse and OK store a copy on the new drawing and the old one stays; a picture is kept.
#include "editing/editor/SbvDoxEd.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/drawing/SorbelDwg.h"
#include "model/projects/SbvDwgTag.h"
#include "model/records/Trace.h"
#include "platform/testing/TestEnv.h"
#include "shell/MainFrame.h"
#include "shell/tests/PopupWalk.h"
#include "shell/tests/ShellEnv.h"
#include "stores/SbvProjDBMgr.h"
#include "worksheet/exchange/DlgDoxCopyDwg.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

class ProgramDoxCopyTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_proj = AddOpeningProject(QStringLiteral("Harbour"), QStringLiteral("Ground Floor"), &m_oldId);
        m_newId = AddDrawing(m_proj, QStringLiteral("Ground Floor rev B"), 1700, 1100);
    }
    QString m_proj, m_oldId, m_newId;
};

}  // namespace

TEST_F(ProgramDoxCopyTest, ComparisonMenuCopiesTheSelectedMeasurementOntoTheNewDrawing)
{
    ASSERT_NE(StartOnDwg(), nullptr);
    AddEditTrace(SolidAreaTrace(QStringLiteral("Slab")));
    ScaleOpenDwg(4.0, QStringLiteral("1000;0;0"));
    CSbvDoxTko* tko = DrawArea({{100, 100}, {300, 100}, {300, 250}, {100, 250}});
    ASSERT_NE(tko, nullptr);
    const QString id = tko->GetOwnID();

    CSbvDwgTag newTag;
    ASSERT_TRUE(CSbvProjDBMgr::Get()->LoadDwgTag(m_newId, newTag));
    CSbvDwgCmp record;
    record.OldDwgID = m_oldId;
    record.NewProjID = m_proj;
    record.NewDwgID = m_newId;
    record.NewFile = newTag.DocFile;
    record.Desc = newTag.Desc;
    ASSERT_EQ(Dwg()->OpenDwgCmp(record, false), 1);

    QString selected;
    bool moveEnabled = false;
    WhenOver<CDlgDoxCopyDwg>([&](CDlgDoxCopyDwg* dlg) {
        EXPECT_FALSE(dlg->GetOk()->isEnabled());
        moveEnabled = dlg->GetMove()->isEnabled();
        QTest::mouseClick(dlg->GetCopy(), Qt::LeftButton, {}, QPoint(8, dlg->GetCopy()->height() / 2));
        EXPECT_TRUE(dlg->GetCopyAsn()->isEnabled());
        EXPECT_FALSE(dlg->GetDeleteAsn()->isEnabled());
        for (QLabel* label : dlg->findChildren<QLabel*>())
            if (label->text().contains(QLatin1String("selected")))
                selected = label->text();
        EXPECT_TRUE(SaveScreenshot(dlg->grab().toImage(), QStringLiteral("ProgramDoxCopy_Dialog")));
        QTest::mouseClick(dlg->GetOk(), Qt::LeftButton);
    });
    // The measurement is chosen with a click, then the right click opens the menu on it.
    ASSERT_EQ(Dwg()->GetDoxs().size(), 1u);
    const RECT b = Dwg()->GetDoxs().front()->GetVals().Bounds;
    const QPoint inside = SheetToWnd(QPoint((b.left + b.right) / 2, (b.top + b.bottom) / 2));
    ClickPoints(View(), {inside});
    ASSERT_TRUE(WaitFor([] { return Editor().GetEditTko() != nullptr; }));
    WhenPopupShowsChoose(QStringLiteral("Drawing Comparison"), 33106);
    ClickThroughWindow(View(), inside, Qt::RightButton);
    ASSERT_TRUE(WaitFor([&] {
        std::vector<std::unique_ptr<CSbvDox>> doxs;
        CSbvProjDBMgr::Get()->ListDwgDoxs(m_newId, doxs, 0);
        return doxs.size() == 1;
    })) << qPrintable(m_boxes->Texts().join(u'|'));
    EXPECT_TRUE(moveEnabled);
    EXPECT_EQ(selected, QLatin1String("1 Measurement(s) have been selected for moving or copying from the Old to the "
                                      "New Drawing"));
    std::vector<std::unique_ptr<CSbvDox>> copies;
    CSbvProjDBMgr::Get()->ListDwgDoxs(m_newId, copies, 0);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_NE(copies[0]->GetOwnID(), id);
    // The copy stays; the new drawing received the old page scale with it.
    EXPECT_EQ(CSbvProjDBMgr::Get()->LoadDox(id, 0, 3)->GetVals().DwgID, m_oldId);
    CRScaleDet scale;
    EXPECT_TRUE(CSbvProjDBMgr::Get()->GetPageScale(m_newId, 0, &scale));
    EXPECT_TRUE(m_boxes->Texts().isEmpty()) << qPrintable(m_boxes->Texts().join(u'|'));
}
