// The ribbon variant's annotation values and displays: colours, thickness, layer and
// transparency as the ribbon keeps them and as its controls change them, and the commands the
// controls post.
#include "data/DBaseCtr.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui/RibbonNode.h"
#include "platform/ui/RibbonWidgets.h"
#include "shell/CmdMgrRibbon.h"
#include "shell/MainFrame.h"
#include "shell/SbvRibbonBar.h"
#include "shell/SbvRibbonLayout.h"
#include "shell/tests/ShellEnv.h"
#include "standards/SbvStdsDBMgr.h"

#include <QAbstractItemView>
#include <QColorDialog>
#include <QLabel>
#include <QSlider>
#include <QTest>

namespace {

class RibbonValuesTest : public ShellTest {
protected:
    void TearDown() override
    {
        m_frame.reset();
        CSbvCmdMgr::Delete();
        ShellTest::TearDown();
    }
    // The ribbon variant's frame over the standard layers "Walls" and "Ceilings"; the ribbon
    // posts into m_posted.
    void Create()
    {
        MakeDatabases();
        AddStdLayers({QStringLiteral("Walls"), QStringLiteral("Ceilings")});
        // The frame reads them as the program's start does.
        ASSERT_TRUE(InitCTreeSession());
        ASSERT_TRUE(CSbvStdsDBMgr::Get().Open());
        GetAppPrefs()->WriteInt(RPref::Look_RibbonBar, 1);
        FreeAppPrefs();
        m_frame = std::make_unique<CMainFrame>(&m_recorder);
        ASSERT_TRUE(m_frame->Create());
        // Wide enough that no group folds: folded controls take their state when they show.
        m_frame->resize(1600, 950);
        m_frame->show();
        ASSERT_NE(Ribbon(), nullptr);
        Ribbon()->SetPoster([this](UINT id) { m_posted.push_back(id); });
        // Every control usable, as with an annotation selected.
        Ribbon()->SetStateFn([](UINT) { return RRibbonCmdState{true, 0}; });
        Ribbon()->SetCurrentPage(3);
        Ribbon()->UpdateCmdStates();
    }
    static CSbvCmdMgrRibbon* Mgr() { return dynamic_cast<CSbvCmdMgrRibbon*>(CSbvCmdMgr::Get()); }
    static CSbvRibbonBar* Ribbon() { return Mgr()->GetRibbon(); }
    // Opens the list and clicks its row with that text.
    static void Choose(RRibbonList& list, const QString& text)
    {
        list.showPopup();
        const int row = list.findText(text);
        ASSERT_GE(row, 0) << qPrintable(text);
        QAbstractItemView* rows = list.view();
        const QModelIndex index = rows->model()->index(row, 0);
        rows->scrollTo(index);
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualRect(index).center());
        QCoreApplication::processEvents();
    }

    RCmdRecorder m_recorder;
    std::unique_ptr<CMainFrame> m_frame;
    std::vector<UINT> m_posted;
};

TEST_F(RibbonValuesTest, ColoursStartBlackOnWhiteAndOnlyAChangeCounts)
{
    Create();
    CSbvCmdMgrRibbon* mgr = Mgr();
    EXPECT_EQ(mgr->GetAnoColor(nullptr, 1), RGB(0, 0, 0));
    EXPECT_EQ(mgr->GetAnoColor(nullptr, 0), RGB(255, 255, 255));
    EXPECT_EQ(mgr->GetRibbonColorIcon(1).GetColor(), RGB(0, 0, 0));
    EXPECT_EQ(mgr->GetRibbonColorIcon(0).GetColor(), RGB(255, 255, 255));
    auto* text = dynamic_cast<RRibbonColorButton*>(Ribbon()->FindButton(RRibbonId::TextColor));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetShownColor(), RGB(0, 0, 0));

    // Without a tool bar the colour icons are the ribbon's business.
    EXPECT_EQ(mgr->SetColorIcon(nullptr, 1, RGB(255, 0, 0)), 1);
    EXPECT_EQ(mgr->GetAnoColor(nullptr, 1), RGB(0, 0, 0));
    EXPECT_EQ(mgr->SetAnoColor(nullptr, 1, RGB(0, 0, 0)), 0);
    EXPECT_EQ(mgr->SetAnoColor(nullptr, 1, RGB(255, 0, 0)), 1);
    EXPECT_EQ(mgr->GetAnoColor(nullptr, 1), RGB(255, 0, 0));
    EXPECT_EQ(text->GetShownColor(), RGB(255, 0, 0));
    EXPECT_EQ(mgr->GetRibbonColorIcon(1).GetColor(), RGB(255, 0, 0));
    EXPECT_EQ(mgr->GetAnoColor(nullptr, 0), RGB(255, 255, 255));
    EXPECT_TRUE(m_posted.empty());
}

