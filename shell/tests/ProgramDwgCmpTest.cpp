// Drawing > Compare to New Drawing... as a user meets it: revision B of a sheet, moved on its
// paper, is chosen for the open revision A, brought into register by two pairs of matching
// points clicked on the drawing, and stored with OK; a pair that needs a turn of 15 degrees or
// more is refused, and Cancel takes the comparison away again. A drawing file outside the
// project can be chosen instead, and the arrow pad nudges and turns by its steps.
#include "drawing/display/DwgCmpOvl.h"
#include "drawing/display/DwgVwMap.h"
#include "drawing/hints/DlgHint.h"
#include "drawing/window/WndDwg.h"
#include "foundation/PrefNames.h"
#include "foundation/widgets/OwnerBtns.h"
#include "foundation/SbvPrefs.h"
#include "model/drawing/SorbelDwg.h"
#include "model/projects/SbvDwgTag.h"
#include "platform/testing/TestEnv.h"
#include "search/cmp/DlgDwgCmpAlign.h"
#include "search/cmp/DlgDwgCmpHelp.h"
#include "search/cmp/DlgDwgCmpList.h"
#include "search/cmp/DlgDwgCmpProp.h"
#include "shell/MainFrame.h"
#include "shell/dwgwnd/ShellDwgWnd.h"
#include "shell/tests/ShellEnv.h"
#include "stores/SbvProjDBMgr.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QTest>

