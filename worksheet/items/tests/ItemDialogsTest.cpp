// The worksheet's two property dialogs on a project database: Item Properties refuses a
// missing trace and a bid code another item holds, lets a Count item go without a unit, and
// clears the extension of an item no longer assignable; Item Breakdown Structure keeps an
// invalid level selected, checks the selected level before deleting the last one, and only OK
// replaces the project's levels. The references the formula bar inserts are in a table.
#include "worksheet/items/DlgItemBrkdn.h"
#include "worksheet/items/DlgItemProp.h"
#include "worksheet/items/ItemTypes.h"
#include "worksheet/tree/FmlaEditINode.h"

#include "foundation/BidCode.h"
#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "model/projects/SbvItemNode.h"
#include "model/projects/SbvProj.h"
#include "model/records/Trace.h"
#include "platform/testing/TestEnv.h"
#include "stores/SbvProjDBMgr.h"
#include "stores/tests/model/ModelDbEnv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Drives the two dialogs as a user would, with clicks and typed keys, and checks the messages
// shown, the focus, and what the dialog or the database holds afterwards. The fixture gives each
// test a project of its own, and the items are built on its ID. PressOk is the common way to end a
// dialog: it returns the recorded messages and reports whether the dialog closed, so a refused OK
// can be corrected and pressed again on the same dialog. The table of references at the end needs
// neither dialog nor database.
class ItemDialogsTest : public ModelDbTest {
protected:
    void SetUp() override
    {
        ModelDbTest::SetUp();
        LoadBidCodePrefs();
        CSbvProj proj;
        proj.Desc = QStringLiteral("Depot");
        proj.Folder = vrnotest::MakeTempFolder(QStringLiteral("itemdlgs"));
        // The ID is assigned before the project is added. A failure of either step ends SetUp, and
        // the test body then does not run.
        ASSERT_EQ(Db().SetNewProjId(proj), 1);
        ASSERT_EQ(Db().AddProj(proj), 1);
        m_projId = proj.ProjID;
    }
    static CSbvProjDBMgr& Db() { return *CSbvProjDBMgr::Get(); }

    CSbvItemNode NewTopItem(int type) const
    {
        CSbvItemNode item;
        item.Level = 0;
        item.ContID = m_projId;
        item.DataType = type;
        return item;
    }
    // The code doubles as the description. A failed add is reported but does not stop the test, so
    // the returned ID is of use only when the add returned 1.
    QString AddItem(const QString& code, const QString& bidCode)
    {
        CSbvItemNode item = NewTopItem(ItemTypeNumber);
        item.BrkdnCode = code;
        item.Desc = code;
        item.BidCode = bidCode;
        EXPECT_EQ(Db().AddItemNode(m_projId, item), 1);
        return item.NodeID;
    }
    // OK on the dialog: the messages it showed, and whether it closed.
    static QStringList PressOk(QDialog& dlg, bool* closed = nullptr)
    {
        // The recorder must exist before the click, since the messages come up while the click is
        // handled.
        RMsgBoxRecorder boxes;
        // Shown first, so that an invisible dialog afterwards means it closed and not that it was
        // never open.
        dlg.show();
        QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("IDOK")), Qt::LeftButton);
        if (closed)
            *closed = dlg.result() == QDialog::Accepted && !dlg.isVisible();
        return boxes.Texts();
    }
    static std::unique_ptr<CSbvItemBrkdn> Level(const char* number, const char* desc)
    {
        auto level = std::make_unique<CSbvItemBrkdn>();
        level->Level = QString::fromLatin1(number);
        level->Desc = QString::fromLatin1(desc);
        return level;
    }

    QString m_projId;
};

