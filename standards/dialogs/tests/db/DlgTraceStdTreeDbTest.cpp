// The standard trace tree over the standards database: folders from the traces' paths, folder
// renames, deletes and new folders written as path changes, traces dragged between folders, a
// text dropped on a trace, the empty-folder hint, the selection mode and the editing lock.
#include "standards/dialogs/tests/db/TraceDlgSites.h"

#include "drawing/hints/DlgHint.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "model/records/Trace.h"
#include "model/records/TraceNode.h"
#include "standards/SbvStdSec.h"
#include "standards/dialogs/DlgTrace.h"
#include "standards/dialogs/DlgTraceStdTree.h"
#include "standards/dialogs/ListBoxTrace.h"
#include "standards/dialogs/TraceTreeMgr.h"
#include "standards/dialogs/tests/ScaleSites.h"

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

using T = CDlgTraceStdTree;

// Each test starts from four traces in known folders, acts on the tree or the list with mouse,
// key, menu and drag events, and compares the widgets with the stored folder strings. A folder is
// stored only as part of a trace's path, with "|" between the levels, so folder changes are
// checked through the traces inside. The helpers name folders by the same paths. Menus and modal
// editors hold up the call that opens them, so their answers are arranged beforehand.
class DlgTraceStdTreeDbTest : public TraceDlgTest {
protected:
    void SetUp() override
    {
        TraceDlgTest::SetUp();
        // A fatal failure in the base SetUp() only leaves that function. Without this check the
        // folders would be written to a database that may not be ready.
        if (HasFatalFailure())
            return;
        // Area and Count in the site folders, Length in Walls, Perimeter at the top.
        SetFolder(QStringLiteral("Area"), QStringLiteral("Site|Paving"));
        SetFolder(QStringLiteral("Count"), QStringLiteral("Site"));
        SetFolder(QStringLiteral("Length"), QStringLiteral("Walls"));
        // The empty-folder hint is switched off so that its window stays out of the other tests.
        // The test about the hint switches it on before opening the dialog.
        GetAppPrefs()->WriteInt(RPref::HintUse_TraceTree, 0);
    }
    void TearDown() override
    {
        // The service is static and outlives the test. One test stores a lambda that refers to its
        // own local variable, so it must be dropped before another test can call it.
        T::GetServices().gridEdit.Reset();
        TraceDlgTest::TearDown();
    }
    // The whole trace is loaded and written back with a new folder, so its other fields stay as
    // they were.
    void SetFolder(const QString& desc, const QString& folder)
    {
        CRTrace trace;
        ASSERT_TRUE(m_stds.LoadStdTrace(desc, trace));
        trace.Folder = folder;
        QString message;
        ASSERT_TRUE(m_stds.UpdateStdTrace(trace, nullptr, message)) << qPrintable(message);
    }
    QString StoredFolder(const QString& desc)
    {
        CRTrace trace;
        // A trace at the top has an empty folder. The marker keeps that apart from a trace that is
        // no longer stored.
        return m_stds.LoadStdTrace(desc, trace) ? trace.Folder : QStringLiteral("<gone>");
    }
    std::unique_ptr<T> Open(int mode, const QString& preselect = {})
    {
        auto dlg = std::make_unique<T>(mode);
        // The description to preselect is handed over before Load(), and the dialog is shown once
        // it is filled. An empty one asks for no particular trace.
        dlg->SetPreselect(preselect);
        dlg->Load();
        // This is EXPECT because ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(ShowActive(dlg.get()));
        return dlg;
    }
    // The folder item of the path below the root ("" is the root).
    static QTreeWidgetItem* Item(T& dlg, const QString& path)
    {
        // The root is the single starting point and is not part of a path. "Site" is therefore a
        // child of this item.
        QTreeWidgetItem* item = dlg.GetTree()->topLevelItem(0);
        if (path.isEmpty())
            return item;
        // For "Site|Paving" the first round finds "Site" under the root and the second finds
        // "Paving" under "Site". If a part is missing, item becomes null, the inner loop is
        // skipped for the remaining parts, and null is returned.
        for (const QString& name : path.split(QLatin1Char('|'))) {
            QTreeWidgetItem* next = nullptr;
            for (int i = 0; item && i < item->childCount() && !next; ++i) {
                // The comparison respects case, so "walls" and "Walls" are different folders here,
                // as they are in the dialog.
                if (item->child(i)->text(0) == name)
                    next = item->child(i);
            }
            item = next;
        }
        return item;
    }
    // The tree as "path" lines, depth first in the order shown.
    static QStringList Folders(T& dlg)
    {
        QStringList out;
        // A std::function is used because the lambda has to call itself, which it does through the
        // captured reference.
        std::function<void(QTreeWidgetItem*, const QString&)> walk = [&](QTreeWidgetItem* item, const QString& path) {
            for (int i = 0; i < item->childCount(); ++i) {
                // Children of the root get their bare name, deeper ones the parent path in front:
                // "Site", then "Site|Paving". A parent comes out before its children.
                const QString p = path.isEmpty() ? item->child(i)->text(0) : path + '|' + item->child(i)->text(0);
                out << p;
                walk(item->child(i), p);
            }
        };
        walk(dlg.GetTree()->topLevelItem(0), {});
        return out;
    }
    static void ClickFolder(T& dlg, const QString& path)
    {
        QTreeWidgetItem* item = Item(dlg, path);
        ASSERT_NE(item, nullptr) << qPrintable(path);
        QTreeWidget* tree = dlg.GetTree();
        // Scrolling comes before the rectangle is read, because the rectangle depends on the
        // scroll position. It also opens collapsed parents, without which the item would have no
        // place to click.
        tree->scrollToItem(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    }
    static QStringList Listed(T& dlg) { return ListTexts(dlg.GetList()); }
    static QPoint RowCentre(T& dlg, const QString& desc)
    {
        CListBoxTrace* list = dlg.GetList();
        const int row = list->FindDesc(desc);
        EXPECT_GE(row, 0) << qPrintable(desc);
        // A missing row is reported above and gives a null point, so the test fails without
        // reading an item that is not there.
        return row < 0 ? QPoint() : list->visualItemRect(list->item(row)).center();
    }
    // A label edit as the user makes it: F2 on the folder, the name typed, Enter.
    static void Rename(T& dlg, const QString& path, const QString& name)
    {
        // The click makes the folder the current item, which is the one F2 edits.
        ClickFolder(dlg, path);
        QTreeWidget* tree = dlg.GetTree();
        QTest::keyClick(tree, Qt::Key_F2);
        // The label editor is a line edit that exists inside the tree only while a name is being
        // edited, so finding one proves that the edit has started.
        auto* edit = tree->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr) << "F2 starts the label edit";
        edit->selectAll();
        // Typing an empty name would send no keys and leave the old label. Delete removes the
        // selected text instead.
        if (name.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            QTest::keyClicks(edit, name);
        QTest::keyClick(edit, Qt::Key_Return);
        // The short wait lets posted events run, including the delayed deletion of the label
        // editor. Otherwise the next search for a line edit could find the old one.
        QTest::qWait(20);
    }
    // Right click at the point of the view; the entry of that text is chosen in the menu.
    static void ChooseInMenu(QAbstractItemView* view, QPoint at, const QString& entry, QStringList* offered = nullptr)
    {
        // The timer is started first because the menu keeps the call below from returning until it
        // closes. The timer then fires inside the menu's own event loop.
        QTimer::singleShot(30, [entry, offered] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr) << "a menu opens";
            QAction* pick = nullptr;
            for (QAction* a : menu->actions()) {
                // The texts are collected as shown, with separators left out, and are added to
                // whatever the list already holds.
                if (offered && !a->isSeparator())
                    *offered << a->text();
                if (a->text() == entry)
                    pick = a;
            }
            if (pick) {
                // The entry is made active and chosen with Return, as from the keyboard, so the
                // menu closes and reports the choice itself.
                menu->setActiveAction(pick);
                QTest::keyClick(menu, Qt::Key_Return);
            } else {
                // If the entry is not offered, the menu still has to be closed, or the call that
                // opened it would not return. Tests can use this to read the entries without
                // choosing one.
                menu->close();
            }
        });
        // The event carries the point twice: in viewport coordinates, to find the item, and in
        // screen coordinates, for the place of the menu.
        QContextMenuEvent e(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
        QApplication::sendEvent(view->viewport(), &e);
    }
    // The drag of the list's trace over the folder: whether the tree takes it, and the drop.
    static bool DragOnto(T& dlg, const QString& desc, const QString& path, bool drop)
    {
        CListBoxTrace* list = dlg.GetList();
        const QPoint pressed = RowCentre(dlg, desc);
        // The press on the row comes first, as in a real drag, and selects the trace in the list.
        // The drag itself is made of events sent by hand.
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, pressed);
        QMimeData data;
        // The data is the description in UTF-8 with a zero byte at the end: "Count" gives six
        // bytes.
        data.setData(CRTraceTreeMgr::DragFormat(), desc.toUtf8() + '\0');
        QTreeWidget* tree = dlg.GetTree();
        const QPoint at = tree->visualItemRect(Item(dlg, path)).center();
        QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(tree->viewport(), &enter);
        // The answer is taken from the enter event. A drop is sent only if the tree accepted it,
        // as a widget that refuses the drag gets no drop.
        const bool taken = enter.isAccepted();
        if (drop && taken) {
            QDropEvent dropped(QPointF(at), Qt::MoveAction, &data, Qt::LeftButton, {});
            QApplication::sendEvent(tree->viewport(), &dropped);
        }
        // The release ends the press made above, so the list is not left with its button held for
        // the steps that follow.
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, pressed);
        return taken;
    }
};

