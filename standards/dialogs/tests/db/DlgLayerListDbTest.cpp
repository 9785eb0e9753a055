// "Select a Layer" over the standards database: " <none>" and the layers, the preselected one,
// and OK, Cancel and a double click.
#include "standards/dialogs/tests/db/TraceDlgSites.h"

#include "standards/dialogs/DlgLayerList.h"
#include "standards/dialogs/tests/ScaleSites.h"

#include <QListWidget>
#include <QTest>

namespace {

class DlgLayerListDbTest : public TraceDlgTest {
protected:
    void SetUp() override
    {
        TraceDlgTest::SetUp();
        for (const char* desc : {"Walls", "Doors"}) {
            CRLayer layer;
            layer.Desc = QString::fromLatin1(desc);
            ASSERT_TRUE(m_stds.AddLayer(layer));
            // Read only after the add, since the layer is built here with nothing but a
            // description.
            m_ids << layer.ID;
        }
    }
    static QStringList Entries(const CDlgLayerList& dlg) { return ListTexts(dlg.GetList()); }
    static QPoint EntryCentre(const CDlgLayerList& dlg, int row)
    {
        return dlg.GetList()->visualItemRect(dlg.GetList()->item(row)).center();
    }

    QStringList m_ids;
};

TEST_P(DlgLayerListDbTest, OkTakesTheChosenLayerAndNoneCancels)
{
    CDlgLayerList dlg;
    dlg.SetLayerId(m_ids[1]);
    ASSERT_TRUE(ShowActive(&dlg));
    EXPECT_EQ(Entries(dlg), QStringList({" <none>", "Walls", "Doors"})) << "the layers in table order";
    EXPECT_EQ(dlg.GetList()->currentItem()->text(), QStringLiteral("Doors")) << "the layer asked for";
    Shot(&dlg, QStringLiteral("layer-select.png"));
    // "Doors" was preselected, so getting m_ids[0] back proves that the click, not SetLayerId,
    // decided the result.
    QTest::mouseClick(dlg.GetList()->viewport(), Qt::LeftButton, {}, EntryCentre(dlg, 1));
    EXPECT_TRUE(ClickOk(dlg));
    EXPECT_EQ(dlg.GetSelectedId(), m_ids[0]);

    CDlgLayerList none;
    ASSERT_TRUE(ShowActive(&none));
    EXPECT_EQ(none.GetList()->currentItem()->text(), QStringLiteral(" <none>")) << "no layer asked for";
    EXPECT_FALSE(ClickOk(none)) << "\" <none>\" ends as cancelled";
    EXPECT_TRUE(none.GetSelectedId().isEmpty());
}

TEST_P(DlgLayerListDbTest, ADoubleClickOnALayerChoosesIt)
{
    CDlgLayerList dlg;
    ASSERT_TRUE(ShowActive(&dlg));
    // Start from Rejected, so that Accepted below can only come from the double click.
    dlg.setResult(QDialog::Rejected);
    // Through the window, as a real double click arrives: press, release, press, double click.
    const QPoint at = dlg.GetList()->viewport()->mapTo(&dlg, EntryCentre(dlg, 2));
    // The event goes to the window and not to the viewport, which is why the row's centre was
    // mapped to dialog coordinates first.
    QTest::mouseDClick(dlg.windowHandle(), Qt::LeftButton, {}, at);
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
    EXPECT_EQ(dlg.GetSelectedId(), m_ids[1]);
}

INSTANTIATE_TEST_SUITE_P(Sqlite, DlgLayerListDbTest, ::testing::Values(RTestEngine::Sqlite), ProjDbEngineName);

}  // namespace
