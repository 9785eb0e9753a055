// Clipboard texts: plain text, the "HTML Format" layout and data-object texts.
#include "foundation/ClipText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

namespace {

// Reads one offset from the header of the built text. The name is passed with its colon, and the
// number behind it must be exactly eight digits followed by a line end; leading zeros drop out in
// the conversion, so "00000097" gives 97.
qsizetype Field(const QByteArray& text, const char* name)
{
    const qsizetype at = text.indexOf(name) + qsizetype(qstrlen(name));
    EXPECT_EQ(text.mid(at + 8, 2), QByteArray("\r\n")) << name;
    return text.mid(at, 8).toLongLong();
}

}  // namespace

// The header takes 97 bytes, so the markup starts there. The opening tags end at 111, where the
// empty fragment both starts and ends, and the 18 bytes of closing tags bring the total to 129.
TEST(ClipText, HtmlLayoutOffsetsOfAnEmptyFragment)
{
    const QByteArray text = BuildHtmlClipText(QString());
    EXPECT_EQ(Field(text, "StartHTML:"), 97);
    EXPECT_EQ(Field(text, "EndHTML:"), 129);
    EXPECT_EQ(Field(text, "StartFragment:"), 111);
    EXPECT_EQ(Field(text, "EndFragment:"), 111);
    EXPECT_EQ(text.size(), 129);
    EXPECT_TRUE(text.startsWith("Version:0.9\r\nStartHTML:00000097\r\n"));
}

TEST(ClipText, HtmlLayoutOffsetsCountBytes)
{
    // The umlaut makes this 12 characters but 13 bytes in UTF-8. An end offset counted in
    // characters would cut off the last ">" here.
    const QString fragment = QStringLiteral("<b>Wände</b>");
    const QByteArray text = BuildHtmlClipText(fragment);
    const qsizetype start = Field(text, "StartFragment:");
    const qsizetype end = Field(text, "EndFragment:");
    EXPECT_EQ(text.mid(start, end - start), fragment.toUtf8());
    EXPECT_EQ(Field(text, "EndHTML:"), text.size());
    EXPECT_EQ(text.mid(Field(text, "StartHTML:"), 6), QByteArray("<html>"));
    EXPECT_TRUE(text.endsWith("\r\n</body>\r\n</html>"));
}

TEST(ClipText, PlainTextThenHtmlAddedBesideIt)
{
    SetClipboardText(QStringLiteral("5'-6\" wall"));
    QString text;
    ASSERT_TRUE(GetClipboardText(text));
    EXPECT_EQ(text, QStringLiteral("5'-6\" wall"));

    // Adding HTML must leave the plain text in place, so the order matters: text first, then the
    // HTML beside it.
    SetClipboardHtml(QStringLiteral("<td>wall</td>"));
    ASSERT_TRUE(GetClipboardText(text));
    EXPECT_EQ(text, QStringLiteral("5'-6\" wall"));
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->data(QString::fromLatin1(kHtmlClipFormat)),
              BuildHtmlClipText(QStringLiteral("<td>wall</td>")));
    EXPECT_TRUE(data->html().contains(QStringLiteral("<td>wall</td>")));

    QGuiApplication::clipboard()->clear();
    EXPECT_FALSE(GetClipboardText(text));
}

TEST(ClipText, DataObjectTextsInAFormat)
{
    QMimeData data;
    // The zero byte and the junk behind it stand for a buffer larger than its text; reading has to
    // stop at the first zero.
    data.setData(QStringLiteral("CSV"), GlobalAllocText(QStringLiteral("a,b\n1,2")) + '\0' + "junk");
    data.setText(QStringLiteral("plain"));
    QString text;
    ASSERT_TRUE(GetOleDataText(QStringLiteral("CSV"), &data, text));
    EXPECT_EQ(text, QStringLiteral("a,b\n1,2"));
    ASSERT_TRUE(GetOleDataText(QStringLiteral("text/plain"), &data, text));
    EXPECT_EQ(text, QStringLiteral("plain"));
    // A format the object lacks and a null object both return false.
    EXPECT_FALSE(GetOleDataText(QStringLiteral("RScaleDetailClip"), &data, text));
    EXPECT_FALSE(GetOleDataText(QStringLiteral("CSV"), nullptr, text));
    EXPECT_EQ(GlobalToString(GlobalAllocText(QStringLiteral("ü"))), QStringLiteral("ü"));
}
