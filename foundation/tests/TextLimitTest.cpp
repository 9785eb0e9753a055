// Text fields limited to their column: typing, pasting and text set from outside stop at the
// limit, counted in characters and in the column's UTF-8 bytes, and the edit says so.
#include "foundation/widgets/TextLimit.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

namespace {

void HideTip()
{
    QToolTip::hideText();
    QApplication::processEvents();
}

// Key by key, as typed; letters beyond ASCII too.
void Type(QWidget* edit, const QString& text)
{
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

bool SaidLimit(int limit) { return QToolTip::isVisible() && QToolTip::text() == TextLimitMessage(limit); }

}  // namespace

TEST(TextLimit, ALineEditTakesNoMoreThanTheLimitAndSaysSo)
{
    struct Case {
        int columnBytes;
        int maxChars;
        QString typed;
        QString kept;
        int limit;
    } cases[] = {
        // The column alone: characters beyond it are refused.
        {10, 0, QString(14, u'x'), QString(10, u'x'), 10},
        // A smaller limit of the field's own wins.
        {60, 5, QStringLiteral("abcdefgh"), QStringLiteral("abcde"), 5},
        // Two bytes a letter: the column holds five of them.
        {10, 0, QString(8, QChar(0xE9)), QString(5, QChar(0xE9)), 10},
        // No column (no database) and no own limit: anything goes.
        {0, 0, QString(300, u'y'), QString(300, u'y'), 0},
    };
    for (const Case& c : cases) {
        HideTip();
        QLineEdit edit;
        LimitTextField(&edit, c.columnBytes, c.maxChars);
        edit.show();
        Type(&edit, c.typed);
        EXPECT_EQ(edit.text(), c.kept) << c.typed.toStdString();
        EXPECT_EQ(SaidLimit(c.limit), c.limit > 0) << c.typed.toStdString();
    }
}

TEST(TextLimit, APasteLongerThanTheColumnIsCutAndSaid)
{
    HideTip();
    QLineEdit edit;
    LimitTextField(&edit, 127, 127);
    edit.show();
    QApplication::clipboard()->setText(QString(300, u'd'));
    edit.paste();
    EXPECT_EQ(edit.text().size(), 127);
    EXPECT_TRUE(SaidLimit(127));

    // Text that fits says nothing.
    HideTip();
    QLineEdit other;
    LimitTextField(&other, 127, 127);
    other.show();
    QApplication::clipboard()->setText(QStringLiteral("Harbour Terminal"));
    other.paste();
    EXPECT_EQ(other.text(), QStringLiteral("Harbour Terminal"));
    EXPECT_FALSE(QToolTip::isVisible());
}

TEST(TextLimit, APlainTextEditKeepsOnlyWhatFits)
{
    HideTip();
    QPlainTextEdit edit;
    LimitTextField(&edit, 200, 12);
    edit.show();
    Type(&edit, QStringLiteral("Wall A north"));
    ASSERT_EQ(edit.toPlainText(), QStringLiteral("Wall A north"));
    EXPECT_FALSE(QToolTip::isVisible());
    Type(&edit, QStringLiteral("!"));
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("Wall A north"));
    EXPECT_EQ(edit.textCursor().position(), 12);
    EXPECT_TRUE(SaidLimit(12));

    // A paste in the middle that does not fit leaves the text and the caret as they were.
    HideTip();
    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(4);
    edit.setTextCursor(cursor);
    edit.insertPlainText(QStringLiteral("XYZ"));
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("Wall A north"));
    EXPECT_EQ(edit.textCursor().position(), 4);
    EXPECT_TRUE(SaidLimit(12));

    // A text set from outside that is already too long is cut to the limit.
    edit.setPlainText(QString(20, QChar(0xE9)));
    EXPECT_EQ(edit.toPlainText(), QString(12, QChar(0xE9)));
}
