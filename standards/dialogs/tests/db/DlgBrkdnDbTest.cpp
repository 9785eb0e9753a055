// The work breakdown dialogs over the standards and project databases: categories added,
// edited, flagged and deleted; defaults global and of a project, edited and pasted; the lock.
#include "standards/dialogs/tests/db/TraceDlgSites.h"

#include "foundation/CsvClip.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "model/records/BrkdnMgr.h"
#include "standards/SbvStdSec.h"
#include "standards/dialogs/DlgBrkdnCatList.h"
#include "standards/dialogs/DlgBrkdnCatProp.h"
#include "standards/dialogs/DlgBrkdnDfltList.h"
#include "standards/dialogs/DlgBrkdnDfltProp.h"
#include "standards/dialogs/tests/ScaleSites.h"
#include "stores/SbvProjDBMgr.h"
#include "stores/SbvProjDfltStore.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

namespace {

using CL = CDlgBrkdnCatList;
using CP = CDlgBrkdnCatProp;
using DL = CDlgBrkdnDfltList;
using DP = CDlgBrkdnDfltProp;

// Sets up categories and defaults without the dialogs, then drives the dialogs with mouse and
// keys. Categories go through the shared manager, while Stored reads defaults back from the
// standards database, so a test can tell what was written from what is merely shown.
class DlgBrkdnDbTest : public TraceDlgTest {
protected:
    void TearDown() override
    {
        // The manager is shared by the whole process, so it is destroyed before the base class
        // takes its own setup down, and the next test starts with a new one.
        DestroyBrkdnMgr();
        TraceDlgTest::TearDown();
    }
    // A caseSpec of 1 keeps "L2" and "l2" apart as values; 0 treats them as the same. Returns the
    // ID the defaults are filed under, or an empty string if the add failed.
    QString AddCat(const QString& desc, int caseSpec = 1)
    {
        CSbvBrkdnCat cat;
        cat.Desc = desc;
        cat.CaseSpec = caseSpec;
        const CSbvBrkdnCat* stored = CSbvBrkdnMgr::Get().AddCat(cat);
        // EXPECT and not ASSERT, since ASSERT returns without a value and can't be used in a
        // function that returns one.
        EXPECT_NE(stored, nullptr);
        return stored ? stored->ID : QString();
    }
    // An empty project ID makes a global default; tests pass one only for a default that belongs
    // to a project.
    void AddDflt(const QString& catId, const QString& value, const QString& projId = {})
    {
        CSbvBrkdnDflt dflt(catId, value, projId);
        QString message;
        ASSERT_TRUE(AddBrkdnDflt(dflt, message)) << qPrintable(message);
    }
    // Gives "value=tool tip" for each default in the standards database, so an empty tool tip
    // reads "L2=". Defaults of a project do not show up here.
    QStringList Stored(const QString& catId)
    {
        CSbvBrkdnDfltPtrArray dflts;
        m_stds.ListBrkdnDflts(catId, dflts);
        QStringList texts;
        for (const auto& d : dflts)
            texts << d->Value + QLatin1Char('=') + d->ToolTip;
        // Sorted so that the comparisons don't depend on the order the database returns. Capitals
        // come first, so "L1" stands before "l2".
        texts.sort();
        return texts;
    }
    static QStringList Rows(QTreeWidget* list, int column = 0)
    {
        // Keeps the order on screen, unlike Stored, so comparing with it also checks how the list
        // is sorted.
        QStringList rows;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            rows << list->topLevelItem(i)->text(column);
        return rows;
    }
    static void SetCsv(const QString& text)
    {
        auto* data = new QMimeData;
        data->setData(GetCsvClipFormat(), text.toUtf8());
        QApplication::clipboard()->setMimeData(data);
    }
    static void ClickCell(QTreeWidget* list, int row, int column)
    {
        // Clicks the middle of one cell, so that a column which acts on a click, such as Lock,
        // gets a real one.
        const QRect r = list->visualRect(list->model()->index(row, column));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    }
    // Finds the button by its object name, which is its control ID written as a number.
    static void Press(QDialog& dlg, int id) { QTest::mouseClick(dlg.findChild<QPushButton*>(QString::number(id)), Qt::LeftButton); }
    // The default editor that opens next gets the texts (an empty value leaves the value).
    static void NextDfltProp(const QString& value, const QString& toolTip)
    {
        // Captures copies, because the action runs after this function has returned.
        OnNextModal([=](QDialog* d) {
            ASSERT_NE(qobject_cast<DP*>(d), nullptr);
            if (!value.isEmpty())
                TypeInto(Ctrl<QLineEdit>(d, DP::IdcValue), value);
            TypeInto(Ctrl<QLineEdit>(d, DP::IdcToolTip), toolTip);
            QTest::mouseClick(d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
            // Closes an editor that refused its OK, such as one with a duplicate value; otherwise
            // the press that opened it would never return.
            if (d->isVisible())
                d->reject();
        });
    }
};

}  // namespace

// One list from the first category to a deletion, with each step using the rows the last one left.
// The row numbers rely on the sorting: "Level" is added after "Phase" but stands at row 0.
TEST_P(DlgBrkdnDbTest, CategoriesAreMadeEditedFlaggedAndDeletedThroughTheList)
{
    AddCat(QStringLiteral("Phase"));
    CL dlg;
    ASSERT_TRUE(ShowActive(&dlg));
    // Presses OK twice in the same dialog: once with nothing typed, which must be refused and
    // leave it open, and once with a description whose blanks are trimmed.
    OnNextModal([](QDialog* d) {
        QTest::mouseClick(d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        EXPECT_TRUE(d->isVisible()) << "an empty description is refused";
        TypeInto(Ctrl<QLineEdit>(d, CP::IdcDesc), QStringLiteral("  Level "));
        QTest::mouseClick(d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    Press(dlg, CL::IdcNew);
    EXPECT_EQ(boxes.Texts(), QStringList{"Category description required"});
    EXPECT_EQ(Rows(dlg.GetList()), QStringList({"Level", "Phase"}));
    Shot(&dlg, QStringLiteral("brkdn-cats.png"));

    // The "Lock" check button of "Level" stores at once.
    ClickCell(dlg.GetList(), 0, CL::ColLock);
    // Looks for the category in the manager first; the pointer remains the manager's. The database
    // is then read separately, since a flag changed only in memory would pass the first check.
    const CSbvBrkdnCat* level = nullptr;
    for (const auto& cat : CSbvBrkdnMgr::Get().Cats()) {
        if (cat->Desc == QStringLiteral("Level"))
            level = cat.get();
    }
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->Locked, 1);
    EXPECT_EQ(dlg.GetList()->topLevelItem(0)->checkState(CL::ColLock), Qt::Checked);
    CSbvBrkdnCatPtrArray stored;
    m_stds.ListBrkdnCats(stored);
    EXPECT_TRUE(std::any_of(stored.begin(), stored.end(), [](const auto& c) { return c->Desc == "Level" && c->Locked; }));

    // Edit renames; Delete asks first.
    dlg.GetList()->setCurrentItem(dlg.GetList()->topLevelItem(1));
    OnNextModal([](QDialog* d) {
        TypeInto(Ctrl<QLineEdit>(d, CP::IdcDesc), QStringLiteral("Stage"));
        QTest::mouseClick(d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    Press(dlg, CL::IdcEdit);
    EXPECT_EQ(Rows(dlg.GetList()), QStringList({"Level", "Stage"}));
    // Removes the message from the refused description, so that the count of 1 below covers the
    // delete question alone.
    boxes.Clear();
    dlg.GetList()->setCurrentItem(dlg.GetList()->topLevelItem(0));
    // No answer is queued, and the row list below shows that the deletion goes ahead in that case.
    // A test that wants to refuse must queue its answer.
    Press(dlg, CL::IdcDelete);
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_TRUE(boxes.Texts()[0].startsWith(QStringLiteral("Are you sure you want to delete category \"Level\"?")));
    EXPECT_EQ(Rows(dlg.GetList()), QStringList{"Stage"});
}

// The lock is closed before the list is built. New and Delete must be disabled, a click on Lock
// must change nothing, and Edit must still open the category with OK disabled.
TEST_P(DlgBrkdnDbTest, UnderTheLockCategoriesOpenForViewingOnly)
{
    AddCat(QStringLiteral("Phase"));
    CSbvStdSec& lock = CSbvStdSec::Get();
    lock.SetPassword(QStringLiteral("site"));
    lock.SetFlag(CSbvStdSec::Categories, true);
    lock.Save(false);
    CL dlg;
    ASSERT_TRUE(ShowActive(&dlg));
    EXPECT_FALSE(dlg.GetButton(CL::IdcNew)->isEnabled());
    EXPECT_FALSE(dlg.GetButton(CL::IdcDelete)->isEnabled());
    ClickCell(dlg.GetList(), 0, CL::ColLock);
    EXPECT_EQ(CSbvBrkdnMgr::Get().Cats().front()->Locked, 0) << "the Lock button does nothing";
    // True at first, so the test also fails if the editor never opens.
    bool okEnabled = true;
    OnNextModal([&](QDialog* d) {
        okEnabled = d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled();
        d->reject();
    });
    Press(dlg, CL::IdcEdit);
    EXPECT_FALSE(okEnabled);
}

TEST_P(DlgBrkdnDbTest, GlobalDefaultsAreAddedEditedAndDeletedAndADuplicateRefused)
{
    // Letter case doesn't matter in this category, which both the refused "l2" and the edit from
    // "L2" to "l2" below depend on.
    const QString cat = AddCat(QStringLiteral("Level"), 0);
    AddDflt(cat, QStringLiteral("L2"));
    DL dlg;
    dlg.SetCatID(cat);
    ASSERT_TRUE(ShowActive(&dlg));
    EXPECT_FALSE(dlg.GetTypeRadio(DL::TypeProject)->isEnabled()) << "no project";
    NextDfltProp(QStringLiteral("L1"), QStringLiteral("First floor"));
    Press(dlg, DL::IdcNew);
    EXPECT_EQ(Rows(dlg.GetList()), QStringList({"L1", "L2"}));
    // The new default becomes the current row, even though sorting puts it above the one that was
    // there.
    EXPECT_EQ(dlg.GetList()->currentItem()->text(0), QStringLiteral("L1"));
    Shot(&dlg, QStringLiteral("brkdn-dflts.png"));

    // "l2" is "L2" in a category whose case does not matter.
    NextDfltProp(QStringLiteral("l2"), QString());
    Press(dlg, DL::IdcNew);
    EXPECT_EQ(boxes.Texts(), QStringList{"A default already exists for the value \"l2\""});

    // Editing only the letter case of the value ends without the duplicate check.
    boxes.Clear();
    // Row 1 is "L2". Its new value "l2" equals its own old one in this category, so a plain
    // duplicate check would refuse the edit because of the row being edited.
    dlg.GetList()->setCurrentItem(dlg.GetList()->topLevelItem(1));
    NextDfltProp(QStringLiteral("l2"), QStringLiteral("Second"));
    Press(dlg, DL::IdcEdit);
    EXPECT_TRUE(boxes.Texts().isEmpty()) << qPrintable(boxes.Texts().join('|'));
    EXPECT_EQ(Stored(cat), QStringList({"L1=First floor", "l2=Second"}));

    dlg.GetList()->setCurrentItem(dlg.GetList()->topLevelItem(0));
    Press(dlg, DL::IdcDelete);
    EXPECT_EQ(Stored(cat), QStringList{"l2=Second"});
    EXPECT_EQ(Rows(dlg.GetList()), QStringList{"l2"});
    // The list must have saved its category to the preferences by now, while it is still open.
    QString last;
    GetAppPrefs()->ReadStr(QString(RPref::DlgBrkdnDfltList_LastCatID), last);
    EXPECT_EQ(last, cat);
}

// The first paste has one row of two columns and one of three, and is refused whole, before any
// import question. The second has one row to update, one to add and one that is blank.
TEST_P(DlgBrkdnDbTest, ThePasteAddsUpdatesAndSkipsAndRefusesThreeColumns)
{
    const QString cat = AddCat(QStringLiteral("Level"));
    AddDflt(cat, QStringLiteral("L1"));
    DL dlg;
    dlg.SetCatID(cat);
    ASSERT_TRUE(ShowActive(&dlg));
    SetCsv(QStringLiteral("L1,One\r\nL2,Two,Extra\r\n"));
    Press(dlg, DL::IdcPaste);
    EXPECT_EQ(boxes.Texts(), QStringList{"Clipboard data must have either 1 or 2 columns"});

    boxes.Clear();
    // L1 is known and gets a trimmed tool tip; L2 has no second column and gets an empty one. The
    // blank third row counts among the 3 in the question but in none of the totals: 1 added, 1
    // updated, 0 skipped.
    SetCsv(QStringLiteral("L1,\"  Ground \"\r\nL2\r\n \r\n"));
    Press(dlg, DL::IdcPaste);
    ASSERT_EQ(boxes.Texts().size(), 2) << qPrintable(boxes.Texts().join('|'));
    EXPECT_EQ(boxes.Texts()[0], QStringLiteral("Clipboard contains 3 breakdown defaults.\nThe first default is:\n     Value: L1\n"
                                               "  Tool Tip:   Ground \nImport the breakdown defaults?"));
    EXPECT_EQ(boxes.Texts()[1], QStringLiteral("1 breakdown defaults added\n1 defaults updated\n0 defaults skipped"));
    EXPECT_EQ(Stored(cat), QStringList({"L1=Ground", "L2="}));
    EXPECT_EQ(Rows(dlg.GetList()), QStringList({"L1", "L2"}));
}

// L1 is already a global default, so in project mode it is skipped, where the global paste would
// have updated it. P1 is new and goes to the project.
TEST_P(DlgBrkdnDbTest, InProjectModeAGlobalValueIsSkippedAndTheRestGoToTheProject)
{
    // Needed by this test alone, as the only one here that keeps defaults in a project database.
    InstallProjDbDflts();
    const QString cat = AddCat(QStringLiteral("Level"));
    AddDflt(cat, QStringLiteral("L1"));
    const QString proj = QStringLiteral("7");
    AddProject(proj, QStringLiteral("Mall"));
    DL dlg;
    dlg.SetCatID(cat);
    dlg.SetProject(proj, QStringLiteral("Mall"));
    dlg.SetType(DL::TypeProject);
    ASSERT_TRUE(ShowActive(&dlg));
    EXPECT_EQ(dlg.GetTypeRadio(DL::TypeProject)->text(), QStringLiteral("Current Project - Mall"));
    SetCsv(QStringLiteral("L1\r\nP1,Project only\r\n"));
    Press(dlg, DL::IdcPaste);
    ASSERT_EQ(boxes.Texts().size(), 2) << qPrintable(boxes.Texts().join('|'));
    EXPECT_EQ(boxes.Texts()[1], QStringLiteral("1 breakdown defaults added\n0 defaults updated\n1 defaults skipped"));
    // Project mode lists only the project's own defaults, so the global L1 is not among the rows.
    EXPECT_EQ(Rows(dlg.GetList()), QStringList{"P1"});
    EXPECT_EQ(Stored(cat), QStringList{"L1="}) << "the standards are untouched";
    // Switching the type refills the open list with the global defaults; P1 must not appear there.
    ClickRadio(static_cast<QRadioButton*>(dlg.GetTypeRadio(DL::TypeGlobal)));
    EXPECT_EQ(Rows(dlg.GetList()), QStringList{"L1"});
}

// Runs each breakdown test once, on SQLite.
INSTANTIATE_TEST_SUITE_P(Sqlite, DlgBrkdnDbTest, ::testing::Values(RTestEngine::Sqlite), ProjDbEngineName);