TEST_F(ItemDialogsTest, ItemPropertiesRefusesAMissingTraceAndABidCodeOfAnotherItem)
{
    // Passing the trace on needs a trace.
    CSbvItemNode item = NewTopItem(ItemTypeCount);
    item.BrkdnCode = QStringLiteral("C");
    {
        CDlgItemProp dlg(m_projId, item);
        // Aims near the left edge because a QCheckBox reacts only on its box and label, and the
        // centre of a wide one can lie beyond both.
        QTest::mouseClick(dlg.GetCtrl(CDlgItemProp::IdcAssignable), Qt::LeftButton, {}, QPoint(4, 6));
        QTest::mouseClick(dlg.GetCtrl(CDlgItemProp::IdcOverride), Qt::LeftButton, {}, QPoint(4, 6));
        // Starts as the opposite of the expected result, so the check also proves that PressOk
        // wrote it.
        bool closed = true;
        EXPECT_EQ(PressOk(dlg, &closed), QStringList{QStringLiteral("Trace must be specified")});
        EXPECT_FALSE(closed);
        EXPECT_EQ(dlg.focusWidget(), dlg.GetCtrl(CDlgItemProp::IdcTrace));
        // Without passing it on, a Count item needs neither trace nor unit.
        QTest::mouseClick(dlg.GetCtrl(CDlgItemProp::IdcOverride), Qt::LeftButton, {}, QPoint(4, 6));
        EXPECT_EQ(PressOk(dlg, &closed), QStringList{});
        EXPECT_TRUE(closed);
        EXPECT_TRUE(dlg.GetItem().DoxAsn);
        EXPECT_FALSE(dlg.GetItem().TraceOvrd);
    }

    // Bid codes unique in the worksheet: this item's own code passes, another's fails.
    GetAppPrefs()->WriteStr(RPref::BidCode_WksUnique, QStringLiteral("1"));
    const QString ownId = AddItem(QStringLiteral("A"), QStringLiteral("03-100"));
    AddItem(QStringLiteral("B"), QStringLiteral("03-200"));
    CSbvItemNode own;
    // Read back from the database, so the dialog edits the stored item with its NodeID and bid
    // code 03-100, unlike the unsaved item above.
    ASSERT_TRUE(Db().GetItemNode(ownId, 0, &own));
    CDlgItemProp dlg(m_projId, own);
    EXPECT_EQ(PressOk(dlg), QStringList{}) << "its own bid code";
    // The first dialog changed only its own copy, so own still holds 03-100 and can start a second
    // one.
    CDlgItemProp again(m_projId, own);
    auto* bid = static_cast<QLineEdit*>(again.GetCtrl(CDlgItemProp::IdcBidCode));
    // Selecting the old code makes the typing replace it, so the field holds exactly 03-200, the
    // code of item B.
    bid->selectAll();
    QTest::keyClicks(bid, QStringLiteral("03-200"));
    bool closed = true;
    EXPECT_EQ(PressOk(again, &closed), QStringList{QStringLiteral("Bid code \"03-200\" already used by another item")});
    EXPECT_FALSE(closed);
    EXPECT_EQ(again.focusWidget(), bid);
}

TEST_F(ItemDialogsTest, AnItemNoLongerAssignableLosesItsOverrideAndExtension)
{
    CSbvItemNode item = NewTopItem(ItemTypeCount);
    item.BrkdnCode = QStringLiteral("D");
    item.DoxAsn = 1;
    item.TraceOvrd = 1;
    item.GetTrace().SetDefaults();
    item.GetTrace().Desc = QStringLiteral("Doors");
    item.StdExtID = QStringLiteral("X1");
    CDlgItemProp dlg(m_projId, item);
    auto* assignable = static_cast<QCheckBox*>(dlg.GetCtrl(CDlgItemProp::IdcAssignable));
    // The click below toggles the box, so it clears the box only if the dialog loaded DoxAsn as
    // checked.
    ASSERT_TRUE(assignable->isChecked());
    QTest::mouseClick(assignable, Qt::LeftButton, {}, QPoint(4, 6));
    bool closed = false;
    // OK goes through without a message, and the override and extension set above are gone from
    // the resulting item.
    EXPECT_EQ(PressOk(dlg, &closed), QStringList{});
    ASSERT_TRUE(closed);
    EXPECT_FALSE(dlg.GetItem().DoxAsn);
    EXPECT_FALSE(dlg.GetItem().TraceOvrd);
    EXPECT_TRUE(dlg.GetItem().StdExtID.isEmpty());
}

