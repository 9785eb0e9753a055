// Marking a sheet up in the running program with the annotation tool bar: a text, a line, a
// rectangle and a cloud drawn with the mouse; the rectangle's colour (from the colour dialog),
// thickness, layer and transparency changed from the bar's controls and seen on the drawing;
// Ctrl+Z taking the last change back; the annotations coming back with their properties after
// the program starts again. Also a drawing link given its destination in its hint, and the
// takeoff bar's buttons all in view at 1600 pixels.
#include "data/DBaseCtr.h"
#include "model/drawing/SorbelDwg.h"
#include "drawing/window/WndDwg.h"
#include "editing/tools/DlgDoxDesc.h"
#include "editing/tools/DlgHintHLnk.h"
#include "editing/tools/ToolBars.h"
#include "foundation/Layer.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "model/doxels/SbvDoxAno.h"
#include "platform/testing/TestEnv.h"
#include "shell/CmdMgr.h"
#include "shell/CmdMgrBar.h"
#include "shell/MainFrame.h"
#include "shell/ShellIds.h"
#include "shell/SorbelDoc.h"
#include "shell/dwgwnd/ShellDwgWnd.h"
#include "shell/tests/ShellEnv.h"
#include "standards/SbvStdsDBMgr.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QLabel>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {

class ProgramAnnotateTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_proj = AddOpeningProject(QStringLiteral("Harbour"), QStringLiteral("Ground Floor"), &m_dwg);
        // The office keeps a standard layer for review marks.
        ASSERT_TRUE(InitCTreeSession());
        CRLayer layer;
        layer.Desc = QStringLiteral("Review marks");
        ASSERT_TRUE(CSbvStdsDBMgr::Get().AddLayer(layer));
        EndCTreeSession();
    }
    void Start()
    {
        ASSERT_TRUE(StartProgram());
        Frame()->showNormal();
        Frame()->resize(1600, 950);
        Frame()->activateWindow();
        ASSERT_TRUE(WaitFor([] { return Dwg() != nullptr; }, 10000));
        ScaleOpenDwg(4.0, QStringLiteral("2000;0;0"));
        Idle();
    }
    CMainFrame* Frame() const { return m_app->GetFrame(); }
    static CSorbelDwg* Dwg()
    {
        const CSorbelDoc* doc = GetSorbelDoc();
        return doc ? doc->GetDwg() : nullptr;
    }
    void Idle()
    {
        Frame()->OnIdleUpdate();
        WaitFor([] { return false; }, 150);
    }
    static QToolBar* Bar(int id) { return CSbvCmdMgr::Get()->GetBar(id); }
    // The bar's button of the command.
    static QToolButton* Button(int bar, UINT id)
    {
        QToolBar* toolBar = Bar(bar);
        for (QAction* action : toolBar ? toolBar->actions() : QList<QAction*>{}) {
            if (action->data().toUInt() == id)
                return qobject_cast<QToolButton*>(toolBar->widgetForAction(action));
        }
        return nullptr;
    }
    void ClickButton(int bar, UINT id)
    {
        Idle();
        QToolButton* button = Button(bar, id);
        ASSERT_NE(button, nullptr) << id;
        ASSERT_TRUE(button->isEnabled()) << id;
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
    }
    // The colour dialog, once it shows, takes the colour.
    static void AnswerColour(QColor colour)
    {
        vrnotest::WhenModalShows([colour](QWidget* w) {
            auto* dlg = qobject_cast<QColorDialog*>(w);
            ASSERT_NE(dlg, nullptr) << w->metaObject()->className();
            dlg->setCurrentColor(colour);
            dlg->accept();
        });
    }
    static CDlgHintHLnk* VisibleHint()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* found = dynamic_cast<CDlgHintHLnk*>(w); found && found->isVisible())
                return found;
        return nullptr;
    }
    // The link tool from the annotation bar and a click: the link's hint, none when it did not
    // show.
    CDlgHintHLnk* PlaceLink(QPoint at)
    {
        Frame()->OnCommand(RCmd::AnoBar);
        Idle();
        QToolButton* link = Button(CSbvCmdMgrBar::BarAno, 32816);
        if (!link || !link->isEnabled())
            return nullptr;
        QTest::mouseClick(link, Qt::LeftButton);
        ClickPoints(View(), {at});
        WaitFor([] { return VisibleHint() != nullptr; });
        return VisibleHint();
    }
    // The stored annotations of the drawing, in the order drawn.
    static std::vector<const CSbvDoxAno*> Annotations()
    {
        std::vector<const CSbvDoxAno*> found;
        for (const auto& dox : Dwg()->GetDoxs()) {
            if (auto* ano = dynamic_cast<const CSbvDoxAno*>(dox.get()); ano && !ano->GetOwnID().isEmpty())
                found.push_back(ano);
        }
        return found;
    }
    static const CSbvDoxAno* OfType(const QString& type)
    {
        for (const CSbvDoxAno* ano : Annotations())
            if (ano->GetTypeName() == type)
                return ano;
        return nullptr;
    }
    // Pixels of the drawing window in the area that are green or yellow (the colours chosen
    // below, seen through the annotation's transparency), or dark grey to black.
    enum RInk { Green, Yellow, Dark };
    static int Pixels(const QRect& area, RInk ink)
    {
        const QImage shot = View()->grab().toImage();
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                const bool green = c.green() > c.red() + 60 && c.green() > c.blue() + 60;
                const bool yellow = c.red() > 200 && c.green() > 200 && c.blue() < 200;
                const bool dark = !green && c.red() + c.green() + c.blue() < 450;
                count += (ink == Green ? green : ink == Yellow ? yellow : dark) ? 1 : 0;
            }
        }
        return count;
    }

    QString m_proj, m_dwg;
};

}  // namespace

