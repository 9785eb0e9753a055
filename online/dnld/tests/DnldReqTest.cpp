// Link files read into download requests: the marker grammar of ".osx" links and its errors,
// link documents by their document element, and the documents an iSqFt or Sub-Hub list makes.
#include "online/dnld/DnldDoc.h"
#include "online/dnld/DnldReq.h"

#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "online/http/ProxySet.h"
#include "platform/testing/LocalHttpServer.h"
#include "platform/testing/TestEnv.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// Three drawings that differ on purpose: one whose address contains the project's ID, one named by
// digits whose address does not, and one whose names and address try to leave the project's
// folder. The ".osx" test serves the same list over HTTP and counts the three again.
const QByteArray kIsqft = R"(<isqft download="1" urlprefix="http://plans.invalid/">
  <project desc="Harbour: North" folder="" projid="P77"/>
  <dwg dwgdesc="Ground Floor" dwgfile="A101.pdf" dwgid="d1" dwgurl="files/P77/Arch/A101.pdf" view="1"/>
  <dwg dwgdesc="Roof" dwgfile="0042.tif" dwgid="d2" dwgurl="files/other/0042.tif"/>
  <dwg dwgdesc="Escape" dwgfile="../../x.pdf" dwgid="d3" dwghier="..\..\etc" dwgurl="file:///etc/passwd"/>
</isqft>)";

// EXPECT is used because the ASSERT macros return without a value and so cannot stand in a
// function that returns one.
QString Write(const QString& name, const QByteArray& bytes)
{
    const QString path = QDir(vrnotest::MakeTempFolder()).filePath(name);
    EXPECT_TRUE(vrnotest::WriteFile(path, bytes));
    return path;
}

TEST(DnldReqTest, AnIsqftListGivesItsDocumentsWithProjectAndFolder)
{
    CSbvDnldReq req;
    QString error;
    ASSERT_TRUE(req.ReadLinkFile(Write("list.VNXXML", kIsqft), error)) << error.toStdString();
    // The size is asserted, not just expected, because the lines below index into the list.
    ASSERT_EQ(req.Docs().size(), 3u);
    const CSbvDnldDoc& a = *req.Docs()[0];
    EXPECT_EQ(a.GetServiceName(), "iSqFt");
    EXPECT_EQ(a.BuildUrl(), "http://plans.invalid/files/P77/Arch/A101.pdf");
    EXPECT_EQ(a.RemoteProjectID, "P77");
    EXPECT_EQ(a.DownloadFlag, 1);
    EXPECT_EQ(a.Preselected, 1);
    EXPECT_EQ(a.GetSubFolder(), "Arch");  // the URL after the project's ID
    QString name;
    EXPECT_TRUE(a.GetProjectName(name));
    // The project name keeps its colon, but the folder made from it may not: "Harbour: North"
    // becomes "Harbour North".
    EXPECT_EQ(name, "Harbour: North");
    EXPECT_TRUE(a.GetProjectFolder(name));
    EXPECT_EQ(name, "Harbour North");

    const CSbvDnldDoc& b = *req.Docs()[1];
    EXPECT_EQ(b.GetSubFolder(), "");  // no component is the project's ID
    EXPECT_EQ(b.FileName, "Roof-0042.tif");  // a file named by digits takes the title first
    EXPECT_EQ(b.GetFileType(), ".tif");

    // Names and folders from the reply stay inside the project's folder.
    CSbvDnldDoc& c = *req.Docs()[2];
    EXPECT_EQ(c.GetSubFolder(), "etc");
    c.LocalFolder = "/proj/Harbour";
    EXPECT_EQ(c.GetLocalPath(), "/proj/Harbour/x.pdf");
    // Without the prefix, the drawing's own "file:" address is what remains to be downloaded, and
    // it must be refused with a message.
    static_cast<CSbvDnldDocIsf&>(c).UrlPrefix.clear();
    QString fault;
    EXPECT_EQ(c.Download({}, {}, nullptr, QDir(vrnotest::MakeTempFolder()).filePath("t"), fault), CSbvDnldDoc::DnldFailed);
    EXPECT_TRUE(fault.contains("not a web address")) << fault.toStdString();
}

TEST(DnldReqTest, SubHubListCarriesItsTextsAsPreferencesAndItsRfis)
{
    CSbvDnldReq req;
    QString error;
    // The empty "sessionid" must not become a preference, so two of the three texts are left.
    ASSERT_TRUE(req.ReadLinkText(R"(<subhub urlprefix="http://sh.invalid/" sessionid="" rfidnld="http://sh.invalid/r?p={{projid}}" createname="Ann">
        <project desc="Depot" projid="S1"/><dwg dwgdesc="Site" dwgfilename="site.pdf" dwgurl="S1/site.pdf"/>
        <rfi rfiid=" 12 " rfidesc="Door" import="1"/></subhub>)",
                                     error));
    ASSERT_EQ(req.Docs().size(), 1u);
    EXPECT_EQ(req.Docs()[0]->GetServiceName(), "Sub-Hub");
    EXPECT_EQ(req.Docs()[0]->FileName, "site.pdf");
    const auto& prefs = req.Docs()[0]->Prefs;
    ASSERT_EQ(prefs.size(), 2u);  // no session ID
    // "createname" is written last in the list yet comes first here, so the order of preferences
    // does not follow the order of attributes.
    EXPECT_EQ(prefs[0], std::make_pair(QString("SHCrName"), QString("Ann")));
    EXPECT_EQ(prefs[1].first, "SHRfiDnld");
    // The item is found through its import mark, and the blanks around its ID are gone: " 12 "
    // becomes "12".
    ASSERT_NE(req.FindImportRfi(), nullptr);
    EXPECT_EQ(req.FindImportRfi()->ID, "12");

    // An FTP information export hands over its scrambled text as it stands.
    CSbvDnldReq ftp;
    ASSERT_TRUE(ftp.ReadLinkText("<VrnoFtpExport>\r\n  0A1B2C\r\n</VrnoFtpExport>", error));
    EXPECT_EQ(ftp.FtpInfoText, "0A1B2C");
    EXPECT_TRUE(ftp.Docs().empty());

    // Another document element reads well and yields nothing.
    CSbvDnldReq other;
    EXPECT_TRUE(other.ReadLinkText("<unknown><dwg/></unknown>", error));
    EXPECT_TRUE(other.Docs().empty());
}

