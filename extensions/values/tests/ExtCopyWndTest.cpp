// The copy window of the template editor: templates by description (equal ones in the manager's
// order) with their variables that are not required, a double-clicked variable copied into the
// edited template, and the editor told when the window closes.
#include "extensions/std/DlgExtStdEdit.h"
#include "data/DataLayer.h"
#include "extensions/std/ExtGridFmla.h"
#include "extensions/std/ExtStdHooks.h"
#include "extensions/values/DlgExtCopy.h"
#include "extensions/values/ExtValDialogs.h"
#include "foundation/tests/FreshPrefs.h"
#include "guikit/tests/GuiTestUtil.h"
#include "model/extensions/tests/ExtTestKit.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class ExtCopyWndTest : public FreshPrefsTest {
protected:
    void SetUp() override
    {
        FreshPrefsTest::SetUp();
        scope = std::make_unique<RExtStoreScope>();
        InstallExtValueDialogs();
        for (const auto& [desc, var] : {std::pair{"Walls", "Studs"}, std::pair{"Floors", "Boards"}, std::pair{"Walls", "Plates"}}) {
            CSbvExtStdFmla std;
            std.Desc = QString::fromLatin1(desc);
            AddNum(std, QString::fromLatin1(var), QStringLiteral("1"), 0);
            AddNum(std, QStringLiteral("Fixed"), QStringLiteral("1"), 0).Req = 1;
            AddTemplate(std);
        }
    }
    void TearDown() override
    {
        GetExtStdHooks().openCopyWnd = {};
        scope.reset();
        FreshPrefsTest::TearDown();
    }
    std::unique_ptr<RExtStoreScope> scope;
};

QStringList Rows(const QTreeWidget& tree)
{
    QStringList rows;
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
        const QTreeWidgetItem* top = tree.topLevelItem(i);
        QStringList vars;
        for (int j = 0; j < top->childCount(); ++j)
            vars << top->child(j)->text(0);
        rows << top->text(0) + u':' + vars.join(u',');
    }
    return rows;
}

}  // namespace

TEST_F(ExtCopyWndTest, ADoubleClickedVariableIsCopiedIntoTheEditedTemplate)
{
    CSbvExtStdFmla edited;
    edited.Desc = QStringLiteral("Ceilings");
    CDlgExtStdEditFmla editor(edited, CDlgExtStdEdit::ModeNew, nullptr, nullptr);
    editor.show();
    QPushButton* open = editor.findChild<QPushButton*>(QString::number(CDlgExtStdEditFmla::IdcCopyWnd));
    ASSERT_TRUE(open);
    ASSERT_TRUE(open->isEnabled());
    QTest::mouseClick(open, Qt::LeftButton);
    auto* window = editor.findChild<CDlgExtCopy*>();
    ASSERT_TRUE(window);
    EXPECT_FALSE(open->isEnabled()) << "one copy window";
    EXPECT_EQ(Rows(*window->Tree()), (QStringList{"Floors:Boards", "Walls:Studs", "Walls:Plates"}));

    const int before = editor.GetRecMgr()->GetVarCount();
    // A template's row copies nothing; a variable's row copies it.
    window->Tree()->setCurrentItem(window->Tree()->topLevelItem(1));
    EXPECT_FALSE(window->CopySelected());
    QTreeWidgetItem* plates = window->Tree()->topLevelItem(2)->child(0);
    window->Tree()->setCurrentItem(plates);
    const QRect r = window->Tree()->visualItemRect(plates);
    // A double click, as the window system delivers it: a click, then the second press.
    QTest::mouseClick(window->Tree()->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(window->Tree()->viewport(), Qt::LeftButton, {}, r.center());
    guitest::Flush();
    ASSERT_EQ(editor.GetRecMgr()->GetVarCount(), before + 1);
    EXPECT_EQ(editor.GetRecMgr()->GetVarAt(before)->Name, "Plates");

    window->close();
    guitest::Flush();
    EXPECT_TRUE(open->isEnabled()) << "the editor heard of the closing";
}