TEST_P(DlgTraceStdTreeDbTest, TheTreeShowsTheFoldersOfThePathsAndEachFolderItsOwnTraces)
{
    // Without the grid the button stays off; with it a click opens it over the tree.
    {
        // This dialog has its own block, so it is destroyed before the service is set.
        auto bare = Open(CRTraceTreeMgr::ModeMaintain, QString());
        EXPECT_FALSE(bare->GetGridEdit()->isEnabled());
    }
    QWidget* gridParent = nullptr;
    // The service has to be in place before the dialog opens, since the button is expected to be
    // on right afterwards. The lambda notes the parent it is given, which must be the dialog.
    T::GetServices().gridEdit = [&](QWidget* parent) { gridParent = parent; };
    auto dlg = Open(CRTraceTreeMgr::ModeMaintain, QStringLiteral("Area"));
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Standard Trace Maintenance"));
    EXPECT_EQ(dlg->GetTree()->topLevelItem(0)->text(0), QStringLiteral("Standard Traces"));
    EXPECT_EQ(Folders(*dlg), QStringList({"Site", "Site|Paving", "Walls"}));
    // The preselected trace's folder is opened and its trace selected.
    EXPECT_EQ(dlg->GetTree()->currentItem(), Item(*dlg, QStringLiteral("Site|Paving")));
    EXPECT_EQ(Listed(*dlg), QStringList({"Area"}));
    ASSERT_NE(dlg->GetList()->GetSelTrace(), nullptr);
    EXPECT_EQ(dlg->GetList()->GetSelTrace()->Desc, QStringLiteral("Area"));
    // isVisibleTo() asks whether the box would be seen with the dialog shown, so it tests the
    // box's own state. The controls carry their id as object name.
    EXPECT_FALSE(dlg->findChild<QCheckBox*>(QString::number(T::IdcShowAtStart))->isVisibleTo(dlg.get()));
    EXPECT_TRUE(dlg->GetGridEdit()->isEnabled());
    Shot(dlg.get(), QStringLiteral("trace-std-tree.png"));
    QTest::mouseClick(dlg->GetGridEdit(), Qt::LeftButton);
    EXPECT_EQ(gridParent, dlg.get());

    ClickFolder(*dlg, QStringLiteral("Site"));
    EXPECT_EQ(Listed(*dlg), QStringList({"Count"})) << "not the traces of the subfolder";
    ClickFolder(*dlg, QString());
    // The root lists the traces whose folder is empty, which is only "Perimeter" after SetUp().
    EXPECT_EQ(Listed(*dlg), QStringList({"Perimeter"}));
}