TEST_F(ItemDialogsTest, BreakdownLevelsAreCheckedOnLeavingAndSavedOnlyByOk)
{
    CSbvItemBrkdnPtrArray stored;
    stored.push_back(Level(" 1", "Division"));
    Db().SaveItemBrkdns(stored);
    // Reloaded after saving, so the dialogs below start from exactly this one level.
    Db().ReloadItemBrkdns();
    {
        // Cancel keeps the stored levels, whatever was edited.
        CDlgItemBrkdn dlg;
        ASSERT_EQ(dlg.GetLevels().size(), 1u);
        QTest::mouseClick(dlg.GetCtrl(CDlgItemBrkdn::IdcAdd), Qt::LeftButton);
        EXPECT_EQ(dlg.GetLevels().size(), 2u);
        dlg.reject();
    }
    // The cancelled dialog had two levels, so a count of 1 shows that adding one did not reach the
    // database.
    ASSERT_EQ(Db().GetItemBrkdnCount(), 1);

    CDlgItemBrkdn dlg;
    dlg.show();
    auto* list = static_cast<QListWidget*>(dlg.GetCtrl(CDlgItemBrkdn::IdcList));
    auto* desc = static_cast<QLineEdit*>(dlg.GetCtrl(CDlgItemBrkdn::IdcDesc));
    QTest::mouseClick(dlg.GetCtrl(CDlgItemBrkdn::IdcAdd), Qt::LeftButton);
    QTest::keyClicks(desc, QStringLiteral("Section"));
    QTest::mouseClick(dlg.GetCtrl(CDlgItemBrkdn::IdcAdd), Qt::LeftButton);
    // One stored level and two added ones take indices 0 to 2, so the newest is current at 2 and
    // numbered " 3", padded to two characters like " 1".
    ASSERT_EQ(dlg.GetCurrent(), 2);
    EXPECT_EQ(dlg.GetLevels()[2]->Level, QStringLiteral(" 3"));
    EXPECT_EQ(dlg.focusWidget(), desc);
    {
        // The new level has no description: choosing another row is refused and the selection stays.
        RMsgBoxRecorder boxes;
        // The click goes to the viewport because visualItemRect gives viewport coordinates.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Description required")});
        EXPECT_EQ(dlg.GetCurrent(), 2);
        // Checked besides GetCurrent because the list moves its own row on a click, so the
        // dialog's index alone would not show that the highlight came back.
        EXPECT_EQ(list->currentRow(), 2);
    }
    QTest::keyClicks(desc, QStringLiteral("Sub"));
    // The same click that was refused above now succeeds, since level 2 has the description "Sub".
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    ASSERT_EQ(dlg.GetCurrent(), 0);
    {
        // Emptied first level: deleting the last level first checks the selected one.
        desc->selectAll();
        QTest::keyClick(desc, Qt::Key_Delete);
        RMsgBoxRecorder boxes;
        QTest::mouseClick(dlg.GetCtrl(CDlgItemBrkdn::IdcDelete), Qt::LeftButton);
        EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Description required")});
        // The message concerns level 0, the selected one, though the level to be deleted is at
        // index 2. All three remain.
        EXPECT_EQ(dlg.GetLevels().size(), 3u);
    }
    // Restores the description just emptied, so that the next refusal can come only from the pad
    // character.
    QTest::keyClicks(desc, QStringLiteral("Division"));
    {
        // Character type None with Pad After still needs a pad character.
        auto* charType = static_cast<QComboBox*>(dlg.GetCtrl(CDlgItemBrkdn::IdcCharType));
        charType->setFocus();
        // Steps up to index 0, the entry for no character type, as the CharNone read back from the
        // database confirms at the end.
        while (charType->currentIndex() > 0)
            QTest::keyClick(charType, Qt::Key_Up);
        EXPECT_FALSE(dlg.GetCtrl(CDlgItemBrkdn::IdcLength)->isEnabled());
        auto* padChar = static_cast<QLineEdit*>(dlg.GetCtrl(CDlgItemBrkdn::IdcPadChar));
        EXPECT_TRUE(padChar->isEnabled());
        padChar->selectAll();
        QTest::keyClick(padChar, Qt::Key_Delete);
        EXPECT_EQ(PressOk(dlg), QStringList{QStringLiteral("Padding character required")});
        QTest::keyClicks(padChar, QStringLiteral("*"));
    }
    // Deleting the last level selects the new last one.
    QTest::mouseClick(dlg.GetCtrl(CDlgItemBrkdn::IdcDelete), Qt::LeftButton);
    ASSERT_EQ(dlg.GetLevels().size(), 2u);
    // The selection was on level 0 and moves to index 1, because "Sub" at index 2 is the level
    // that went.
    EXPECT_EQ(dlg.GetCurrent(), 1);
    bool closed = false;
    EXPECT_EQ(PressOk(dlg, &closed), QStringList{});
    EXPECT_TRUE(closed);
    ASSERT_EQ(Db().GetItemBrkdnCount(), 2);
    EXPECT_EQ(Db().GetItemBrkdn(0)->CharTypeCode, int(CSbvItemBrkdn::CharNone));
    EXPECT_EQ(Db().GetItemBrkdn(0)->PadChar, QLatin1Char('*'));
    EXPECT_EQ(Db().GetItemBrkdn(1)->Desc, QStringLiteral("Section"));
}