TEST_F(ProgramAnnotateTest, AnnotationsAreDrawnChangedFromTheBarUndoneAndStored)
{
    Start();
    // View > Annotation Toolbar, with the mouse.
    QMenuBar* menus = Frame()->menuBar();
    QAction* viewMenu = nullptr;
    for (QAction* top : menus->actions())
        if (top->text() == QStringLiteral("&View"))
            viewMenu = top;
    ASSERT_NE(viewMenu, nullptr);
    QTest::mouseClick(menus, Qt::LeftButton, {}, menus->actionGeometry(viewMenu).center());
    QMenu* view = viewMenu->menu();
    ASSERT_TRUE(WaitFor([view] { return view->isVisible(); }));
    QAction* anoBarItem = nullptr;
    for (QAction* item : view->actions())
        if (item->data().toUInt() == RCmd::AnoBar)
            anoBarItem = item;
    ASSERT_NE(anoBarItem, nullptr);
    QTest::mouseClick(view, Qt::LeftButton, {}, view->actionGeometry(anoBarItem).center());
    ASSERT_TRUE(WaitFor([] { return Bar(CSbvCmdMgrBar::BarAno)->isVisible(); }));
    auto* anoBar = dynamic_cast<CRToolBarAno*>(Bar(CSbvCmdMgrBar::BarAno));
    ASSERT_NE(anoBar, nullptr);

    // A text: its tool, a click, the text typed in the description dialog and Enter.
    vrnotest::WhenModalShows([](QWidget* w) {
        auto* dlg = dynamic_cast<CDlgDoxDesc*>(w);
        ASSERT_NE(dlg, nullptr) << w->metaObject()->className();
        QTest::keyClicks(dlg->GetEdit(), QStringLiteral("Loading dock"));
        QTest::keyClick(dlg->GetEdit(), Qt::Key_Return);
    });
    ClickButton(CSbvCmdMgrBar::BarAno, 32812);
    ClickPoints(View(), {{120, 60}});
    ASSERT_TRUE(WaitFor([] { return Annotations().size() == 1; })) << qPrintable(m_boxes->Texts().join(u'|'));
    EXPECT_EQ(Annotations()[0]->GetDesc(), QStringLiteral("Loading dock"));

    // A line of two points and a cloud of four, each finished with Enter; a rectangle ends
    // at its second corner.
    ClickButton(CSbvCmdMgrBar::BarAno, 32813);
    ClickPoints(View(), {{100, 320}, {340, 320}});
    QTest::keyClick(View(), Qt::Key_Return);
    ClickButton(CSbvCmdMgrBar::BarAno, 32814);
    ClickPoints(View(), {{420, 100}, {640, 260}});
    ASSERT_TRUE(WaitFor([] { return Annotations().size() == 3; })) << qPrintable(m_boxes->Texts().join(u'|'));
    ClickButton(CSbvCmdMgrBar::BarAno, 32838);
    ClickPoints(View(), {{760, 100}, {980, 100}, {980, 300}, {760, 300}});
    QTest::keyClick(View(), Qt::Key_Return);
    ASSERT_TRUE(WaitFor([] { return Annotations().size() == 4; })) << qPrintable(m_boxes->Texts().join(u'|'));
    for (const char* type : {"AnoText", "AnoLine", "AnoRect", "AnoCloud"})
        EXPECT_NE(OfType(QString::fromLatin1(type)), nullptr) << type;

    // The rectangle selected with a click inside it; the bar shows its values.
    ClickPoints(View(), {{530, 180}});
    auto selected = [] {
        const CSorbelDwg* dwg = Dwg();
        const auto* ano = dynamic_cast<const CSbvDoxAno*>(dwg->GetEditDox());
        return ano && ano->GetTypeName() == QStringLiteral("AnoRect");
    };
    ASSERT_TRUE(WaitFor(selected));
    Idle();
    QComboBox* thickness = anoBar->GetThkCombo();
    EXPECT_EQ(thickness->currentText(), QStringLiteral("1"));
    ASSERT_TRUE(WaitFor([thickness] { return thickness->isEnabled(); }));

    // The top edge of the rectangle in the window.
    const QRect edge(440, 94, 180, 12);
    EXPECT_GT(Pixels(edge, Dark), 100);
    EXPECT_EQ(Pixels(edge, Green), 0);

    // Text/line colour: green, picked in the colour dialog.
    AnswerColour(QColor(0, 160, 0));
    QTest::mouseClick(qobject_cast<QToolButton*>(anoBar->widgetForAction(anoBar->GetColorAction(true))), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([] { return OfType(QStringLiteral("AnoRect"))->GetAnoVals().LineColor == RGB(0, 160, 0); }));
    WaitFor([] { return false; }, 200);
    const int thin = Pixels(edge, Green);
    EXPECT_GT(thin, 100);
    EXPECT_LT(Pixels(edge, Dark), 20);
    EXPECT_EQ(anoBar->GetTextColorIcon().GetColor(), RGB(0, 160, 0));

    // Thickness 6, chosen with a key in the thickness box: the edge grows.
    QTest::keyClick(thickness, Qt::Key_6);
    ASSERT_TRUE(WaitFor([] { return OfType(QStringLiteral("AnoRect"))->GetAnoVals().LineThk == 6; }));
    WaitFor([] { return false; }, 200);
    const int thick = Pixels(edge, Green);
    EXPECT_GT(thick, thin * 3);

    // The layer of review marks, from the layer box.
    QComboBox* layers = anoBar->GetLayerCombo();
    const int review = layers->findText(QStringLiteral("Review marks"));
    ASSERT_GE(review, 1);
    const QString reviewId = layers->itemData(review).toString();
    ASSERT_FALSE(reviewId.isEmpty());
    EXPECT_EQ(layers->itemText(0), QStringLiteral(" <none>"));
    QTest::keyClick(layers, Qt::Key_R);
    ASSERT_TRUE(WaitFor([&] { return OfType(QStringLiteral("AnoRect"))->GetLayerID() == reviewId; }));

    // Background colour: yellow, seen through the rectangle's transparency.
    const QRect inside(470, 140, 120, 80);
    EXPECT_EQ(Pixels(inside, Yellow), 0);
    AnswerColour(QColor(255, 230, 0));
    QTest::mouseClick(qobject_cast<QToolButton*>(anoBar->widgetForAction(anoBar->GetColorAction(false))), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([] { return OfType(QStringLiteral("AnoRect"))->GetAnoVals().BkColor == RGB(255, 230, 0); }));
    WaitFor([] { return false; }, 200);
    const int filled = Pixels(inside, Yellow);
    EXPECT_GT(filled, inside.width() * inside.height() * 9 / 10);

    // Transparency to nearly nothing with the slider: the fill all but goes.
    const int alpha = OfType(QStringLiteral("AnoRect"))->GetAnoVals().Trans;
    QSlider* slider = anoBar->GetTransSlider();
    EXPECT_EQ(slider->value(), alpha);
    QTest::keyClick(slider, Qt::Key_Home);
    ASSERT_TRUE(WaitFor([] { return OfType(QStringLiteral("AnoRect"))->GetAnoVals().Trans == 1; }));
    WaitFor([] { return false; }, 200);
    EXPECT_LT(Pixels(inside, Yellow), filled / 10);
    EXPECT_TRUE(SaveScreenshot(Frame()->grab().toImage(), QStringLiteral("annotate-faded")));

    // Ctrl+Z in the main window: the transparency comes back, and the fill with it.
    Frame()->activateWindow();
    QApplication::setActiveWindow(Frame());
    Idle();
    QTest::keyClick(Frame(), Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(WaitFor([&] { return OfType(QStringLiteral("AnoRect"))->GetAnoVals().Trans == alpha; }));
    WaitFor([] { return false; }, 200);
    EXPECT_EQ(Pixels(inside, Yellow), filled);
    EXPECT_EQ(slider->value(), alpha);
    const RAnoVals kept = OfType(QStringLiteral("AnoRect"))->GetAnoVals();
    EXPECT_EQ(kept.LineColor, RGB(0, 160, 0));
    EXPECT_EQ(kept.LineThk, 6);
    EXPECT_TRUE(SaveScreenshot(Frame()->grab().toImage(), QStringLiteral("annotate-bar")));

    // Stored: the program started again shows the four with the rectangle's properties.
    EndProgram();
    Start();
    ASSERT_TRUE(WaitFor([] { return Annotations().size() == 4; }));
    const CSbvDoxAno* rect = OfType(QStringLiteral("AnoRect"));
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->GetAnoVals(), kept);
    EXPECT_EQ(rect->GetLayerID(), reviewId);
    EXPECT_EQ(OfType(QStringLiteral("AnoText"))->GetDesc(), QStringLiteral("Loading dock"));
    EXPECT_EQ(OfType(QStringLiteral("AnoCloud"))->GetPointCount(), 4);
    EXPECT_GT(Pixels(edge, Green), thick / 2);
    EXPECT_EQ(Pixels(inside, Yellow), filled);
}