TEST_P(DlgTraceStdTreeDbTest, RenamingAFolderRewritesThePathsBelowItAndRefusesBadNames)
{
    auto dlg = Open(CRTraceTreeMgr::ModeMaintain);
    // Two stored paths change with one rename: "Site" becomes "Grounds", and "Site|Paving" becomes
    // "Grounds|Paving" with its second part kept.
    Rename(*dlg, QStringLiteral("Site"), QStringLiteral("Grounds"));
    EXPECT_EQ(boxes.Texts(), QStringList());
    EXPECT_EQ(StoredFolder(QStringLiteral("Area")), QStringLiteral("Grounds|Paving"));
    EXPECT_EQ(StoredFolder(QStringLiteral("Count")), QStringLiteral("Grounds"));
    EXPECT_EQ(StoredFolder(QStringLiteral("Length")), QStringLiteral("Walls")) << "other folders keep theirs";
    EXPECT_EQ(Folders(*dlg), QStringList({"Grounds", "Grounds|Paving", "Walls"}));
    EXPECT_EQ(dlg->GetTree()->currentItem(), Item(*dlg, QStringLiteral("Grounds")));

    // A blank name and a name a sibling already has are refused. So is one containing "|", because
    // "Walls|East" would read back as two levels.
    const struct {
        const char* name;
        const char* message;
    } refused[] = {{"", "Blank branch names are not permitted."},
                   {"Walls|East", "The character \"|\" cannot be used in branch names."},
                   {"Walls", "A branch already exists with the name \"Walls\"."}};
    for (const auto& c : refused) {
        boxes.Clear();
        // Each round looks for "Grounds" again, so a refused name must also have been taken off
        // the label. Otherwise the next round would not find its folder.
        Rename(*dlg, QStringLiteral("Grounds"), QString::fromLatin1(c.name));
        EXPECT_EQ(boxes.Texts(), QStringList({c.message})) << c.name;
        EXPECT_EQ(StoredFolder(QStringLiteral("Count")), QStringLiteral("Grounds")) << c.name;
        EXPECT_EQ(Folders(*dlg), QStringList({"Grounds", "Grounds|Paving", "Walls"})) << c.name;
    }
    // Names are compared with their case: "walls" may stand beside "Walls".
    boxes.Clear();
    Rename(*dlg, QStringLiteral("Grounds"), QStringLiteral("walls"));
    EXPECT_EQ(boxes.Texts(), QStringList());
    EXPECT_EQ(StoredFolder(QStringLiteral("Area")), QStringLiteral("walls|Paving"));
    // The number of folders is compared and not their order, so the test does not depend on how
    // "walls" and "Walls" sort.
    EXPECT_EQ(Folders(*dlg).size(), 3);

    // Read back, the tree is what was stored.
    auto again = Open(CRTraceTreeMgr::ModeMaintain);
    // A second dialog builds its tree from the database, so this checks what was written and not
    // what the first dialog still shows.
    EXPECT_TRUE(Folders(*again).contains(QStringLiteral("walls|Paving")));
}

