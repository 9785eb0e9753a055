// The XML writer's layout, the shared-information reader and the FTP settings' forms.
#include "online/ftp/SbvFtpSite.h"
#include "online/share/ShareNode.h"
#include "online/xml/SbvXmlWriter.h"
#include "projects/share/SbvShrInfo.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Checks the XML writer against exact text, and the share reader and the FTP site mostly by round
// trips: an object is filled, written out, read into a second object and compared. SampleDocument
// and SampleSite supply the common input. The exact strings fix the writer's layout down to the
// blank before each ">", so a change of layout there must be matched here.
const QString kDecl = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>");

// <a x="1"><b/><c>text</c><d><e/></d></a>, written with the indentation asked for.
QString SampleDocument(bool indent)
{
    CSbvXmlWriter xml(indent);
    xml.BeginElement(QStringLiteral("a"));
    xml.AddAttr(QStringLiteral("x"), QStringLiteral("1"));
    // Opened self-closing, so the next BeginElement closes it. An EndElement here would close "b"
    // and then end "a" as well.
    xml.BeginElement(QStringLiteral("b"), true);
    xml.BeginElement(QStringLiteral("c"));
    xml.AddText(QStringLiteral("text"));
    xml.EndElement();
    xml.BeginElement(QStringLiteral("d"));
    xml.BeginElement(QStringLiteral("e"), true);
    // Closes the self-closing "e" first, then "d" and "a", which were left open.
    xml.Finish();
    return xml.GetOutput();
}

CSbvFtpSite SampleSite()
{
    CSbvFtpSite site;
    site.Address = QStringLiteral("ftp.example.test");
    site.BidUrl = QStringLiteral("https://bids.example.test/7");
    site.RootFolder = QStringLiteral("/jobs/7");
    site.Port = 2121;
    site.TimeOut = 30;
    site.User = QStringLiteral("reader");
    site.Password = QStringLiteral("s3cret");
    site.UploadUser = QStringLiteral("writer");
    site.UploadPassword = QStringLiteral("up-s3cret");
    return site;
}

}  // namespace

TEST(XmlWriter, NestsElementsWithOneBlankPerLevelOrRunsThemTogether)
{
    // Each name and attribute is followed by a blank, hence "<c >". Text keeps its element on one
    // line, while "d", which holds only an element, gets its end tag on a line of its own at its
    // own level.
    EXPECT_EQ(SampleDocument(true).toStdString(),
              (kDecl + QStringLiteral("\n<a x=\"1\" >\n <b />\n <c >text</c>\n <d >\n  <e />\n </d>\n</a>\n"))
                  .toStdString());
    EXPECT_EQ(SampleDocument(false).toStdString(),
              (kDecl + QStringLiteral("<a x=\"1\" ><b /><c >text</c><d ><e /></d></a>")).toStdString());
}

TEST(XmlWriter, EscapesAttributesUnlessToldAndSplitsACDataEnd)
{
    CSbvXmlWriter xml(false);
    xml.BeginElement(QStringLiteral("a"));
    xml.AddAttr(QStringLiteral("q"), QStringLiteral("\"x\" & <y>"));
    // Passed on unescaped because it is a reference already; escaping would turn its "&" into
    // "&#38;" and give "&#38;amp;".
    xml.AddAttr(QStringLiteral("raw"), QStringLiteral("&amp;"), false);
    // The section ends after "one", the mark goes between the sections as "]]&#62;", and a new
    // section holds "two", so a parser joins them to "one]]>two" again.
    xml.AddCData(QStringLiteral("one]]>two"));
    xml.Finish();
    EXPECT_EQ(xml.GetOutput().toStdString(),
              (kDecl + QStringLiteral("<a q=\"&#34;x&#34; &#38; &#60;y&#62;\" raw=\"&amp;\" >"
                                     "<![CDATA[one]]>]]&#62;<![CDATA[two]]></a>")).toStdString());
}