namespace {

constexpr QPoint kMark1(300, 300);
constexpr QPoint kMark2(2000, 1200);
// Revision B lies this far right and down on its paper.
constexpr QPoint kShift(40, 25);

class ProgramDwgCmpTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        GetAppPrefs()->WriteInt(RPref::Look_RibbonBar, 0);
        MakeDatabases();
        m_proj = AddProject(QStringLiteral("1"), QStringLiteral("Tower"));
        m_old = AddDrawingFile(m_proj, QStringLiteral("A Level 2"), Sheet(QStringLiteral("a.tif"), {}, false));
        m_new = AddDrawingFile(m_proj, QStringLiteral("B Level 2 rev B"), Sheet(QStringLiteral("b.tif"), kShift, true));
        GetAppPrefs()->WriteStr(RPref::LastProjID, m_proj);
    }
    // A 300-dpi sheet with two alignment crosses and a row of rooms, moved by the offset; the
    // revision has one room more.
    QString Sheet(const QString& name, QPoint offset, bool revised)
    {
        const QString path = m_dataFolder + QLatin1Char('/') + name;
        QImage page(2400, 1600, QImage::Format_Mono);
        page.fill(1);
        QPainter dc(&page);
        dc.translate(offset);
        dc.setPen(QPen(Qt::black, 6));
        for (const QPoint& c : {kMark1, kMark2}) {
            dc.drawLine(c - QPoint(60, 0), c + QPoint(60, 0));
            dc.drawLine(c - QPoint(0, 60), c + QPoint(0, 60));
        }
        dc.drawRect(100, 100, 2150, 1350);
        for (int n = 0; n < (revised ? 4 : 3); ++n)
            dc.drawRect(450 + n * 380, 450, 340, 500);
        dc.end();
        page.setDotsPerMeterX(11811);
        page.setDotsPerMeterY(11811);
        EXPECT_TRUE(page.save(path, "TIFF"));
        return path;
    }
    static CRWndDwg& Wnd() { return *GetMainDwgWnd(); }
    static CRDwgCmpOvl* Overlay() { return Dwg() ? dynamic_cast<CRDwgCmpOvl*>(Dwg()->GetOverlay()) : nullptr; }
    // A click on the drawing window at a pixel of the page.
    static void ClickPage(QPoint img)
    {
        const POINT at = Wnd().GetVwMgr().ImgToWnd(img.x(), img.y());
        QWidget* view = Wnd().viewport();
        QTest::mouseMove(view, QPoint(at.x, at.y));
        QTest::mousePress(view, Qt::LeftButton, {}, QPoint(at.x, at.y));
        QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(at.x, at.y));
        QApplication::processEvents();
    }
    // Compare to New Drawing... from the menu: the page has no comparison yet, so the properties
    // of a new one come up; revision B is picked with the keyboard and Align... pressed.
    void StartComparison(bool withHelp)
    {
        bool chosen = false;
        bool helped = !withHelp;
        ClickMenuItem(Frame().menuBar(), QStringLiteral("&Drawing"), QStringLiteral("Compare to New Drawing..."), [&] {
            vrnotest::WhenModalShows([&](QWidget* w) {
                auto* prop = qobject_cast<CDlgDwgCmpProp*>(w);
                ASSERT_NE(prop, nullptr) << w->metaObject()->className();
                EXPECT_EQ(prop->ProjCombo()->currentText(), QStringLiteral("Tower"));
                // A one-page drawing is never compared with itself.
                ASSERT_EQ(prop->DwgCombo()->count(), 1);
                EXPECT_EQ(prop->DwgCombo()->currentIndex(), -1);
                PressKey(prop->DwgCombo(), Qt::Key_Down);
                EXPECT_EQ(prop->DescEdit()->text(), QStringLiteral("B Level 2 rev B"));
                EXPECT_EQ(prop->OkButton()->text(), QStringLiteral("Align..."));
                EXPECT_TRUE(SaveScreenshot(prop->grab().toImage(), QStringLiteral("dwgcmp-properties")));
                if (withHelp) {
                    vrnotest::WhenModalShows([&](QWidget* h) {
                        auto* help = qobject_cast<CDlgDwgCmpHelp*>(h);
                        ASSERT_NE(help, nullptr) << h->metaObject()->className();
                        EXPECT_TRUE(help->ShowBox()->isChecked());
                        EXPECT_TRUE(SaveScreenshot(help->grab().toImage(), QStringLiteral("dwgcmp-help")));
                        // Not again next time.
                        QTest::mouseClick(help->ShowBox(), Qt::LeftButton);
                        QTest::mouseClick(help->OkButton(), Qt::LeftButton);
                        helped = true;
                    });
                }
                QTest::mouseClick(prop->OkButton(), Qt::LeftButton);
                chosen = true;
            });
        });
        ASSERT_TRUE(WaitFor([&] { return chosen && helped && CDlgDwgCmpAlign::Current() && CDlgDwgCmpAlign::Current()->isVisible(); }));
        ASSERT_NE(Overlay(), nullptr);
        EXPECT_TRUE(Overlay()->IsAligning());
        EXPECT_EQ(Overlay()->GetRecord().NewDwgID, m_new);
    }
    // "2 Point Align..." and the four clicks: old, new, old, new.
    void TwoPoints(QPoint old1, QPoint new1, QPoint old2, QPoint new2)
    {
        CDlgDwgCmpAlign& align = *CDlgDwgCmpAlign::Current();
        QTest::mouseClick(align.TwoPointButton(), Qt::LeftButton);
        EXPECT_FALSE(align.isVisible());
        ASSERT_NE(align.GetHint(), nullptr);
        EXPECT_EQ(align.GetHint()->windowTitle(), QStringLiteral("Two Point Alignment - First Point"));
        ClickPage(old1);
        EXPECT_EQ(align.GetStep(), 2);
        ClickPage(new1);
        ASSERT_NE(align.GetHint(), nullptr);
        EXPECT_EQ(align.GetHint()->windowTitle(), QStringLiteral("Two Point Alignment - Second Point"));
        ClickPage(old2);
        ClickPage(new2);
        EXPECT_EQ(align.GetStep(), 0);
        EXPECT_TRUE(align.isVisible());
    }
    CSbvDwgCmpPtrArray Stored() const
    {
        CSbvDwgCmpPtrArray cmps;
        CSbvProjDBMgr::Get()->ListDwgCmps(m_old, Dwg()->GetImgPage(), cmps);
        return cmps;
    }

    QString m_proj, m_old, m_new;
};