TEST_P(DlgTraceStdTreeDbTest, DeletingAFolderKeepsItsTracesInTheParentOrDeletesThemWhenAsked)
{
    auto dlg = Open(CRTraceTreeMgr::ModeMaintain);
    // No keeps everything.
    boxes.QueueAnswer(IDNO);
    ChooseInMenu(dlg->GetTree(), dlg->GetTree()->visualItemRect(Item(*dlg, QStringLiteral("Site"))).center(),
                 QStringLiteral("Delete Folder"));
    EXPECT_EQ(boxes.Texts(), QStringList({"Are you sure you want to delete branch \"Site\"?"}));
    EXPECT_EQ(StoredFolder(QStringLiteral("Area")), QStringLiteral("Site|Paving"));

    // Yes: every trace below goes to the parent, the subfolder too.
    boxes.QueueAnswer(IDYES);
    ChooseInMenu(dlg->GetTree(), dlg->GetTree()->visualItemRect(Item(*dlg, QStringLiteral("Site"))).center(),
                 QStringLiteral("Delete Folder"));
    // "Area" was two levels down in "Site|Paving" and goes to the root as well. The subfolder is
    // not moved up as "Paving"; it disappears with its parent.
    EXPECT_EQ(StoredFolder(QStringLiteral("Area")), QString());
    EXPECT_EQ(StoredFolder(QStringLiteral("Count")), QString());
    EXPECT_EQ(Folders(*dlg), QStringList({"Walls"}));
    EXPECT_EQ(dlg->GetTree()->currentItem(), Item(*dlg, QString()));
    EXPECT_EQ(Listed(*dlg), QStringList({"Area", "Count", "Perimeter"}));

    // With its traces: gone from the standards, and the setting that named one is cleared.
    GetAppPrefs()->WriteStr(RPref::DwgView_EditTrace, QStringLiteral("Length"));
    boxes.Clear();
    boxes.QueueAnswer(IDYES);
    QStringList offered;
    ChooseInMenu(dlg->GetTree(), dlg->GetTree()->visualItemRect(Item(*dlg, QStringLiteral("Walls"))).center(),
                 QStringLiteral("Delete Folder AND ITS TRACES"), &offered);
    EXPECT_EQ(offered, QStringList({"Add New Folder", "Edit Folder Name\tF2", "Delete Folder",
                                    "Delete Folder AND ITS TRACES"}));
    EXPECT_EQ(boxes.Texts(),
              QStringList({"Are you sure you want to delete branch \"Walls\"\nAND ALL THE TRACES IT CONTAINS?"}));
    EXPECT_EQ(StoredFolder(QStringLiteral("Length")), QStringLiteral("<gone>"));
    EXPECT_EQ(StoredDescs(), QStringList({"Area", "Count", "Perimeter"}));
    QString editTrace;
    GetAppPrefs()->ReadStr(RPref::DwgView_EditTrace, editTrace);
    EXPECT_EQ(editTrace, QString());
    // The three traces left all lie at the top, so no path names a folder and the tree is empty
    // below the root.
    EXPECT_EQ(Folders(*dlg), QStringList());

    // The root offers a new folder only.
    offered.clear();
    ChooseInMenu(dlg->GetTree(), dlg->GetTree()->visualItemRect(Item(*dlg, QString())).center(), QString(), &offered);
    EXPECT_EQ(offered, QStringList({"Add New Folder"}));
}