TEST_F(ProgramAnnotateTest, ADrawingLinkGetsItsDestinationInItsHint)
{
    Start();
    CDlgHintHLnk* hint = PlaceLink({300, 200});
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(SaveScreenshot(hint->grab().toImage(), QStringLiteral("annotate-link-hint")));
    // The same drawing and view: asked first, Yes.
    m_boxes->QueueAnswer(IDYES);
    QTest::mouseClick(hint->GetSetButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([] { return OfType(QStringLiteral("AnoHLnk")) != nullptr; })) << qPrintable(m_boxes->Texts().join(u'|'));
    EXPECT_TRUE(m_boxes->Texts().contains(QStringLiteral("Are you sure you want to link from and to the same drawing and view")));
    const auto* link = static_cast<const CSbvDoxAnoHLnk*>(OfType(QStringLiteral("AnoHLnk")));
    EXPECT_EQ(link->DstDocID, m_dwg);
    EXPECT_EQ(link->GetDesc(), QStringLiteral("Ground Floor"));
    EXPECT_FALSE(hint->isVisible());
    WaitFor([] { return false; }, 200);
    EXPECT_TRUE(SaveScreenshot(Frame()->grab().toImage(), QStringLiteral("annotate-link")));
}

TEST_F(ProgramAnnotateTest, ALinkBackIsPlacedWhereTheUserClicksOnTheTarget)
{
    Start();
    CDlgHintHLnk* hint = PlaceLink({300, 200});
    ASSERT_NE(hint, nullptr);
    // While the hint waits, no other annotation starts.
    Idle();
    EXPECT_FALSE(Frame()->UpdateCmdUI(32814).IsEnabled());
    QTest::mouseClick(hint->GetLinkBackBox(), Qt::LeftButton, {}, QPoint(8, hint->GetLinkBackBox()->height() / 2));
    ASSERT_TRUE(hint->GetLinkBackBox()->isChecked());
    m_boxes->QueueAnswer(IDYES);
    QTest::mouseClick(hint->GetSetButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([] { return Annotations().size() == 1; })) << qPrintable(m_boxes->Texts().join(u'|'));
    EXPECT_EQ(hint->GetText()->text(),
              QStringLiteral("Click on the point where the link back to the original drawing should go."));
    EXPECT_FALSE(hint->GetSetButton()->isVisible());
    // The point of the link back, clicked on the target (here the same drawing).
    ClickPoints(View(), {{700, 450}});
    ASSERT_TRUE(WaitFor([] { return Annotations().size() == 2; })) << qPrintable(m_boxes->Texts().join(u'|'));
    EXPECT_FALSE(hint->isVisible());
    const auto* there = static_cast<const CSbvDoxAnoHLnk*>(Annotations()[0]);
    const auto* back = static_cast<const CSbvDoxAnoHLnk*>(Annotations()[1]);
    EXPECT_NE(there->GetOwnID(), back->GetOwnID());
    EXPECT_EQ(back->DstDocID, m_dwg);
    POINT a{};
    POINT b{};
    ASSERT_TRUE(there->GetPoint(0, a));
    ASSERT_TRUE(back->GetPoint(0, b));
    EXPECT_GT(b.x, a.x);
    EXPECT_GT(b.y, a.y);
    // The tool is gone: the editor's tool takes clicks again.
    Idle();
    EXPECT_TRUE(Frame()->UpdateCmdUI(32814).IsEnabled());
}