TEST(ItemRefTest, ReferencesGoUpToTheCommonItemOrStartAtTheProject)
{
    // Both paths list IDs from the top level down, and codes runs parallel to target. In "two
    // levels up" the paths share a, b and c. The edited path has d and e beyond them, giving two
    // Up, and the codes of x and y follow. An item's own child needs no Up. The cousin case shares
    // only a and is expected from Project with its full path, not as Up.Up.C.F. A code starting
    // with a digit goes in braces, one starting with an underscore stays bare, and a blank one
    // becomes {}.
    const struct {
        const char* what;
        QStringList edited;
        QStringList target;
        QStringList codes;
        const char* ref;
    } cases[] = {
        {"a top-level sibling", {"e"}, {"s"}, {"B"}, "Project.B"},
        {"a sibling below the top", {"p", "e"}, {"p", "s"}, {"A", "B"}, "Up.B"},
        {"the edited item's own child", {"e"}, {"e", "c"}, {"E", "C"}, "C"},
        {"another branch from two deep", {"a", "e"}, {"b"}, {"B"}, "Project.B"},
        {"a cousin from three deep", {"a", "b", "e"}, {"a", "c", "f"}, {"A", "C", "F"}, "Project.A.C.F"},
        {"two levels up", {"a", "b", "c", "d", "e"}, {"a", "b", "c", "x", "y"}, {"A", "B", "C", "X", "Y"}, "Up.Up.X.Y"},
        {"a code that is no name", {"p", "e"}, {"p", "s"}, {"A", "1A"}, "Up.{1A}"},
        {"a code with an underscore", {"p", "e"}, {"p", "s"}, {"A", "_x1"}, "Up._x1"},
        {"a blank code", {"e"}, {"s", "t"}, {"", "T"}, "Project.{}.T"},
    };
    // EXPECT lets the remaining rows run after a mismatch, and the row's description names the one
    // that failed.
    for (const auto& c : cases)
        EXPECT_EQ(FormatItemRef(c.edited, c.target, c.codes), QString::fromLatin1(c.ref)) << c.what;
}

}  // namespace