TEST_P(DlgTraceStdTreeDbTest, ATraceDraggedOntoAnotherFolderMovesThereButNotOntoItsOwn)
{
    auto dlg = Open(CRTraceTreeMgr::ModeMaintain, QStringLiteral("Count"));
    EXPECT_FALSE(DragOnto(*dlg, QStringLiteral("Count"), QStringLiteral("Site"), false)) << "its own folder";
    ASSERT_TRUE(DragOnto(*dlg, QStringLiteral("Count"), QStringLiteral("Walls"), true));
    EXPECT_EQ(StoredFolder(QStringLiteral("Count")), QStringLiteral("Walls"));
    // "Count" was the one trace directly in "Site". "Area" lies in the subfolder and is not
    // listed, so the list is now empty.
    EXPECT_EQ(Listed(*dlg), QStringList()) << "it leaves the folder shown";
    ClickFolder(*dlg, QStringLiteral("Walls"));
    EXPECT_EQ(Listed(*dlg), QStringList({"Count", "Length"}));
    // Another format is no trace of the list.
    QMimeData text;
    // The text is the description of a trace that exists, so the refusal can only come from the
    // format of the data.
    text.setText(QStringLiteral("Count"));
    QTreeWidget* tree = dlg->GetTree();
    QDragEnterEvent enter(tree->visualItemRect(Item(*dlg, QStringLiteral("Site"))).center(), Qt::MoveAction, &text,
                          Qt::LeftButton, {});
    QApplication::sendEvent(tree->viewport(), &enter);
    EXPECT_FALSE(enter.isAccepted());
}