TEST_F(RibbonValuesTest, AColourChosenInTheRibbonIsKeptAndPosted)
{
    Create();
    CSbvCmdMgrRibbon* mgr = Mgr();
    // From the palette.
    Ribbon()->OnColorChosen(RRibbonId::BkColor, RGB(0, 128, 0));
    EXPECT_EQ(mgr->GetAnoColor(nullptr, 0), RGB(0, 128, 0));
    EXPECT_EQ(m_posted, std::vector<UINT>{RRibbonId::BkColor});
    // A custom colour through the colour dialog, which starts from the kept colour.
    QColor started;
    vrnotest::WhenModalShows([&started](QWidget* w) {
        auto* dialog = qobject_cast<QColorDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        started = dialog->currentColor();
        dialog->setCurrentColor(QColor(10, 20, 30));
        dialog->accept();
    });
    Ribbon()->OnCustomColor(RRibbonId::BkColor);
    EXPECT_EQ(started, QColor(0, 128, 0));
    EXPECT_EQ(mgr->GetAnoColor(nullptr, 0), RGB(10, 20, 30));
    EXPECT_EQ(m_posted, (std::vector<UINT>{RRibbonId::BkColor, RRibbonId::BkColor}));
    // Cancelled: nothing changes, nothing is posted.
    vrnotest::WhenModalShows([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    Ribbon()->OnCustomColor(RRibbonId::TextColor);
    EXPECT_EQ(mgr->GetAnoColor(nullptr, 1), RGB(0, 0, 0));
    EXPECT_EQ(m_posted.size(), 2u);
}

TEST_F(RibbonValuesTest, ShownPropertiesSetTheSliderThicknessAndLayer)
{
    Create();
    CSbvCmdMgrRibbon* mgr = Mgr();
    const QString layerId = mgr->GetLayers().front()->ID;
    mgr->ShowAnoProps(RGB(1, 2, 3), RGB(4, 5, 6), 128, layerId, QStringLiteral("7"));
    const RBarSliderButton* slider = Ribbon()->FindSlider(RRibbonId::Transparency);
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->GetPos(), 127);
    EXPECT_EQ(mgr->GetAnoTransparency(nullptr), 128);
    EXPECT_EQ(mgr->GetAnoLineThickness(nullptr), 7);
    EXPECT_EQ(mgr->GetAnoLayer(nullptr), layerId);
    EXPECT_EQ(mgr->GetAnoColor(nullptr, 1), RGB(1, 2, 3));
    EXPECT_EQ(mgr->GetAnoColor(nullptr, 0), RGB(4, 5, 6));
    EXPECT_EQ(mgr->GetRibbonColorIcon(0).GetColor(), RGB(4, 5, 6));
    auto* layer = dynamic_cast<RRibbonList*>(Ribbon()->FindButton(RRibbonId::Layer));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->currentText(), mgr->GetLayers().front()->Desc);
    auto* thickness = dynamic_cast<RRibbonList*>(Ribbon()->FindButton(RRibbonId::Thickness));
    ASSERT_NE(thickness, nullptr);
    EXPECT_EQ(thickness->currentText(), QStringLiteral("7"));

    // None shown: no thickness counts as 1, transparency 0 puts the slider at its start.
    mgr->ShowAnoProps(0, RGB(255, 255, 255), 0, {}, {});
    EXPECT_EQ(slider->GetPos(), 0);
    EXPECT_EQ(mgr->GetAnoTransparency(nullptr), 1);
    EXPECT_EQ(mgr->GetAnoLineThickness(nullptr), 1);
    EXPECT_EQ(mgr->GetAnoLayer(nullptr), QString());
    EXPECT_TRUE(layer->currentText().isEmpty());
    EXPECT_TRUE(m_posted.empty());
}