TEST_F(ProgramAnnotateTest, ACtrlClickOnTheRectangleButtonDrawsOneRectangleAfterTheOther)
{
    Start();
    Frame()->OnCommand(RCmd::AnoBar);
    ASSERT_TRUE(WaitFor([] { return Bar(CSbvCmdMgrBar::BarAno)->isVisible(); }));
    Idle();
    QToolButton* rect = Button(CSbvCmdMgrBar::BarAno, 32814);
    ASSERT_NE(rect, nullptr);
    QTest::mouseClick(rect, Qt::LeftButton, Qt::ControlModifier);
    ClickPoints(View(), {{100, 100}, {200, 180}});
    ASSERT_TRUE(WaitFor([] { return Annotations().size() == 1; }));
    // The next one starts at once, without the button.
    ASSERT_TRUE(WaitFor([this] { return Frame()->UpdateCmdUI(32814).GetCheck() != 0; }));
    ClickPoints(View(), {{300, 100}, {400, 180}});
    ASSERT_TRUE(WaitFor([] { return Annotations().size() == 2; }));
    EXPECT_TRUE(WaitFor([this] { return Frame()->UpdateCmdUI(32814).GetCheck() != 0; }));
    // Select ends the run; a plain click on the button draws one rectangle.
    Idle();
    QTest::mouseClick(Button(CSbvCmdMgrBar::BarTko, 32811), Qt::LeftButton);
    Idle();
    QTest::mouseClick(rect, Qt::LeftButton);
    ClickPoints(View(), {{500, 100}, {600, 180}});
    ASSERT_TRUE(WaitFor([] { return Annotations().size() == 3; }));
    WaitFor([] { return false; }, 200);
    EXPECT_EQ(Frame()->UpdateCmdUI(32814).GetCheck(), 0);
}

