// The project tool bar: its buttons in order for both image sizes, its windows' sizes by screen
// resolution, and a bar whose window cannot be made.
#include "projects/widgets/ToolBarProj.h"

#include <QAction>
#include <QLabel>
#include <QMainWindow>

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// Records what the bar asks for; a window id in failWnd is refused.
class RRecordingSite : public RToolBarProjSite {
public:
    // The id is stored as the action's data, where EntryIds looks for it; the bar stores its
    // window ids the same way.
    QAction* GetCmdAction(UINT id, const QString& name, const QString& tip) override
    {
        auto* action = new QAction(name, &owner);
        action->setData(id);
        action->setToolTip(tip);
        return action;
    }
    QWidget* CreateBarWnd(int id, QWidget* bar) override
    {
        // Noted before the refusal, so a refused window still counts as asked for.
        made.push_back(id);
        if (id == failWnd)
            return nullptr;
        auto* wnd = new QLabel(bar);
        wnd->setObjectName(QString::number(id));
        return wnd;
    }

    // Parent of the actions, which therefore live as long as the site.
    QObject owner;
    std::vector<int> made;
    // No window button has the id 0, so by default nothing is refused.
    int failWnd = 0;
};

// The bar's entries in order: command and window ids, 0 for a separator.
std::vector<int> EntryIds(const QToolBar& bar)
{
    std::vector<int> ids;
    for (const QAction* action : bar.actions())
        ids.push_back(action->isSeparator() ? 0 : action->data().toInt());
    return ids;
}

// The expected order as plain numbers, separators included, so that a changed command id fails the
// test as surely as a moved button.
const std::vector<int> kOrder = {1158, 33386, 33392, 33385, 33391, 33364, 0,     1087,  33355,
                                 33365, 33354, 33360, 0,     1159,  33381, 0,     33394, 33372};

TEST(ToolBarProjTest, ButtonsComeInResourceOrderForSmallAndLargeImages)
{
    struct Case {
        bool large;
        int resId;
        int iconSize;
    };
    for (const Case& c : {Case{false, 157, 16}, Case{true, 370, 24}}) {
        // The order of these three matters: the bar is destroyed first, before the site it refers
        // to and before the frame, which would otherwise delete it as its child.
        QMainWindow frame;
        RRecordingSite site;
        CRToolBarProj bar(site);
        ASSERT_EQ(bar.Create(&frame, c.large, 96), 1) << c.large;
        EXPECT_EQ(bar.GetResourceId(), c.resId);
        EXPECT_EQ(bar.objectName(), QStringLiteral("Bar%1").arg(c.resId));
        EXPECT_EQ(bar.iconSize(), QSize(c.iconSize, c.iconSize));
        EXPECT_EQ(bar.windowTitle(), QStringLiteral("Project Toolbar"));
        EXPECT_EQ(EntryIds(bar), kOrder) << c.large;
        // Each window is asked for exactly once, in the order of the bar.
        EXPECT_EQ(site.made, (std::vector<int>{1158, 1087, 1159}));
        // Docking elsewhere is not offered.
        EXPECT_FALSE(bar.isFloatable());
        EXPECT_EQ(bar.allowedAreas(), Qt::TopToolBarArea);
    }
}

TEST(ToolBarProjTest, ButtonsTakeTheirToolTipAndShortName)
{
    QMainWindow frame;
    RRecordingSite site;
    CRToolBarProj bar(site);
    ASSERT_EQ(bar.Create(&frame, false, 96), 1);
    // Maps a button's id to its tool tip and short name, in that order; separators carry no id and
    // are left out.
    std::map<int, std::pair<QString, QString>> texts;
    for (const QAction* action : bar.actions()) {
        if (!action->isSeparator())
            texts[action->data().toInt()] = {action->toolTip(), action->text()};
    }
    EXPECT_EQ(texts[33386], std::make_pair(QStringLiteral("Show project list"), QStringLiteral("Project List")));
    EXPECT_EQ(texts[33364], std::make_pair(QStringLiteral("Edit drawing properties"), QStringLiteral("Scan for Drawings")));
    EXPECT_EQ(texts[33372], std::make_pair(QStringLiteral("Refresh information from remote planroom"),
                                           QStringLiteral("Refresh from Planroom")));
    // Every command button has an image; the windows stand in their buttons' places.
    for (const QAction* action : bar.actions()) {
        // GetWnd is null for a command's id, so only command buttons go on to the image check.
        if (action->isSeparator() || bar.GetWnd(action->data().toInt()))
            continue;
        EXPECT_FALSE(action->icon().isNull()) << action->data().toInt();
    }
}

TEST(ToolBarProjTest, WindowWidthsFollowTheScreenResolution)
{
    struct Case {
        int dpi;
        int strip;
        int page;
    };
    // The odd resolution shows the rounding: 97 dots per inch give 1.25 × 97 = 121.25, so the page
    // edit is 121 pixels wide, and the strips are 2 × 97 = 194.
    for (const Case& c : {Case{96, 192, 120}, Case{120, 240, 150}, Case{144, 288, 180}, Case{97, 194, 121}}) {
        QMainWindow frame;
        RRecordingSite site;
        CRToolBarProj bar(site);
        ASSERT_EQ(bar.Create(&frame, false, c.dpi), 1);
        // The project strip and the drawing strip share one width; the page edit is checked on its
        // own below.
        for (int id : {1158, 1087}) {
            ASSERT_NE(bar.GetWnd(id), nullptr);
            EXPECT_EQ(bar.GetWnd(id)->size(), QSize(c.strip, 20)) << c.dpi << " " << id;
        }
        ASSERT_NE(bar.GetWnd(1159), nullptr);
        EXPECT_EQ(bar.GetWnd(1159)->size(), QSize(c.page, 20)) << c.dpi;
        // The bar owns its windows and they go with it, so a pointer from GetWnd must not outlive
        // the bar.
        EXPECT_EQ(bar.GetWnd(1159)->parent(), &bar);
    }
}

// The drawing strip is refused. Create then stops, so the page edit, which comes later in the
// table, is not made either.
TEST(ToolBarProjTest, AWindowThatCannotBeMadeFailsTheBar)
{
    QMainWindow frame;
    RRecordingSite site;
    site.failWnd = 1087;
    CRToolBarProj bar(site);
    EXPECT_EQ(bar.Create(&frame, false, 96), 0);
    EXPECT_EQ(bar.GetWnd(1087), nullptr);
    EXPECT_EQ(bar.GetWnd(1159), nullptr);
}

}  // namespace