TEST(XmlWriter, SavesLineBreaksAsCarriageReturnLineFeedAndReportsAFolderItCannotWriteTo)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.xml"));
    CSbvXmlWriter xml(true);
    xml.BeginElement(QStringLiteral("a"));
    xml.AddText(QStringLiteral("\u00e9"));
    xml.Finish();
    ASSERT_TRUE(xml.SaveToFile(path));
    QFile file(path);
    // Opened without text mode, so the carriage returns reach the comparison as stored.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), (kDecl + QStringLiteral("\r\n<a >\u00e9</a>\r\n")).toUtf8());

    QString error;
    // The folder "missing" does not exist and QSaveFile does not create it, so the file cannot be
    // opened.
    EXPECT_FALSE(xml.SaveToFile(dir.filePath(QStringLiteral("missing/out.xml")), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(ShareReader, ReadsTheShareElementInAnyCaseAndPassesOverWhatItDoesNotKnow)
{
    QString error;
    // The first drawing gives its view as an attribute and the second as a child element, so both
    // ways into OnItem are used. The unknown elements stand on both levels, in the share element
    // and in a drawing.
    const auto info = ReadShareText(
        QStringLiteral("<?xml version=\"1.0\"?><VRNOSHARE meth=\"RemID\"><unknown>x</unknown>"
                       "<dwg view=\"0.5;10;20\"><other/></dwg><dwg><view>1;2;3</view></dwg></VRNOSHARE>"),
        error);
    ASSERT_TRUE(info) << qPrintable(error);
    EXPECT_EQ(info->GetMethod(), CSbvShrInfo::MethRemID);
    ASSERT_EQ(info->GetDwgs().size(), 2u);
    EXPECT_EQ(info->GetDwgs()[0]->GetView(), QStringLiteral("0.5;10;20"));
    EXPECT_EQ(info->GetDwgs()[1]->GetView(), QStringLiteral("1;2;3"));
    EXPECT_TRUE(info->GetDwgs()[0]->GetDoxs().empty());
}

TEST(ShareReader, RefusesAFileOfAnotherKindOrNoXmlAtAll)
{
    // The first text is well-formed but has no share element, so the error comes from Finish; the
    // second does not parse, so it comes from loading.
    for (const QString& text : {QStringLiteral("<?xml version=\"1.0\"?><project/>"), QStringLiteral("not xml <")}) {
        QString error;
        EXPECT_FALSE(ReadShareText(text, error)) << qPrintable(text);
        EXPECT_FALSE(error.isEmpty()) << qPrintable(text);
    }
    QString error;
    ReadShareText(QStringLiteral("<other/>"), error);
    // Matches the wording set in Finish, which must be changed together with it.
    EXPECT_EQ(error, QStringLiteral("The file holds no shared information"));
}

TEST(ShareReader, ReadsBackTheProjectAndTheDrawingRecordItWrote)
{
    CSbvShrInfo written;
    written.SetMethod(QStringLiteral("Guid"));
    CSbvShrDwg& dwg = written.AddDrawing();
    dwg.SetView(QStringLiteral("0.25;100;200;2"));
    dwg.GetDwgTag().DocID = QStringLiteral("P1.D4");
    // A closing CDATA mark inside the text survives the section it is written in.
    dwg.GetDwgTag().Desc = QStringLiteral("Level 2 ]]> east");
    dwg.GetDwgTag().CurrVersRemID = QStringLiteral("R-77");

    QString error;
    // Goes through the writer and the reader together, so a name that only one of them knows would
    // show as a lost field.
    const auto read = ReadShareText(written.MakeText(), error);
    ASSERT_TRUE(read) << qPrintable(error);
    EXPECT_EQ(read->GetMethod(), CSbvShrInfo::MethGuid);
    ASSERT_EQ(read->GetDwgs().size(), 1u);
    const CSbvShrDwg& back = *read->GetDwgs().front();
    EXPECT_EQ(back.GetView(), QStringLiteral("0.25;100;200;2"));
    EXPECT_EQ(back.GetDwgTag().DocID, QStringLiteral("P1.D4"));
    EXPECT_EQ(back.GetDwgTag().Desc, QStringLiteral("Level 2 ]]> east"));
    EXPECT_EQ(back.GetDwgTag().CurrVersRemID, QStringLiteral("R-77"));
}

TEST(FtpSite, TheFullFormCarriesEveryFieldAndTheShortOneLeavesTheUploadLoginOut)
{
    const CSbvFtpSite site = SampleSite();
    QString text;
    site.WriteText(text, true);
    CSbvFtpSite back;
    back.ReadText(text);
    EXPECT_EQ(back, site);

    // The short form drops BidUrl as well as the upload login, but keeps the ordinary password.
    site.WriteText(text, false);
    CSbvFtpSite shortForm;
    shortForm.ReadText(text);
    EXPECT_EQ(shortForm.Password, site.Password);
    EXPECT_TRUE(shortForm.UploadUser.isEmpty());
    EXPECT_TRUE(shortForm.UploadPassword.isEmpty());
    EXPECT_TRUE(shortForm.BidUrl.isEmpty());
}

TEST(FtpSite, TheScrambledFormIsHexadecimalHidesThePasswordAndReadsBack)
{
    const CSbvFtpSite site = SampleSite();
    const QString hex = site.ToScrambledHex();
    // One search covers both passwords, since the upload password "up-s3cret" contains "s3cret".
    EXPECT_FALSE(hex.contains(QStringLiteral("s3cret")));
    for (const QChar c : hex)
        EXPECT_TRUE(c.isDigit() || (c >= QLatin1Char('A') && c <= QLatin1Char('F'))) << qPrintable(hex);
    CSbvFtpSite back;
    ASSERT_TRUE(back.ReadScrambledHex(hex));
    EXPECT_EQ(back, site);

    CSbvFtpSite untouched = SampleSite();
    EXPECT_FALSE(untouched.ReadScrambledHex(QStringLiteral("not hex")));
    // All three characters are hexadecimal digits, but an odd count does not make whole bytes.
    // Like the text before it, it must be refused without changing a field.
    EXPECT_FALSE(untouched.ReadScrambledHex(QStringLiteral("ABC")));
    EXPECT_EQ(untouched, site);
}

TEST(FtpSite, SharedInformationNeverCarriesAPassword)
{
    CSbvShrInfo info;
    // The scrambled form does carry the passwords, as its own round trip shows, so it is
    // ReadFtpSite that has to drop them. The user name must stay.
    info.ReadFtpSite(SampleSite().ToScrambledHex());
    ASSERT_TRUE(info.GetFtpSite());
    EXPECT_FALSE(info.GetFtpSite()->HasPasswords());
    EXPECT_EQ(info.GetFtpSite()->User, QStringLiteral("reader"));

    QString error;
    const auto read = ReadShareText(info.MakeText(), error);
    // The pointer is tested before GetFtpSite is called on it, as a failed read returns null.
    ASSERT_TRUE(read && read->GetFtpSite()) << qPrintable(error);
    EXPECT_EQ(read->GetFtpSite()->Address, QStringLiteral("ftp.example.test"));
    EXPECT_FALSE(read->GetFtpSite()->HasPasswords());
}