TEST_F(ProgramAnnotateTest, TheTakeoffBarShowsEveryButtonAtSixteenHundredPixels)
{
    Start();
    Frame()->OnCommand(RCmd::AnoBar);
    Idle();
    for (int id : {CSbvCmdMgrBar::BarTko, CSbvCmdMgrBar::BarAno}) {
        QToolBar* bar = Bar(id);
        ASSERT_NE(bar, nullptr);
        ASSERT_TRUE(bar->isVisible());
        // The overflow button shows only when something did not fit.
        for (QToolButton* ext : bar->findChildren<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
            EXPECT_FALSE(ext->isVisible()) << qPrintable(bar->windowTitle());
        for (QAction* action : bar->actions()) {
            if (QWidget* w = bar->widgetForAction(action); w && !action->isSeparator())
                EXPECT_TRUE(w->isVisible()) << qPrintable(bar->windowTitle()) << " " << qPrintable(action->text());
        }
    }
    // The snapping switch is among them and turns snapping on.
    QToolButton* snap = Button(CSbvCmdMgrBar::BarTko, 32896);
    ASSERT_NE(snap, nullptr);
    ASSERT_TRUE(snap->isEnabled());
    EXPECT_EQ(Frame()->UpdateCmdUI(32896).GetCheck(), 0);
    QTest::mouseClick(snap, Qt::LeftButton);
    EXPECT_TRUE(WaitFor([this] { return Frame()->UpdateCmdUI(32896).GetCheck() != 0; }));
    EXPECT_TRUE(SaveScreenshot(Frame()->grab().toImage(), QStringLiteral("annotate-bars-1600")));
    // The buttons at twice their size, to look at their pictures.
    for (const auto& [id, name] : {std::pair{int(CSbvCmdMgrBar::BarTko), "annotate-tko-buttons"},
                                   std::pair{int(CSbvCmdMgrBar::BarAno), "annotate-ano-buttons"}}) {
        const QImage buttons = Bar(id)->grab().toImage().copy(0, 0, 700, Bar(id)->height());
        EXPECT_TRUE(SaveScreenshot(buttons.scaled(buttons.size() * 2), QString::fromLatin1(name)));
    }
}
