// The plan rooms' link documents read into download documents (ARC/PlanWell, OSX, plan-well
// start documents and enciphered payloads, FTP information, Box links) and the documents that
// keep themselves with their drawing record.
#include "online/dnld/DnldReq.h"
#include "online/dnld/PWell.h"
#include "online/dnld/SvcDocs.h"

#include "foundation/Scramble.h"
#include "foundation/StrmTxt.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// The counterpart of the ScrHexIn call in the list reader: the tests encipher their own input with
// the same key text, so no ready-made cipher text is needed.
QString Hex(const QString& plain) { return ScrambleText(plain, ArcKeyText(), ScrHexOut); }

void Read(CSbvDnldReq& req, const QString& text)
{
    QString error;
    // An ASSERT in a helper leaves the helper, not the test that called it. The tests therefore
    // check the number of documents themselves before they index into them.
    ASSERT_TRUE(req.ReadLinkText(text, error)) << error.toStdString();
}

}  // namespace

TEST(SvcDocsTest, PlanwellSheetsShareTheDecipheredIdAndBuildTheirUrls)
{
    // The sheets come before the attribute they need: attributes are read first anyway.
    const QString text = QStringLiteral(R"(<planwell urlbase="https://arc.invalid/get" sessionid="s 1" download="1">
  <sheet sheetid="A/1" name="A101.pdf" issue="Bid Set" discipline="Arch" view="1" size="2048x" date="03/04/2026 10:30"/>
  <sheet sheetid="S2" name="S201.pdf" description=""/>
  <project folder="" name="Harbour: North" projectkey="K9" phase="x"/>
</planwell>)")
                             .replace(QLatin1String("download=\"1\""),
                                      QStringLiteral("download=\"1\" downloadid=\"%1\"").arg(Hex("ID-42")));
    CSbvDnldReq req;
    Read(req, text);
    ASSERT_EQ(req.Docs().size(), 2u);
    // A cast to a reference throws when the document is of another class, so a wrong type ends the
    // test here and is not read as something else.
    const auto& a = dynamic_cast<const CSbvDnldDocArc&>(*req.Docs()[0]);
    const auto& b = dynamic_cast<const CSbvDnldDocArc&>(*req.Docs()[1]);
    EXPECT_EQ(a.DownloadID, "ID-42");
    // The second sheet gets the ID kept from the first one's deciphering.
    EXPECT_EQ(b.DownloadID, "ID-42");
    EXPECT_EQ(a.DownloadFlag, 1);
    EXPECT_EQ(a.Preselected, 1);
    // The size was given as "2048x"; the leading digits are enough.
    EXPECT_EQ(a.Size, 2048);
    // The first sheet has no description, so its title is put together from the file name without
    // extension, the issue and the discipline. The second has an empty description and neither of
    // the others, which leaves "S201".
    EXPECT_EQ(a.Title, "A101/Bid Set/Arch");
    EXPECT_EQ(b.Title, "S201");
    // The project element came after the sheets: they were made without it.
    EXPECT_EQ(a.RemoteProjectID, "");
    QString dir;
    EXPECT_TRUE(a.GetRemoteDir(dir));
    EXPECT_EQ(dir, "Bid Set\\Arch");
    EXPECT_TRUE(b.GetRemoteDir(dir));
    // With no issue and no discipline just the separator is left, a single backslash, and the
    // subfolder made from it is empty.
    EXPECT_EQ(dir, "\\");
    EXPECT_EQ(b.GetSubFolder(), "");

    // The blank in the session ID becomes "+" and the slash in the sheet ID "%2F". The project ID
    // is present but empty, since the project element came too late for this sheet.
    const QString url = a.BuildUrl();
    EXPECT_TRUE(url.startsWith("https://arc.invalid/get?sessionid=s+1&downloadid=")) << url.toStdString();
    EXPECT_TRUE(url.endsWith("&projectid=&sheetid=A%2F1")) << url.toStdString();
    // Cuts out what stands between "downloadid=" and the next "&".
    const QString token = url.section(QLatin1String("downloadid="), 1).section(QLatin1Char('&'), 0, 0);
    const QString today = QDateTime::currentDateTimeUtc().date().toString(QStringLiteral("MMddyy"));
    // The token is not the bare ID: deciphered, it starts with the UTC date as month, day and
    // two-digit year. On 4 March 2026 the plain text would be "030426ID-42".
    EXPECT_EQ(ScrambleText(token, ArcKeyText(), ScrHexIn), today + "ID-42");
    EXPECT_EQ(token, token.toUpper());
}

