// Choosing a standard trace from the flat selection list: its order, the preselected trace,
// the data-type filter, double click and OK, and the trace picked last.
#include "standards/dialogs/tests/db/TraceDlgSites.h"

#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "model/records/Trace.h"
#include "standards/dialogs/DlgTrDoxList.h"
#include "standards/dialogs/ListBoxTrace.h"
#include "standards/dialogs/SelectStdTrace.h"
#include "standards/dialogs/tests/ScaleSites.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>

namespace {

// The expected lists mix the four traces the base fixture provides (Area, Count, Length,
// Perimeter) with the three added here. A handler set with OnNextModal() acts inside the selection
// dialog while SelectStdTrace() or exec() blocks, and the checks after the call look at the trace
// handed back and at the stored last pick.
class DlgTrDoxListDbTest : public TraceDlgTest {
protected:
    void SetUp() override
    {
        TraceDlgTest::SetUp();
        // These cases pick from the flat list, not the folder tree.
        GetAppPrefs()->WriteInt(RPref::TraceUseTree, 0);
        QString message;
        // The traces are added out of order and with mixed case on purpose: sorted by character
        // code, "beam" would come after the capitalised names instead of between "Area" and "Beam
        // 2". Only the first entry spells out the pair, and the others take its type.
        for (const auto& [desc, type] : {std::pair{"beam", CRTrace::Length}, {"Column", CRTrace::Count},
                                         {"Beam 2", CRTrace::Length}}) {
            CRTrace trace;
            // The defaults come first, because the description and data type set below must
            // replace what they fill in.
            trace.SetQuickDefaults(QStringLiteral("L"));
            trace.Desc = QString::fromLatin1(desc);
            trace.DataTypes[0] = type;
            ASSERT_TRUE(m_stds.AddStdTrace(trace, message)) << qPrintable(message);
        }
    }
    static QString LastSelect()
    {
        QString last;
        GetAppPrefs()->ReadStr(RPref::TraceLastSelect, last);
        return last;
    }
};

TEST_P(DlgTrDoxListDbTest, ADoubleClickedTraceIsChosenAndBecomesTheLastPick)
{
    // Only the description is set. It names the row to preselect, and the call later overwrites
    // the trace with the one chosen.
    CRTrace trace;
    trace.Desc = QStringLiteral("Count");
    OnNextModal([this](QDialog* d) {
        auto* dlg = qobject_cast<CDlgTrDoxList*>(d);
        ASSERT_NE(dlg, nullptr);
        CListBoxTrace* list = dlg->GetList();
        // Descriptions sorted without regard to case, the caller's trace selected.
        EXPECT_EQ(ListTexts(list), QStringList({"Area", "beam", "Beam 2", "Column", "Count", "Length", "Perimeter"}));
        EXPECT_EQ(list->currentItem()->text(), QStringLiteral("Count"));
        Shot(dlg, QStringLiteral("trace-select.png"));
        // Through the window, as a real double click arrives: press, release, press, double click.
        const QPoint at = list->viewport()->mapTo(dlg, list->visualItemRect(list->item(3)).center());
        QTest::mouseDClick(dlg->windowHandle(), Qt::LeftButton, {}, at);
    });
    ASSERT_TRUE(SelectStdTrace(false, trace, -1));
    EXPECT_EQ(trace.Desc, QStringLiteral("Column"));
    // The caller's trace held just a description before, so a matching data type shows that the
    // whole stored trace was copied and not only its name.
    EXPECT_EQ(trace.DataTypes[0], int(CRTrace::Count));
    EXPECT_FALSE(trace.IsUnset());
    EXPECT_EQ(LastSelect(), QStringLiteral("Column"));
}

TEST_P(DlgTrDoxListDbTest, TheFilterKeepsTracesOfOneDataTypeAndOkTakesThePreselectedOne)
{
    CDlgTrDoxList dlg;
    // Filter and preselection are set before exec(). Column and Count have the Count data type,
    // while the two beam traces measure a length and drop out.
    dlg.SetDataType(CRTrace::Count);
    dlg.SetPreselect(QStringLiteral("Column"));
    OnNextModal([](QDialog* d) {
        auto* list = static_cast<CDlgTrDoxList*>(d)->GetList();
        EXPECT_EQ(ListTexts(list), QStringList({"Column", "Count"}));
        // Current row and selection are separate in a list widget, so both are cleared. OK then
        // has nothing to take from the list and must fall back on the preselected "Column".
        list->setCurrentRow(-1);
        list->clearSelection();
        QTest::mouseClick(d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    ASSERT_EQ(dlg.exec(), QDialog::Accepted);
    ASSERT_NE(dlg.GetChosen(), nullptr);
    EXPECT_EQ(dlg.GetChosen()->Desc, QStringLiteral("Column"));

    // Nothing selected and nothing preselected: the list ends as cancelled.
    CRTrace unnamed;
    // This time OK is pressed on an untouched dialog. The trace has no description to preselect,
    // so the call returns false and leaves the trace unset.
    OnNextModal([](QDialog* d) {
        QTest::mouseClick(d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    EXPECT_FALSE(SelectStdTrace(false, unnamed, -1));
    EXPECT_TRUE(unnamed.IsUnset());
}

TEST_P(DlgTrDoxListDbTest, TheStartupChoiceIsWrittenAtOnce)
{
    CDlgTrDoxList dlg;
    ASSERT_TRUE(ShowActive(&dlg));
    ClickCheck(Ctrl<QCheckBox>(&dlg, CDlgTrDoxList::IdcShowAtStart));
    // Leaving by reject() shows that the tick was stored at the click: a value written only on OK
    // would be missing here.
    dlg.reject();
    int flag = 0;
    ASSERT_TRUE(GetAppPrefs()->ReadBool(RPref::Takeoff_TraceLst, flag));
    EXPECT_EQ(flag, 1);
}

INSTANTIATE_TEST_SUITE_P(Sqlite, DlgTrDoxListDbTest, ::testing::Values(RTestEngine::Sqlite), ProjDbEngineName);

}  // namespace