TEST_P(DlgTraceStdTreeDbTest, ANewFolderIsEditedAtOnceWarnsWhileEmptyAndIsGoneWhenLeftEmpty)
{
    // The preference is written before the dialog opens, replacing the 0 from SetUp().
    GetAppPrefs()->WriteInt(RPref::HintUse_TraceTree, 1);
    auto dlg = Open(CRTraceTreeMgr::ModeMaintain);
    ChooseInMenu(dlg->GetTree(), dlg->GetTree()->visualItemRect(Item(*dlg, QStringLiteral("Walls"))).center(),
                 QStringLiteral("Add New Folder"));
    QTreeWidget* tree = dlg->GetTree();
    // The folder is already in the tree under its default name while the label is being edited, so
    // giving up the edit leaves a named folder behind.
    ASSERT_NE(Item(*dlg, QStringLiteral("Walls|New Folder")), nullptr);
    EXPECT_EQ(tree->currentItem(), Item(*dlg, QStringLiteral("Walls|New Folder")));
    auto* edit = tree->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr) << "its name is being edited";
    CDlgHint* hint = dlg->GetMgr().GetHint();
    ASSERT_NE(hint, nullptr) << "the empty folder is warned of";
    EXPECT_EQ(hint->windowTitle(), QStringLiteral("Empty Trace Folder Warning"));
    EXPECT_EQ(hint->GetShowBox()->text(), QStringLiteral("Display this hint for empty trace tree branches"));
    Shot(hint, QStringLiteral("trace-tree-hint.png"));
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("North"));
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::qWait(20);
    EXPECT_NE(Item(*dlg, QStringLiteral("Walls|North")), nullptr);
    EXPECT_NE(dlg->GetMgr().GetHint(), nullptr) << "still empty";

    // A second new folder beside the first takes the next free name.
    ChooseInMenu(tree, tree->visualItemRect(Item(*dlg, QStringLiteral("Walls"))).center(), QStringLiteral("Add New Folder"));
    // Escape keeps the default name. It is free again because the first folder has been renamed to
    // "North".
    QTest::keyClick(tree->findChild<QLineEdit*>(), Qt::Key_Escape);
    EXPECT_NE(Item(*dlg, QStringLiteral("Walls|New Folder")), nullptr);

    // A trace dragged into the folder fills it; the other empty one keeps the hint.
    ClickFolder(*dlg, QStringLiteral("Walls"));
    ASSERT_TRUE(DragOnto(*dlg, QStringLiteral("Length"), QStringLiteral("Walls|North"), true));
    EXPECT_EQ(StoredFolder(QStringLiteral("Length")), QStringLiteral("Walls|North"));
    EXPECT_NE(dlg->GetMgr().GetHint(), nullptr);

    // Built again from the stored paths, the empty folder is gone.
    auto again = Open(CRTraceTreeMgr::ModeMaintain);
    // "Walls" no longer holds a trace of its own but stays as the first part of "Walls|North". The
    // empty "Walls|New Folder" was not stored in any path.
    EXPECT_EQ(Folders(*again), QStringList({"Site", "Site|Paving", "Walls", "Walls|North"}));
    // The pointer was taken when the hint first appeared, so this also relies on the same window
    // having stayed open. The wait lets it close before the manager is asked again.
    QTest::mouseClick(hint->GetCancelButton(), Qt::LeftButton);
    QTest::qWait(20);
    EXPECT_EQ(dlg->GetMgr().GetHint(), nullptr);
}