// Follows one folder inside another through the readers: how a title or a location becomes a path,
// and which item names the file.
TEST(SvcDocsTest, OsxFoldersGiveTheirFilesFolderNameAndUrl)
{
    CSbvDnldReq req;
    Read(req, QStringLiteral(R"(<project><Name>Harbour</Name><ID>P5</ID>
  <Documents>
    <Folder Title="Folder: Plans">
      <File Title="Ground" Location="c:\x\A101.pdf" AutoView="Yes">
         https://osx.invalid/A101.pdf
      </File>
      <Folder Location="/srv/Addenda">
        <File Name="S1.pdf" Title="S">https://osx.invalid/S1.pdf</File>
      </Folder>
    </Folder>
  </Documents></project>)"));
    ASSERT_EQ(req.Docs().size(), 2u);
    const auto& a = dynamic_cast<const CSbvDnldDocOsx&>(*req.Docs()[0]);
    // "Plans" was taken as the root name and left the path empty, so the first file fell back on
    // the folder's title.
    EXPECT_EQ(a.LocalFolder, "Plans");
    // The location is a Windows path, and its last part has to be found whatever system the test
    // runs on.
    EXPECT_EQ(a.FileName, "A101.pdf");
    // In the list the address has a line of its own inside the element; the blanks and line ends
    // around it are trimmed.
    EXPECT_EQ(a.Url, "https://osx.invalid/A101.pdf");
    EXPECT_EQ(a.Preselected, 1);
    EXPECT_EQ(a.RemoteProjectID, "P5");
    // The file reader sets no remote ID, so this one is derived once the document is completed.
    EXPECT_EQ(a.RemoteFileID, "A101.pdf");
    QString name;
    EXPECT_TRUE(a.GetProjectName(name));
    EXPECT_EQ(name, "Harbour");
    const auto& b = dynamic_cast<const CSbvDnldDocOsx&>(*req.Docs()[1]);
    // The first file gave its folder its title as path; the folder inside continues it.
    EXPECT_EQ(b.LocalFolder, "Plans/Addenda");
    // This file has no "Location", so "Name" supplies the file name, and the missing "AutoView"
    // leaves it unselected.
    EXPECT_EQ(b.FileName, "S1.pdf");
    EXPECT_EQ(b.Preselected, 0);
}

TEST(SvcDocsTest, OsxDownloadThatCannotReachItsUrlNamesIt)
{
    CSbvDnldDocOsx doc;
    // Port 1 on the local machine normally has no listener, so the connection fails quickly and
    // needs no network.
    doc.Url = QStringLiteral("http://127.0.0.1:1/none.pdf");
    QString error;
    // The process ID keeps test runs that share the temporary folder from using the same file.
    const QString path = QDir::temp().filePath(QStringLiteral("osx-%1.pdf").arg(QCoreApplication::applicationPid()));
    EXPECT_EQ(doc.Download({}, {}, nullptr, path, error), CSbvDnldDoc::DnldFailed);
    EXPECT_EQ(error, "Couldn't open URL \"http://127.0.0.1:1/none.pdf\"");
    QFile::remove(path);
}

TEST(SvcDocsTest, PlanWellStartDocumentFillsItsRecords)
{
    CSbvDnldReq req;
    // The bundles differ in what they lack: the second has an unknown type, the third a colour
    // that is not hexadecimal, and the fourth no drawings at all.
    Read(req, QStringLiteral(R"(<pwinit sessionid="S" version="3x" urlprefix="https://pw.invalid/">
  <project desc="Harbour" projid="P1"/>
  <discipline desc="Architectural" disciplineid="A"/>
  <issue desc="Bid" issueid="I1" issuedate="2026-03-04T10:00:00Z"/>
  <bundle bundleid="B1" bundletype="issue" color="FF0000">
    <bundledspl disciplineid="A"/>
    <dwg dwgid="D1" rotation="90" sequence="2" view="1" revdate="2026-03-01"/>
    <dwg dwgid="D2"/>
  </bundle>
  <bundle bundleid="B2" bundletype="odd" color="0000ff"/>
  <bundle bundleid="B3" color="zz0000"><dwg dwgid="D3"/></bundle>
  <bundle bundleid="B4"/>
</pwinit>)"));
    ASSERT_TRUE(req.HasPlanWellData());
    // Taking the data hands over ownership, so the request must report afterwards that it has
    // none.
    std::unique_ptr<CPWellData> data = req.TakePlanWellData();
    EXPECT_FALSE(req.HasPlanWellData());
    EXPECT_EQ(data->Version, 3);
    EXPECT_EQ(data->ProjID, "P1");
    ASSERT_EQ(data->Bundles.size(), 4u);
    EXPECT_EQ(data->Bundles[0]->Type, 1);
    EXPECT_EQ(data->Bundles[0]->Color, 0x0000FFu);  // red in the low byte
    EXPECT_EQ(data->Bundles[1]->Type, 0);            // unknown: unchanged
    EXPECT_EQ(data->Bundles[1]->Color, 0xFF0000u);   // blue in the third byte
    EXPECT_EQ(data->Bundles[2]->Color, 0u);          // not hex: unchanged
    // The IDs stay in the order of the document; the "sequence" of 2 on the first drawing does not
    // move it.
    EXPECT_EQ(data->Bundles[0]->DwgIDs, QStringList({"D1", "D2"}));
    ASSERT_EQ(data->Bundles[0]->Disciplines.size(), 1u);
    // The last bundle with drawings is the current one.
    EXPECT_EQ(data->GetCurBundle(), data->Bundles[2].get());
    // Drawings from different bundles share one table keyed by their ID: two from the first bundle
    // and one from the third.
    ASSERT_EQ(data->Dwgs.size(), 3u);
    EXPECT_EQ(data->Dwgs["D1"]->Rotation, 90);
    EXPECT_EQ(data->Dwgs["D1"]->View, 1);
    // This checks that the dates were understood, not which value they gave.
    EXPECT_NE(data->Dwgs["D1"]->RevDate, 0);
    EXPECT_NE(data->Issues["I1"]->IssueDate, 0);
    EXPECT_EQ(data->Disciplines["A"]->Desc, "Architectural");
    // Clearing drops the records but keeps the project's own fields. The current bundle has to
    // become null as well, since it points at one of the bundles just deleted.
    data->Clear();
    EXPECT_TRUE(data->Bundles.empty() && data->Dwgs.empty() && data->Issues.empty() && data->Disciplines.empty());
    EXPECT_EQ(data->GetCurBundle(), nullptr);
    EXPECT_EQ(data->ProjID, "P1");
}

TEST(SvcDocsTest, EncipheredPayloadsAreReadAsLinkDocumentsToAFixedDepth)
{
    const QString inner = QStringLiteral(
        R"(<isqft urlprefix="https://x.invalid/"><dwg dwgfile="A.pdf" dwgurl="a.pdf" dwgdesc="A"/></isqft>)");
    // The payload's document arrives in the same request that read the wrapper.
    CSbvDnldReq req;
    // Blanks and line ends around the digits do not matter.
    Read(req, QStringLiteral("<payload>\n  %1 \n</payload>").arg(Hex(inner)));
    ASSERT_EQ(req.Docs().size(), 1u);
    EXPECT_EQ(req.Docs()[0]->FileName, "A.pdf");

    // A payload wrapped in itself again and again is read only so deep.
    QString nested = inner;
    // Each round enciphers the previous result and wraps it again, so the list ends up ten
    // payloads deep, beyond the limit.
    for (int i = 0; i < 10; ++i)
        nested = QStringLiteral("<pwencode>%1</pwencode>").arg(Hex(nested));
    CSbvDnldReq deep;
    // Going past the limit is not an error: the read succeeds, and the innermost list is simply
    // not reached.
    Read(deep, nested);
    EXPECT_TRUE(deep.Docs().empty());
    QString shallow = inner;
    // This is the boundary. The outermost payload is met at depth 0 and the innermost at
    // MaxPayloadDepth - 1, which is still below the limit; one more wrapping would be met at the
    // limit and skipped.
    for (int i = 0; i < CSbvDnldReq::MaxPayloadDepth; ++i)
        shallow = QStringLiteral("<pwencode>%1</pwencode>").arg(Hex(shallow));
    CSbvDnldReq within;
    Read(within, shallow);
    EXPECT_EQ(within.Docs().size(), 1u);
}

TEST(SvcDocsTest, FtpInformationAndBoxLinksAreKeptForTheirReaders)
{
    CSbvDnldReq ftp;
    Read(ftp, QStringLiteral("<VrnoFtpExport>\n ABCD01 \n</VrnoFtpExport>"));
    EXPECT_EQ(ftp.FtpInfoText, "ABCD01");
    EXPECT_TRUE(ftp.Docs().empty());

    CSbvDnldReq box;
    // The attribute gives the file ID, and the child element of the same name must not replace it.
    // The mixed case of the element's name does not matter.
    Read(box, QStringLiteral(R"(<BoxDnld auth="t" user="u" file="F77"><file>ignored</file></BoxDnld>)"));
    EXPECT_TRUE(box.HasBoxLink);
    EXPECT_EQ(box.BoxFileID, "F77");

    CSbvDnldReq other;
    // A "file" attribute on an unknown element must not make the request a Box link.
    Read(other, QStringLiteral("<somethingelse file=\"1\"/>"));
    EXPECT_FALSE(other.HasBoxLink);
    EXPECT_TRUE(other.Docs().empty());
}

TEST(SvcDocsTest, StoredDocumentsWriteTheirTypeAndReadBack)
{
    CSbvDnldDocPntra pntra;
    pntra.DocType = QStringLiteral(".pdf");
    pntra.Title = QStringLiteral("Ground");
    pntra.FileName = QStringLiteral("A101.pdf");
    pntra.RemoteFolder = QStringLiteral("Plans/Arch");
    // The value is above 2147483647, the largest signed 32-bit number, so a narrowing to int on
    // the way would change it.
    pntra.PostDate = 4102444800LL;  // 2100: past 32 bits
    pntra.RemoteProjectID = QStringLiteral("P7");
    pntra.Url = QStringLiteral("https://p.invalid/1");
    // Added to show that preferences are neither written with the document nor copied by Clone.
    pntra.AddPref(QStringLiteral("SHCrName"), QStringLiteral("x"));
    CSbvDnldDocPL pl;
    pl.CurrentID = QStringLiteral("c");
    pl.DrawingNum = QStringLiteral("A-101");
    pl.Version = QStringLiteral("3");
    pl.RemoteFolder = QStringLiteral("Plans");
    pl.Url = QStringLiteral("https://pl.invalid/2");

    // The list's type is spelled out because the two addresses point to different classes and no
    // common type would be deduced.
    for (const CSbvDnldDoc* doc : std::initializer_list<const CSbvDnldDoc*>{&pntra, &pl}) {
        ASSERT_TRUE(doc->AsksToSave());
        CRStrmStrOut out;
        // WriteProps adds properties to an object that is already open; the caller begins and ends
        // it.
        out.BeginObject(QStringLiteral("Dnld"));
        doc->WriteProps(out);
        out.EndObject();
        ASSERT_TRUE(out.Finish());
        EXPECT_TRUE(out.GetBuffer().contains("Type")) << out.GetBuffer().constData();
        EXPECT_FALSE(out.GetBuffer().contains("SHCrName"));

        std::unique_ptr<CSbvDnldDoc> back = doc->Clone();
        EXPECT_TRUE(back->Prefs.empty());
        // Read into an empty one of the same class.
        std::unique_ptr<CSbvDnldDoc> empty = doc->GetStoreType() == "Pantera"
                                                 ? std::unique_ptr<CSbvDnldDoc>(new CSbvDnldDocPntra)
                                                 : std::unique_ptr<CSbvDnldDoc>(new CSbvDnldDocPL);
        CRStrmStrIn in(out.GetBuffer());
        // The reader has to be moved onto the object before ReadProps can take its properties.
        ASSERT_TRUE(in.Next());
        EXPECT_TRUE(empty->ReadProps(in));
        EXPECT_EQ(in.HasErrors(), 0);
        CRStrmStrOut again;
        again.BeginObject(QStringLiteral("Dnld"));
        empty->WriteProps(again);
        again.EndObject();
        ASSERT_TRUE(again.Finish());
        // Writing the document read back must give the same bytes, which exposes a property that
        // is written but not read.
        EXPECT_EQ(again.GetBuffer(), out.GetBuffer());
    }
    // The comparison of bytes would miss a value damaged before its first writing, since both
    // texts would then hold the same wrong number. Here the values themselves are compared.
    CRStrmStrOut out;
    out.BeginObject(QStringLiteral("Dnld"));
    pntra.WriteProps(out);
    out.EndObject();
    out.Finish();
    CSbvDnldDocPntra back;
    CRStrmStrIn in(out.GetBuffer());
    ASSERT_TRUE(in.Next());
    back.ReadProps(in);
    EXPECT_EQ(back.PostDate, 4102444800LL);
    EXPECT_EQ(back.GetFileType(), ".pdf");

    // The documents that are not kept write nothing.
    CSbvDnldDocBox box;
    EXPECT_FALSE(box.AsksToSave());
    CSbvDnldDocArc arc;
    // The stream does hold a property, yet this class does not take it and reports false.
    CRStrmStrIn none(QByteArray("Obj { Url(\"x\") }"));
    EXPECT_FALSE(arc.ReadProps(none));
}

TEST(SvcDocsTest, BoxFilesBecomeDocumentsWithTheirDownloadPath)
{
    // The update time and the description are left unset at first, so the first call to
    // SetFromFile has to use its fallbacks.
    RBoxFile file;
    file.FileID = QStringLiteral("F 9");
    file.FileName = QStringLiteral("A101.pdf");
    file.Created = 100;
    file.Size = 7;
    CSbvDnldDocBox doc;
    doc.SetFromFile(file, QStringLiteral("Plans\\Arch"), QStringLiteral("Harbour: N"), QStringLiteral("77"),
                    QStringLiteral("tok"), QStringLiteral("https://box.invalid/"));
    EXPECT_EQ(doc.Time, 100);  // no update time: the creation time
    // With no description, the title is the file name without its extension.
    EXPECT_EQ(doc.Title, "A101");
    // The blank in the file ID is written as "%20" because it stands in the path, unlike the "+"
    // in the query of a sheet's address. The slash at the end of the host is not doubled.
    EXPECT_EQ(doc.BuildUrl(), "https://box.invalid/api/1.0/download/tok/F%209");
    EXPECT_EQ(doc.GetSubFolder(), "Plans/Arch");
    QString folder;
    EXPECT_TRUE(doc.GetProjectFolder(folder));
    EXPECT_EQ(folder, "Harbour N");
    file.Updated = 200;
    file.Description = QStringLiteral("Ground");
    // The same document is filled again, so the time and title from the first call have to be
    // replaced, not kept.
    doc.SetFromFile(file, {}, {}, {}, QStringLiteral("tok"), QStringLiteral("https://box.invalid"));
    EXPECT_EQ(doc.Time, 200);
    EXPECT_EQ(doc.Title, "Ground");
    std::unique_ptr<CSbvDnldDoc> copy = doc.Clone();
    // The copy can build the same address only if Clone carries over the token, the host and the
    // file ID.
    EXPECT_EQ(copy->BuildUrl(), doc.BuildUrl());
    EXPECT_EQ(copy->GetServiceName(), doc.GetServiceName());
}
