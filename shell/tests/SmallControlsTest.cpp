// The small controls of the bars and the ribbon: the page edit, the ribbon slider and its node,
// and the image-and-text label's text area.
#include "platform/ui/RibbonBar.h"
#include "shell/RibbonSlider.h"
#include "foundation/widgets/WndImgLst.h"
#include "shell/XEditPage.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QDataStream>
#include <QKeyEvent>
#include <QSignalSpy>

namespace {

// sendEvent runs the widget's handler before it returns, so a test can check the widget's state
// right after this call. Whatever the handler posts still waits for the event loop.
void Key(QWidget& target, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&target, &press);
}

// setText replaces the whole content without key events; the Return key then makes the edit act on
// it.
void Type(CXEditPage& edit, const QString& text)
{
    edit.setText(text);
    Key(edit, Qt::Key_Return);
}

TEST(XEditPageTest, ShowsThePageOfTheCountAndGoesToAPageInRange)
{
    CXEditPage edit;
    QSignalSpy posted(&edit, &CXEditPage::command);
    // Pages count from 0 in the calls and from 1 in the text: -1 means no page and leaves the edit
    // empty, while index 1 of 5 reads "Pg 2 of 5".
    edit.SetPage(-1, 5);
    EXPECT_TRUE(edit.text().isEmpty());
    edit.SetPage(1, 5);
    EXPECT_EQ(edit.text(), QStringLiteral("Pg 2 of 5"));

    // Out of range: nothing changes and nothing is posted.
    for (const char* typed : {"0", "6", "x", ""}) {
        SCOPED_TRACE(typed);
        Type(edit, QString::fromLatin1(typed));
        EXPECT_EQ(edit.GetPage(), 1);
    }
    // A wrongly posted command would still be queued here, so the queue is emptied before the
    // count is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(posted.size(), 0);

    // Blanks around the number are accepted, and the typed 4 becomes index 3.
    Type(edit, QStringLiteral(" 4 "));
    EXPECT_EQ(edit.GetPage(), 3);
    EXPECT_EQ(edit.text(), QStringLiteral("Pg 4 of 5"));
    // The page changes at once, but the command comes only through the event loop, so the spy is
    // still empty until the wait.
    EXPECT_EQ(posted.size(), 0);
    ASSERT_TRUE(posted.wait(1000));
    EXPECT_EQ(posted[0][0].toUInt(), CXEditPage::kCmdGoToTypedPage);

    // Escape after typing restores the text of the stored page.
    edit.SetPage(1, 5);
    // The new text leaves the stored index at 1, which is what Escape goes back to.
    edit.setText(QStringLiteral("3"));
    Key(edit, Qt::Key_Escape);
    EXPECT_EQ(edit.text(), QStringLiteral("Pg 2 of 5"));

    edit.SetEnable(FALSE);
    EXPECT_FALSE(edit.isEnabled());
}

TEST(XEditPageTest, FocusShowsTheNumberAloneOnlyWithAPage)
{
    QWidget parent;
    auto* edit = new CXEditPage(&parent);
    auto* other = new QWidget(&parent);
    other->setFocusPolicy(Qt::StrongFocus);
    parent.show();
    edit->SetPage(-1, 0);
    QFocusEvent in(QEvent::FocusIn);
    // The focus event is sent directly, so the result doesn't depend on the window being
    // activated.
    QApplication::sendEvent(edit, &in);
    EXPECT_TRUE(edit->text().isEmpty());
    edit->SetPage(2, 9);
    QApplication::sendEvent(edit, &in);
    EXPECT_EQ(edit->text(), QStringLiteral("3"));
}

TEST(RibbonSliderTest, OnlyARealChangePostsTheCommand)
{
    RRibbonBar bar;
    // The slider's command is seen on the bar's signal, with the command ID as its argument.
    QSignalSpy posted(&bar, &RRibbonBar::command);
    CExtRibbonNodeSlider node(32852, QStringLiteral("Transparency"));
    node.TotalRange = 254;
    node.Pos = 128;
    node.ButtonExtent = 14;
    node.ControlExtent = 90;
    // The node's values are set before this call because the slider made here starts with them.
    ASSERT_NE(node.CreateButton(bar, &bar), nullptr);
    RBarSliderButton* slider = bar.FindSlider(32852);
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->GetPos(), 128);
    EXPECT_EQ(slider->GetTotalRange(), 254);
    EXPECT_EQ(slider->GetButtonExtentV(), 14);
    EXPECT_EQ(slider->GetControlExtentH(), 90);

    // 128 is already the position, so nothing may be posted; the move to 200 posts.
    slider->ChangePos(128);
    QCoreApplication::processEvents();
    EXPECT_EQ(posted.size(), 0);
    slider->ChangePos(200);
    ASSERT_TRUE(posted.wait(1000));
    EXPECT_EQ(posted[0][0].toUInt(), 32852u);
    EXPECT_EQ(slider->GetPos(), 200);
}

TEST(RibbonSliderTest, NodeKeepsItsFiveValuesThroughTheStreamAndAShortStreamFails)
{
    CExtRibbonNodeSlider fresh;
    EXPECT_EQ(fresh.ControlExtent, 50);
    EXPECT_EQ(fresh.TotalRange + fresh.Pos + fresh.PageSize + fresh.ButtonExtent, 0);

    CExtRibbonNodeSlider node(32852, QStringLiteral("Transparency"));
    // The five values all differ, so two fields swapped in the stream would show.
    node.TotalRange = 254;
    node.Pos = 77;
    node.PageSize = 16;
    node.ButtonExtent = 12;
    node.ControlExtent = 120;
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        ASSERT_TRUE(node.Serialize(out, true));
    }
    CExtRibbonNodeSlider read;
    {
        QDataStream in(bytes);
        ASSERT_TRUE(read.Serialize(in, false));
    }
    EXPECT_EQ(read.GetCmdID(), 32852u);
    EXPECT_EQ(read.TotalRange, 254);
    EXPECT_EQ(read.Pos, 77);
    EXPECT_EQ(read.PageSize, 16);
    EXPECT_EQ(read.ButtonExtent, 12);
    EXPECT_EQ(read.ControlExtent, 120);

    // The last integer missing.
    QDataStream shortIn(bytes.left(bytes.size() - 2));
    CExtRibbonNodeSlider partial;
    // Two bytes less cut into the last value, and Serialize must report that by returning false.
    EXPECT_FALSE(partial.Serialize(shortIn, false));
}

TEST(WndImgLstTest, TextAreaLeavesRoomForTheImageOnlyWhenThereIsOne)
{
    CRWndImgLst label;
    label.resize(200, 22);
    label.SetText(QStringLiteral("Mall"));
    EXPECT_EQ(label.TextArea(), QRect(1, 1, 196, 20));
    label.SetImage(0);
    // The image moves the left edge from 1 to 21 and takes 20 from the width, so the right edge
    // stays: 1 + 196 = 21 + 176 = 197.
    EXPECT_EQ(label.TextArea(), QRect(21, 1, 176, 20));
    EXPECT_TRUE(label.TextFits());
    label.SetText(QString(200, QLatin1Char('W')));
    EXPECT_FALSE(label.TextFits());
}

}  // namespace