TEST_F(RibbonValuesTest, ListsOfferTheirEntriesAndAChoiceIsPostedWithTheFocusBack)
{
    Create();
    CSbvCmdMgrRibbon* mgr = Mgr();
    auto* thickness = dynamic_cast<RRibbonList*>(Ribbon()->FindButton(RRibbonId::Thickness));
    ASSERT_NE(thickness, nullptr);
    ASSERT_TRUE(thickness->isEnabled());
    mgr->ShowAnoProps(0, RGB(255, 255, 255), 128, {}, QStringLiteral("3"));
    thickness->showPopup();
    ASSERT_EQ(thickness->count(), 30);
    EXPECT_EQ(thickness->itemText(0), QStringLiteral("1"));
    EXPECT_EQ(thickness->itemText(29), QStringLiteral("30"));
    EXPECT_EQ(thickness->currentText(), QStringLiteral("3"));
    thickness->hidePopup();
    m_posted.clear();
    Choose(*thickness, QStringLiteral("12"));
    EXPECT_EQ(mgr->GetAnoLineThickness(nullptr), 12);
    // The choice, then the list's closing, each hand the focus back to the drawing window.
    EXPECT_EQ(m_posted, (std::vector<UINT>{RRibbonId::BarFocus, RRibbonId::Thickness}));

    // The layers sorted after " <none>"; each entry stands for its layer.
    auto* layer = dynamic_cast<RRibbonList*>(Ribbon()->FindButton(RRibbonId::Layer));
    ASSERT_NE(layer, nullptr);
    layer->showPopup();
    ASSERT_EQ(layer->count(), 3);
    EXPECT_EQ(layer->itemText(0), QStringLiteral(" <none>"));
    EXPECT_EQ(layer->itemText(1), QStringLiteral("Ceilings"));
    EXPECT_EQ(layer->itemText(2), QStringLiteral("Walls"));
    layer->hidePopup();
    m_posted.clear();
    Choose(*layer, QStringLiteral("Walls"));
    EXPECT_EQ(mgr->FindLayerDesc(mgr->GetAnoLayer(nullptr)), QStringLiteral("Walls"));
    EXPECT_EQ(m_posted, (std::vector<UINT>{RRibbonId::BarFocus, RRibbonId::Layer}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return layer->currentText() == QStringLiteral("Walls"); }));
    Choose(*layer, QStringLiteral(" <none>"));
    EXPECT_EQ(mgr->GetAnoLayer(nullptr), QString());

    // The slider moved by a key posts its command; the transparency is its position plus 1.
    auto* slider = qobject_cast<QSlider*>(Ribbon()->FindButton(RRibbonId::Transparency));
    ASSERT_NE(slider, nullptr);
    ASSERT_TRUE(slider->isEnabled());
    m_posted.clear();
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Right);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !m_posted.empty(); }));
    EXPECT_EQ(m_posted, std::vector<UINT>{RRibbonId::Transparency});
    // It stood at 127 for the transparency 128 shown.
    EXPECT_EQ(slider->value(), 128);
    EXPECT_EQ(mgr->GetAnoTransparency(nullptr), 129);

    // Typed thickness becomes the thickness; typed layers are not taken.
    Ribbon()->OnFieldEntered(RRibbonId::Thickness, QStringLiteral(" 9 "));
    EXPECT_EQ(mgr->GetAnoLineThickness(nullptr), 9);
    Ribbon()->OnFieldEntered(RRibbonId::Layer, QStringLiteral("Walls"));
    EXPECT_EQ(mgr->GetAnoLayer(nullptr), QString());
}

TEST_F(RibbonValuesTest, ScaleAndPageDisplaysShowTheManagersTexts)
{
    Create();
    CSbvCmdMgrRibbon* mgr = Mgr();
    mgr->SetScaleText(QStringLiteral("1/4 Inch = 1 Foot"), QStringLiteral("Page 3"));
    auto* scale = dynamic_cast<QLabel*>(Ribbon()->FindButton(RRibbonId::ScaleDisplay));
    auto* scope = dynamic_cast<QLabel*>(Ribbon()->FindButton(RRibbonId::ScopeDisplay));
    ASSERT_NE(scale, nullptr);
    ASSERT_NE(scope, nullptr);
    EXPECT_EQ(scale->text(), QStringLiteral("1/4 Inch = 1 Foot"));
    EXPECT_EQ(scope->text(), QStringLiteral("Page 3"));

    // No drawing: the page field is empty, disabled, and typing is ignored.
    mgr->SetPageInfo(-1, 0);
    EXPECT_TRUE(Ribbon()->GetFieldText(RRibbonId::PageField).isEmpty());
    EXPECT_TRUE(Ribbon()->GetFieldEditText(RRibbonId::PageField).isEmpty());
    EXPECT_FALSE(m_frame->UpdateCmdUI(RRibbonId::PageField).IsEnabled());
    Ribbon()->OnPageTyped(QStringLiteral("2"));
    EXPECT_EQ(Ribbon()->GetDwgPage(), -1);
    mgr->SetPageInfo(1, 5);
    EXPECT_EQ(Ribbon()->GetFieldText(RRibbonId::PageField), QStringLiteral("Page 2 of 5"));
    EXPECT_EQ(Ribbon()->GetFieldEditText(RRibbonId::PageField), QStringLiteral("2"));
    EXPECT_TRUE(m_frame->UpdateCmdUI(RRibbonId::PageField).IsEnabled());
    mgr->SetPageInfo(0, 1);
    EXPECT_FALSE(m_frame->UpdateCmdUI(RRibbonId::PageField).IsEnabled());
}

}  // namespace