// The smallest rectangle holding every pixel of the grab the test picks.
template <typename Pick>
QRect InkBounds(const QImage& grab, Pick pick)
{
    const QImage img = grab.convertToFormat(QImage::Format_RGB32);
    QRect bounds;
    for (int y = 0; y < img.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            if (pick(row[x]))
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

}  // namespace

TEST_F(ProgramDwgCmpTest, RevisionBIsAlignedByTwoPairsOfPointsAndStoredWithOk)
{
    ASSERT_NE(StartOnDwg(), nullptr);
    ASSERT_EQ(OpenId(), m_old);
    ASSERT_NO_FATAL_FAILURE(StartComparison(true));
    int skip = 0;
    GetAppPrefs()->ReadInt(QString(RPref::DwgCmp_HelpSkip), skip);
    EXPECT_EQ(skip, 1);
    CDlgDwgCmpAlign& align = *CDlgDwgCmpAlign::Current();
    EXPECT_TRUE(SaveScreenshot(align.grab().toImage(), QStringLiteral("dwgcmp-align")));
    EXPECT_TRUE(SaveScreenshot(Wnd().grab().toImage(), QStringLiteral("dwgcmp-before-align")));

    m_boxes->Clear();
    ASSERT_NO_FATAL_FAILURE(TwoPoints(kMark1, kMark1 + kShift, kMark2, kMark2 + kShift));
    EXPECT_TRUE(m_boxes->Texts().isEmpty()) << qPrintable(m_boxes->Texts().join(QLatin1Char('|')));
    // Same size, no turn: the old crosses now fall on the new ones.
    CSbvDwgCmp record = Overlay()->GetRecord();
    EXPECT_NEAR(record.Scale, 1.0, 0.01);
    record.OldWidth = 2400;
    record.OldHeight = 1600;
    const CSbvDwgCmpXfm xfm(record);
    const POINT mapped = xfm.MapPt(kMark1.x(), kMark1.y());
    EXPECT_NEAR(mapped.x, kMark1.x() + kShift.x(), 4);
    EXPECT_NEAR(mapped.y, kMark1.y() + kShift.y(), 4);
    // The alignment is fixed: page, rotation and the automatic steps no longer change.
    EXPECT_FALSE(align.TwoPointButton()->isEnabled());
    EXPECT_FALSE(align.RotationCombo()->isEnabled());
    EXPECT_FALSE(align.PageCombo()->isEnabled());
    const QImage aligned = Wnd().grab().toImage();
    EXPECT_TRUE(SaveScreenshot(aligned, QStringLiteral("dwgcmp-aligned")));
    // Nothing of the new revision shows past the old page's drawn edges: the bitmap's rounding
    // margin beyond the rendered page is paper, not ink.
    const QRect oldInk = InkBounds(aligned, [](QRgb c) { return qRed(c) > 160 && qBlue(c) < 100; });
    ASSERT_FALSE(oldInk.isEmpty());
    const QRect past = InkBounds(aligned, [&](QRgb c) { return qBlue(c) > 160 && qRed(c) < 100; });
    EXPECT_LE(past.right(), oldInk.right() + 6);
    EXPECT_LE(past.bottom(), oldInk.bottom() + 6);

    QTest::mouseClick(align.OkButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([] { return CDlgDwgCmpAlign::Current() == nullptr; }));
    const CSbvDwgCmpPtrArray stored = Stored();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]->NewDwgID, m_new);
    EXPECT_EQ(stored[0]->Desc, QStringLiteral("B Level 2 rev B"));
    EXPECT_NEAR(stored[0]->Scale, 1.0, 0.01);
    ASSERT_NE(Overlay(), nullptr);
    EXPECT_EQ(Overlay()->GetRecord().DwgCmpID, stored[0]->DwgCmpID);
    EXPECT_TRUE(SaveScreenshot(Frame().grab().toImage(), QStringLiteral("dwgcmp-stored")));

    // The command again lists the page's comparison: Hide takes it off the drawing, Show lays
    // it on again as stored, Delete removes it.
    const auto fromList = [&](const std::function<void(CDlgDwgCmpList&)>& act) {
        bool done = false;
        ClickMenuItem(Frame().menuBar(), QStringLiteral("&Drawing"), QStringLiteral("Compare to New Drawing..."), [&] {
            WhenOver<CDlgDwgCmpList>([&](CDlgDwgCmpList* list) {
                act(*list);
                done = true;
            });
        });
        ASSERT_TRUE(WaitFor([&] { return done; }));
    };
    fromList([&](CDlgDwgCmpList& list) {
        ASSERT_EQ(list.List()->count(), 1);
        EXPECT_EQ(list.List()->item(0)->text(), QStringLiteral("B Level 2 rev B (showing)"));
        EXPECT_EQ(list.ShowButton()->text(), QStringLiteral("Hide"));
        EXPECT_TRUE(SaveScreenshot(list.grab().toImage(), QStringLiteral("dwgcmp-list")));
        QTest::mouseClick(list.ShowButton(), Qt::LeftButton);
    });
    EXPECT_EQ(Overlay(), nullptr);
    fromList([&](CDlgDwgCmpList& list) {
        EXPECT_EQ(list.List()->item(0)->text(), QStringLiteral("B Level 2 rev B"));
        EXPECT_EQ(list.ShowButton()->text(), QStringLiteral("Show"));
        QTest::mouseClick(list.ShowButton(), Qt::LeftButton);
    });
    ASSERT_NE(Overlay(), nullptr);
    EXPECT_FALSE(Overlay()->IsAligning());
    EXPECT_EQ(Overlay()->GetRecord().AlignX, stored[0]->AlignX);
    fromList([&](CDlgDwgCmpList& list) {
        QTest::mouseClick(list.DeleteButton(), Qt::LeftButton);
        EXPECT_EQ(list.List()->count(), 0);
        EXPECT_FALSE(list.DeleteButton()->isEnabled());
        list.reject();
    });
    EXPECT_EQ(Overlay(), nullptr);
    EXPECT_TRUE(Stored().empty());
}

