// A bar with its panels painted offscreen: title bars with their gradient and buttons, the rows
// of the drawing and layer lists, and the bird's-eye thumbnail with the view tinted.
#include "CPnlTestEnv.h"

#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "guikit/GuiList.h"
#include "guikit/GuiRoot.h"
#include "panels/bar/GuiCPnl.h"
#include "panels/bar/GuiCPnlBrdEye.h"
#include "panels/bar/GuiCPnlDwgLst.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

QColor ColorOf(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

// Within a few steps of each channel: the gradient's ends are its colours up to rounding.
bool Near(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) <= 8 && std::abs(a.green() - b.green()) <= 8 && std::abs(a.blue() - b.blue()) <= 8;
}

}  // namespace

TEST_F(CPnlTest, ABarPaintsItsPanelsTitlesRowsAndThumbnail)
{
    host->projId = QStringLiteral("P1");
    host->AddDwg("P1.1", "First Floor Plan");
    host->curDwg = &host->AddDwg("P1.2", "Elevations");
    host->AddDwg("P1.3", "Old Site", true);
    host->activeId = QStringLiteral("P1.2");
    host->pages = {3, 1, true, {"North", "South", "East"}, {2, 0, 1}};
    host->withDoxes = {"P1.2"};
    host->layers = {{"L1", "Walls"}, {"L2", "Electrical"}};
    host->usedLayers = {"L1"};
    host->view = {3000, 2000, 600, 400, 900, 600};
    GetAppPrefs()->WriteStr(FormatPrefName(RPref::CtrlPnlN_Cnfg, 0), QStringLiteral("6;1;4;0"));
    CRBarCPnl& bar = MakeBar(0, 260, 760);
    const QImage shot = bar.grab().toImage();
    const QString path = QStringLiteral(VRNO_TEST_BINARY_DIR "/control_panel_bar.png");
    ASSERT_TRUE(shot.save(path));

    CRCPnlSet& set = bar.GetSet();
    const RCPnlMetrics& m = CPnlMetrics();
    // The top row of the first title bar is the first title colour; its last row the second.
    const CRGuiCPnl* first = set.GetPanelAt(0);
    EXPECT_TRUE(Near(shot.pixelColor(first->m_cx / 2, 0), ColorOf(RCPnlColors::TitleFirst())));
    EXPECT_EQ(shot.pixelColor(first->m_cx / 2, m.title - 1), ColorOf(RCPnlColors::TitleSecond()));

    // The open drawing's row is highlighted.
    auto* list = set.GetPanelAs<CRGuiCPnlDwgLst>(RCPnlKind::DwgLst);
    ASSERT_NE(list, nullptr);
    int current = -1;
    for (int i = 0; i < list->GetList()->GetCount(); ++i) {
        if (list->GetRow(i)->m_strDocId == QStringLiteral("P1.2"))
            current = i;
    }
    ASSERT_GE(current, 0);
    const RECT r = list->GetRow(current)->GetRect();
    EXPECT_EQ(shot.pixelColor(r.right - 3, r.top + 1), ColorOf(RCPnlColors::Highlight()));

    // The thumbnail is white, tinted light blue where the window's view lies.
    const CRGuiBrdEye* eye = set.GetPanelAs<CRGuiCPnlBrdEye>(RCPnlKind::BrdEye)->GetBrdEye();
    const RECT pic = eye->GetPictureRect();
    const RECT view = eye->GetViewRect();
    ASSERT_FALSE(view.IsEmpty());
    const QPoint plain(eye->m_x + pic.right - 6, eye->m_y + pic.top + 8);
    const QPoint tinted(eye->m_x + (view.left + view.right) / 2 + 3, eye->m_y + view.top + 4);
    EXPECT_EQ(shot.pixelColor(plain), QColor(Qt::white));
    EXPECT_EQ(shot.pixelColor(tinted), QColor(192, 192, 255));
}
