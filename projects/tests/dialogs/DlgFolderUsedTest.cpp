// The folder-used question: the folder shown as a path in its tree, No as the default answer,
// and Yes the only way to reuse the folder.
#include "projects/dialogs/DlgFolderUsed.h"

#include "guikit/GuiXTree.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

namespace {

// The names from the tree's top down to its deepest item.
QStringList ShownPath(const CRXTreeDir& tree)
{
    QStringList parts;
    for (QTreeWidgetItem* item = tree.topLevelItem(0); item; item = item->childCount() ? item->child(0) : nullptr)
        parts << item->text(0);
    return parts;
}

TEST(DlgFolderUsed, TheTreeShowsTheFolderAndOnlyYesReusesIt)
{
    struct Case {
        const char* what;
        int key;  // 0: the Yes button is clicked
        int result;
    };
    for (const Case c : {Case{"Enter takes the default No", Qt::Key_Return, QDialog::Rejected},
                         Case{"Escape", Qt::Key_Escape, QDialog::Rejected}, Case{"Yes clicked", 0, QDialog::Accepted}}) {
        SCOPED_TRACE(c.what);
        CDlgFolderUsed dlg(QStringLiteral("/jobs/Mall/"));
        QTimer::singleShot(0, &dlg, [&] {
            EXPECT_EQ(ShownPath(*dlg.GetTree()), QStringList({"/", "jobs", "Mall"}));
            EXPECT_TRUE(dlg.GetNo()->isDefault());
            EXPECT_FALSE(dlg.GetYes()->isDefault());
            if (c.key)
                QTest::keyClick(&dlg, Qt::Key(c.key));
            else
                QTest::mouseClick(dlg.GetYes(), Qt::LeftButton);
        });
        EXPECT_EQ(dlg.exec(), c.result);
    }
}

TEST(DlgFolderUsed, AFolderNoProjectUsesIsTakenWithoutAQuestion)
{
    // No project database is open: no project can use the folder.
    EXPECT_TRUE(CheckProjFolderUsed(QStringLiteral("/jobs/Mall")));
}

}  // namespace