TEST_P(DlgTraceStdTreeDbTest, TheListMenuAddsInTheFolderEditsAndDeletesTraces)
{
    auto dlg = Open(CRTraceTreeMgr::ModeMaintain, QStringLiteral("Length"));
    CListBoxTrace* list = dlg->GetList();
    QString shown;
    // Two answers are nested here: the menu helper picks the entry, and this callback works the
    // editor that the entry opens. Both are done when ChooseInMenu() returns.
    OnNextModal([&shown](QDialog* d) {
        shown = Ctrl<QLineEdit>(d, CDlgTrace::IdcDesc)->text();
        TypeInto(Ctrl<QLineEdit>(d, CDlgTrace::IdcDesc), QStringLiteral("Curtain wall"));
        QTest::mouseClick(d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    ChooseInMenu(list, RowCentre(*dlg, QStringLiteral("Length")), QStringLiteral("Add New Trace"));
    // The proposed description is the selected trace's with a 2 added, so it does not collide with
    // "Length".
    EXPECT_EQ(shown, QStringLiteral("Length2"));
    EXPECT_EQ(StoredFolder(QStringLiteral("Curtain wall")), QStringLiteral("Walls")) << "the folder shown";
    EXPECT_EQ(Listed(*dlg), QStringList({"Curtain wall", "Length"}));
    EXPECT_EQ(list->GetSelTrace()->Desc, QStringLiteral("Curtain wall"));

    // Delete asks nothing and clears the setting that named the trace.
    GetAppPrefs()->WriteStr(RPref::DwgView_EditTrace, QStringLiteral("Curtain wall"));
    ChooseInMenu(list, RowCentre(*dlg, QStringLiteral("Curtain wall")), QStringLiteral("Delete Trace"));
    EXPECT_EQ(boxes.Texts(), QStringList());
    EXPECT_EQ(StoredFolder(QStringLiteral("Curtain wall")), QStringLiteral("<gone>"));
    EXPECT_EQ(Listed(*dlg), QStringList({"Length"}));
    QString editTrace;
    GetAppPrefs()->ReadStr(RPref::DwgView_EditTrace, editTrace);
    EXPECT_EQ(editTrace, QString());

    // A trace another user deleted: Edit says so and the trace leaves the dialog.
    QString message;
    // The trace is removed directly in the database, so the dialog still lists it and can offer
    // Edit for it.
    ASSERT_TRUE(m_stds.DeleteStdTrace(QStringLiteral("Length"), message));
    ChooseInMenu(list, RowCentre(*dlg, QStringLiteral("Length")), QStringLiteral("Edit Trace"));
    EXPECT_EQ(boxes.Texts(), QStringList({"The trace has been deleted by another user"}));
    EXPECT_EQ(Listed(*dlg), QStringList());
}

TEST_P(DlgTraceStdTreeDbTest, ATextDroppedOnATraceStartsANewTraceOfThatDescription)
{
    auto dlg = Open(CRTraceTreeMgr::ModeMaintain, QStringLiteral("Area"));
    QString shown;
    OnNextModal([&shown](QDialog* d) {
        shown = Ctrl<QLineEdit>(d, CDlgTrace::IdcDesc)->text();
        QTest::mouseClick(d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    CListBoxTrace* list = dlg->GetList();
    QMimeData data;
    // The text has spaces and a line break around it. The editor must show "Parking lot" without
    // them.
    data.setText(QStringLiteral("  Parking lot \n"));
    const QPoint at = RowCentre(*dlg, QStringLiteral("Area"));
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(list->viewport(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(list->viewport(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    // The editor may open after the drop event has returned, so the test waits for up to three
    // seconds. The editor runs inside that wait, and the trace is stored by the time the wait
    // ends.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty(); }, 3000));
    EXPECT_EQ(shown, QStringLiteral("Parking lot"));
    CRTrace stored;
    ASSERT_TRUE(m_stds.LoadStdTrace(QStringLiteral("Parking lot"), stored));
    EXPECT_EQ(stored.DataTypes[0], int(CRTrace::Area)) << "a copy of the trace it was dropped on";
    EXPECT_EQ(stored.Folder, QStringLiteral("Site|Paving"));
}

TEST_P(DlgTraceStdTreeDbTest, TheSelectionTreeChoosesATraceAndOkWithoutOneStaysOpen)
{
    auto dlg = Open(CRTraceTreeMgr::ModeSelect);
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Standard Trace Selection"));
    EXPECT_FALSE(dlg->GetGridEdit()->isVisibleTo(dlg.get()));
    // No menus to change anything here.
    QTimer::singleShot(30, [] { EXPECT_EQ(QApplication::activePopupWidget(), nullptr); });
    QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(5, 5), dlg->GetTree()->viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(dlg->GetTree()->viewport(), &e);
    // The wait is longer than the 30 ms of the timer, so the check for a menu has run before the
    // test goes on.
    QTest::qWait(50);

    ClickFolder(*dlg, QStringLiteral("Walls"));
    // Opening a folder may select a trace in it. The selection is cleared so that OK has nothing
    // to return.
    dlg->GetList()->clearSelection();
    QTest::mouseClick(dlg->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    EXPECT_TRUE(dlg->isVisible()) << "nothing chosen yet";
    // Through the window, as a real double click arrives: press, release, press, double click.
    CListBoxTrace* list = dlg->GetList();
    // The event goes to the window, so the row's centre has to be mapped from the list's viewport
    // to the dialog.
    QTest::mouseDClick(dlg->windowHandle(), Qt::LeftButton, {},
                       list->viewport()->mapTo(dlg.get(), RowCentre(*dlg, QStringLiteral("Length"))));
    EXPECT_EQ(dlg->result(), int(QDialog::Accepted));
    ASSERT_NE(dlg->GetChosen(), nullptr);
    EXPECT_EQ(dlg->GetChosen()->Desc, QStringLiteral("Length"));
    QString last;
    GetAppPrefs()->ReadStr(RPref::TraceLastSelect, last);
    // Accepting the dialog also stores the chosen description in the preferences.
    EXPECT_EQ(last, QStringLiteral("Length"));
}

TEST_P(DlgTraceStdTreeDbTest, UnderALockThatProtectsTracesTheTreeChangesNothing)
{
    CSbvStdSec& lock = CSbvStdSec::Get();
    lock.SetPassword(QStringLiteral("site"));
    lock.SetFlag(CSbvStdSec::Traces, true);
    lock.Save(false);
    auto dlg = Open(CRTraceTreeMgr::ModeMaintain);
    EXPECT_FALSE(dlg->GetGridEdit()->isEnabled());
    ClickFolder(*dlg, QStringLiteral("Site"));
    QTest::keyClick(dlg->GetTree(), Qt::Key_F2);
    // F2 was pressed on the current folder, so the missing line edit shows that the lock prevents
    // the edit from starting.
    EXPECT_EQ(dlg->GetTree()->findChild<QLineEdit*>(), nullptr) << "no label edit";
    // The drag is refused on entering the tree, so the helper sends no drop although one is asked
    // for. The stored folder confirms that nothing moved.
    EXPECT_FALSE(DragOnto(*dlg, QStringLiteral("Count"), QStringLiteral("Walls"), true));
    EXPECT_EQ(StoredFolder(QStringLiteral("Count")), QStringLiteral("Site"));
}

// The fixture takes its engine from this list, so the folder tests run once, on Sqlite.
INSTANTIATE_TEST_SUITE_P(Sqlite, DlgTraceStdTreeDbTest, ::testing::Values(RTestEngine::Sqlite), ProjDbEngineName);

}  // namespace