TEST_F(ProgramDwgCmpTest, ATurnOfFifteenDegreesIsRefusedAndCancelTakesTheComparisonAway)
{
    GetAppPrefs()->WriteInt(QString(RPref::DwgCmp_HelpSkip), 1);
    ASSERT_NE(StartOnDwg(), nullptr);
    ASSERT_NO_FATAL_FAILURE(StartComparison(false));
    CDlgDwgCmpAlign& align = *CDlgDwgCmpAlign::Current();

    // From the first pair to the second the old points run at about 28 degrees, the new ones at
    // 45: a turn of some 17 degrees.
    m_boxes->Clear();
    ASSERT_NO_FATAL_FAILURE(TwoPoints(kMark1, kMark1 + kShift, kMark2, kMark1 + kShift + QPoint(1000, 1000)));
    ASSERT_EQ(m_boxes->Texts().size(), 1);
    EXPECT_TRUE(m_boxes->Texts()[0].startsWith(QLatin1String("Aligning via the points you chose requires a rotation of")))
        << qPrintable(m_boxes->Texts()[0]);
    EXPECT_TRUE(m_boxes->Texts()[0].endsWith(QLatin1String("The maximum angle allowed is 15 degrees")));
    EXPECT_DOUBLE_EQ(Overlay()->GetRecord().Scale, 1.0);
    EXPECT_TRUE(align.TwoPointButton()->isEnabled());

    // Escape in the drawing window after the first click gives the step up.
    QTest::mouseClick(align.TwoPointButton(), Qt::LeftButton);
    ClickPage(kMark1);
    ASSERT_EQ(align.GetStep(), 2);
    PressKey(Wnd().viewport(), Qt::Key_Escape);
    EXPECT_EQ(align.GetStep(), 0);
    EXPECT_TRUE(align.isVisible());
    EXPECT_EQ(align.GetHint(), nullptr);

    QTest::mouseClick(align.CancelButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([] { return CDlgDwgCmpAlign::Current() == nullptr; }));
    EXPECT_EQ(Overlay(), nullptr);
    EXPECT_TRUE(Stored().empty());
}

