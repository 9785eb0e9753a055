// The heading panel: a bare "Control Panel" title bar that no configuration loads and no
// panel menu offers, shown only where the program adds it itself.
#include "CPnlTestEnv.h"

#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "guikit/GuiMenuItem.h"
#include "panels/bar/CPnlKinds.h"
#include "panels/bar/GuiCPnlRotate.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

class CPnlHdgTest : public CPnlTest {};

// Follows the chain of sibling items from the first one. Submenus are not entered, and a null item
// gives an empty list.
QStringList MenuTexts(const CRGuiMenuItem* item)
{
    QStringList texts;
    for (; item; item = item->m_pNext.get())
        texts << item->m_strText;
    return texts;
}

}  // namespace

TEST_F(CPnlHdgTest, AConfigurationNamingTheHeadingLoadsTheOtherPanelsOnly)
{
    // The setting is a list separated by semicolons. Its three entries leave a single Trace panel:
    // the heading is left out without an error and without stopping the rest from loading.
    GetAppPrefs()->WriteStr(FormatPrefName(RPref::CtrlPnlN_Cnfg, 0), QStringLiteral("3;7;3"));
    CRBarCPnl& bar = MakeBar(0);
    EXPECT_EQ(Kinds(bar.GetSet()), std::vector<int>{RCPnlKind::Trace});
    EXPECT_EQ(bar.GetSet().GetPanel(RCPnlKind::Heading), nullptr);
}

TEST_F(CPnlHdgTest, NoPanelMenuOffersTheHeading)
{
    GetAppPrefs()->WriteStr(FormatPrefName(RPref::CtrlPnlN_Cnfg, 0), QStringLiteral("7"));
    CRBarCPnl& bar = MakeBar(0);
    std::unique_ptr<CRGuiMenuItem> head;
    bar.GetSet().AppendKindItems(head, 0, 1000);
    const QStringList texts = MenuTexts(head.get());
    EXPECT_FALSE(texts.contains(QStringLiteral("Control Panel"))) << qPrintable(texts.join(u'|'));
    // Checks that a known panel is offered, so the missing heading cannot be explained by an empty
    // menu.
    EXPECT_TRUE(texts.contains(QString::fromLatin1(FindCPnlKind(RCPnlKind::Trace)->title))) << qPrintable(texts.join(u'|'));
}

TEST_F(CPnlHdgTest, AddedByTheProgramItIsATitleBarThatNeitherFoldsNorResizes)
{
    GetAppPrefs()->WriteStr(FormatPrefName(RPref::CtrlPnlN_Cnfg, 0), QStringLiteral("7"));
    CRBarCPnl& bar = MakeBar(0);
    // Adding the panel directly works where the configuration and the menu refuse it. Position -1
    // puts it at the front here, as the check on the first kind below confirms.
    bar.GetSet().AddPanel(-1, RCPnlKind::Heading);
    Pump();
    auto* heading = bar.GetSet().GetPanelAs<CRGuiCPnlHdg>(RCPnlKind::Heading);
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->GetTitle(), QStringLiteral("Control Panel"));
    EXPECT_FALSE(heading->CanMinimize());
    EXPECT_FALSE(heading->IsResizable());
    EXPECT_EQ(Kinds(bar.GetSet()).front(), RCPnlKind::Heading);
    const QImage shot = bar.grab().toImage();
    EXPECT_TRUE(shot.save(QStringLiteral("/tmp/vrno-cpnl-heading.png")));
}