TEST(DnldReqTest, OsxLinksNameTheAddressOfTheirDocument)
{
    // The proxy preference is emptied before the first request, so that the local server is
    // addressed without a proxy configured there.
    FreeProxySet();
    GetAppPrefs()->WriteStr(RPref::HttpProxy, QString());
    vrnotest::LocalHttpServer server;
    server.Route("/list", {200, kIsqft, {}});
    QString error;
    {
        CSbvDnldReq req;
        // The marker sits inside an HTML comment, with blanks and line ends around the address and
        // "-->" closing it. The upper-case extension has to be recognised too.
        const QString path = Write("a.OSX", "<html><!-- OSTXML \n  " + server.Url("/list").toUtf8() + " \r\n--></html>");
        ASSERT_TRUE(req.ReadLinkFile(path, error)) << error.toStdString();
        EXPECT_EQ(req.Docs().size(), 3u);
    }
    struct Case {
        QByteArray text;
        const char* start;
    };
    // In turn: a marker without an address, no marker, an address the server has no route for, and
    // an address that is not a web address. Only the start of the message is compared, because the
    // rest holds a path or a port that varies.
    const Case cases[] = {
        {"OSTXML-->", "Invalid data in \""},
        {"no marker here", "Invalid data in \""},
        {"OSTXML " + server.Url("/none").toUtf8() + "-->", "Unable to read URL:\n    "},
        {"OSTXML file:///etc/passwd-->", "Unable to read URL:\n    file:///etc/passwd"},
    };
    for (const Case& c : cases) {
        CSbvDnldReq req;
        const QString path = Write("b.osx", c.text);
        EXPECT_FALSE(req.ReadLinkFile(path, error)) << c.text.toStdString();
        EXPECT_TRUE(error.startsWith(c.start)) << error.toStdString();
    }
    CSbvDnldReq req;
    const QString path = Write("c.osx", "x");
    EXPECT_FALSE(req.ReadLinkFile(path, error));
    // The text that was found is quoted below the file name.
    EXPECT_EQ(error, "Invalid data in \"" + path + "\":\n    x");
    EXPECT_FALSE(req.ReadLinkFile(path + ".gone.osx", error));
    EXPECT_TRUE(error.startsWith("Unable to read file \""));

    // The unclosed "dwg" makes the document malformed. With the ".xml" extension the file is read
    // as a link document itself, so the message is about loading it, not about its marker.
    const QString bad = Write("bad.xml", "<isqft><dwg></isqft>");
    EXPECT_FALSE(req.ReadLinkFile(bad, error));
    EXPECT_EQ(error, "Can't load file \"" + bad + "\"");
    FreeProxySet();
}

TEST(DnldDocTest, NamesTypesAndTheErrorHead)
{
    CSbvDnldDocIsf doc;
    doc.Title = "Plan";
    // The dot in the folder "v1.2" is the trap: the suffix belongs before the last dot of the file
    // name, and with no dot there, it goes at the very end, as in "v1.2/planx".
    doc.FileName = "v1.2/plan.a.pdf";
    doc.AddNameSuffix(" (2)");
    EXPECT_EQ(doc.Title, "Plan (2)");
    EXPECT_EQ(doc.FileName, "v1.2/plan.a (2).pdf");
    doc.FileName = "v1.2/plan";
    doc.AddNameSuffix("x");
    EXPECT_EQ(doc.FileName, "v1.2/planx");
    EXPECT_EQ(doc.GetFileType(), "");

    QString error;
    EXPECT_EQ(doc.CheckFileHead(Write("e.pdf", "ERROR: session expired"), error), 1);
    // What follows "ERROR:" is kept as it is, with its leading blank.
    EXPECT_EQ(error, " session expired");
    // The word counts at the start of the file only; further in, it is ordinary content and gives
    // 0.
    EXPECT_EQ(doc.CheckFileHead(Write("ok.pdf", "%PDF-1.4 error: inside"), error), 0);
    EXPECT_EQ(doc.CheckFileHead("/nonexistent/x", error), 1);
    EXPECT_EQ(error, "Can't open file");

    // The source is a temporary that is gone after this line, so the copy has to stand alone and
    // still be of the derived class.
    const std::unique_ptr<CSbvDnldDoc> copy = CSbvDnldDocSH().Clone();
    EXPECT_EQ(copy->GetServiceName(), "Sub-Hub");
}

}  // namespace