TEST_F(ProgramDwgCmpTest, AFileChosenInsteadOfADrawingIsComparedAndThePadMovesByItsSteps)
{
    GetAppPrefs()->WriteInt(QString(RPref::DwgCmp_HelpSkip), 1);
    const QString loose = Sheet(QStringLiteral("loose rev C.tif"), kShift, true);
    ASSERT_NE(StartOnDwg(), nullptr);
    bool chosen = false;
    ClickMenuItem(Frame().menuBar(), QStringLiteral("&Drawing"), QStringLiteral("Compare to New Drawing..."), [&] {
        vrnotest::WhenModalShows([&](QWidget* w) {
            auto* prop = qobject_cast<CDlgDwgCmpProp*>(w);
            ASSERT_NE(prop, nullptr) << w->metaObject()->className();
            // Without a choice there is nothing to align.
            m_boxes->Clear();
            QTest::mouseClick(prop->OkButton(), Qt::LeftButton);
            EXPECT_EQ(m_boxes->Texts(), QStringList{QStringLiteral("You must select a drawing or a file")});
            // The drawing of the project first, then a file: the file takes the place of both.
            PressKey(prop->DwgCombo(), Qt::Key_Down);
            EXPECT_TRUE(prop->FileEdit()->text().endsWith(QLatin1String("/b.tif"))) << qPrintable(prop->FileEdit()->text());
            vrnotest::WhenModalShows([&](QWidget* f) {
                auto* pick = qobject_cast<QFileDialog*>(f);
                ASSERT_NE(pick, nullptr) << f->metaObject()->className();
                EXPECT_EQ(pick->windowTitle(), QStringLiteral("Select drawing file for drawing comparison"));
                vrnotest::ChooseFile(*pick, loose);
            });
            QTest::mouseClick(prop->BrowseButton(), Qt::LeftButton);
            EXPECT_EQ(prop->FileEdit()->text(), loose);
            EXPECT_EQ(prop->ProjCombo()->currentIndex(), -1);
            EXPECT_EQ(prop->DwgCombo()->count(), 0);
            EXPECT_FALSE(prop->DwgCombo()->isEnabled());
            EXPECT_EQ(prop->DescEdit()->text(), QStringLiteral("loose rev C"));
            EXPECT_TRUE(SaveScreenshot(prop->grab().toImage(), QStringLiteral("dwgcmp-properties-file")));
            // An empty description is taken only after Yes.
            prop->DescEdit()->clear();
            QTest::mouseClick(prop->DescEdit(), Qt::LeftButton);
            m_boxes->Clear();
            m_boxes->QueueAnswer(IDNO);
            QTest::mouseClick(prop->OkButton(), Qt::LeftButton);
            ASSERT_EQ(m_boxes->Texts().size(), 1);
            EXPECT_TRUE(m_boxes->Texts()[0].startsWith(QLatin1String("If you don't enter a description")));
            EXPECT_TRUE(prop->isVisible());
            QTest::keyClicks(prop->DescEdit(), QStringLiteral("Loose sheet"));
            QTest::mouseClick(prop->OkButton(), Qt::LeftButton);
            chosen = true;
        });
    });
    ASSERT_TRUE(WaitFor([&] { return chosen && CDlgDwgCmpAlign::Current() && CDlgDwgCmpAlign::Current()->isVisible(); }));
    ASSERT_NE(Overlay(), nullptr);
    EXPECT_EQ(Overlay()->GetRecord().NewFile, loose);
    EXPECT_TRUE(Overlay()->GetRecord().NewDwgID.isEmpty());
    EXPECT_EQ(Overlay()->GetRecord().Desc, QStringLiteral("Loose sheet"));

    // The pad's zones with the keys held: 1, 4 for each of Ctrl, Shift and Alt.
    CDlgDwgCmpAlign& align = *CDlgDwgCmpAlign::Current();
    CRBtnZone* pad = align.ArrowPad();
    const auto press = [&](QPoint zone, Qt::KeyboardModifiers keys) {
        const QPoint at = zone + QPoint(pad->m_nOffX, pad->m_nOffY);
        QTest::mousePress(pad, Qt::LeftButton, keys, at);
        QTest::mouseRelease(pad, Qt::LeftButton, keys, at);
        QApplication::processEvents();
    };
    const struct {
        QPoint zone;
        Qt::KeyboardModifiers keys;
        int dx, dy, turn;
    } steps[] = {
        {QPoint(123, 49), Qt::NoModifier, 1, 0, 0},
        {QPoint(74, 49), Qt::ControlModifier, -4, 0, 0},
        {QPoint(98, 24), Qt::ControlModifier | Qt::ShiftModifier, 0, -16, 0},
        {QPoint(98, 73), Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier, 0, 64, 0},
        {QPoint(30, 48), Qt::NoModifier, 0, 0, 1},
        {QPoint(167, 48), Qt::ShiftModifier, 0, 0, -4},
    };
    for (const auto& s : steps) {
        const CSbvDwgCmp before = Overlay()->GetRecord();
        press(s.zone, s.keys);
        const CSbvDwgCmp after = Overlay()->GetRecord();
        EXPECT_EQ(after.AlignX - before.AlignX, s.dx) << s.zone.x() << ',' << s.zone.y();
        EXPECT_EQ(after.AlignY - before.AlignY, s.dy) << s.zone.x() << ',' << s.zone.y();
        EXPECT_EQ(int(after.AlignSkew - before.AlignSkew), s.turn) << s.zone.x() << ',' << s.zone.y();
    }
    // The arrow keys take the same steps.
    const int x = Overlay()->GetRecord().AlignX;
    QTest::keyClick(&align, Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Overlay()->GetRecord().AlignX, x - 16);
    EXPECT_TRUE(SaveScreenshot(align.grab().toImage(), QStringLiteral("dwgcmp-align-pad")));
    EXPECT_TRUE(SaveScreenshot(Wnd().grab().toImage(), QStringLiteral("dwgcmp-file-nudged")));

    QTest::mouseClick(align.OkButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([] { return CDlgDwgCmpAlign::Current() == nullptr; }));
    const CSbvDwgCmpPtrArray stored = Stored();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]->NewFile, loose);
    EXPECT_EQ(stored[0]->AlignX, x - 16);
}
