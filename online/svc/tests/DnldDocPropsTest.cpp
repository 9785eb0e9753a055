// Stored plan-room documents made again from their properties: each of the four kinds, an FTP
// document whose passwords stay out of the text, and types that make no document.
#include "online/svc/DnldDocProps.h"

#include "foundation/StrmTxt.h"
#include "online/dnld/SvcDocs.h"
#include "online/ftp/DnldDocFtp.h"
#include "online/ftp/FtpSiteOps.h"
#include "online/mhc/MhcMgr.h"

#include <gtest/gtest.h>

namespace {

// The document inside "Dnld", then a property of the record after it.
QByteArray Stored(const CSbvDnldDoc& doc)
{
    CRStrmStrOut out;
    out.BeginObject(QStringLiteral("Dwg"));
    out.BeginObject(QStringLiteral("Dnld"));
    doc.WriteProps(out);
    out.EndObject();
    // Stands right behind the document, so ReadBack can tell whether the reader stopped at the
    // correct place.
    out.WriteStr(QStringLiteral("After"), QStringLiteral("kept"));
    out.EndObject();
    EXPECT_TRUE(out.Finish());
    return out.GetBuffer();
}

// Reads the stored text back; the record's property after the document must still be read.
std::unique_ptr<CSbvDnldDoc> ReadBack(const QByteArray& text)
{
    CRStrmStrIn in(text);
    EXPECT_TRUE(in.Next());  // Dwg
    EXPECT_TRUE(in.Next());  // Dnld
    EXPECT_TRUE(in.IsObject());
    // The second Next has just entered "Dnld", which is where the function expects the reader to
    // stand.
    std::unique_ptr<CSbvDnldDoc> doc = CreateDnldDocFromProps(in);
    // Had the function stopped too early, this would deliver one of the document's own properties;
    // had it gone too far, "After" would already be gone. It is checked for null results too.
    EXPECT_TRUE(in.Next());
    EXPECT_EQ(in.GetName(), "After") << text.constData();
    EXPECT_EQ(in.GetStr(), "kept");
    return doc;
}

}  // namespace

TEST(DnldDocPropsTest, EachStoredKindComesBackAsItsClass)
{
    CSbvDnldDocMHC mhc;
    mhc.DownloadName = QStringLiteral("A_1.pdf");
    mhc.PostDate = 1700000000;
    mhc.Url = QStringLiteral("https://m.invalid/d");
    CSbvDnldDocPL pl;
    pl.NextID = QStringLiteral("n2");
    pl.Title = QStringLiteral("Level 1");
    CSbvDnldDocPntra pntra;
    pntra.DocType = QStringLiteral(".tif");
    // The element type is spelled out because the three addresses have different pointer types,
    // from which no common one would be deduced.
    for (const CSbvDnldDoc* doc : std::initializer_list<const CSbvDnldDoc*>{&mhc, &pl, &pntra}) {
        const QByteArray text = Stored(*doc);
        std::unique_ptr<CSbvDnldDoc> back = ReadBack(text);
        ASSERT_NE(back, nullptr) << text.constData();
        EXPECT_EQ(back->GetServiceName(), doc->GetServiceName());
        // Writing the copy again and comparing the text covers each stored property without naming
        // it.
        EXPECT_EQ(Stored(*back), text);
    }
}

TEST(DnldDocPropsTest, AnFtpDocumentKeepsItsSiteWithoutPasswords)
{
    CSbvFtpSite site;
    site.Address = QStringLiteral("ftp.plans.invalid");
    site.User = QStringLiteral("ann");
    site.Password = QStringLiteral("pw-secret");
    site.RootFolder = QStringLiteral("/jobs/77");
    site.ProjID = QStringLiteral("12");
    // Must come before the document is read back: the text holds no password, so the one expected
    // at the end can only come from what is kept here.
    KeepFtpPasswords(site);
    CSbvDnldDocFtp doc;
    // The folder lies below the site's root "/jobs/77", so the relative folder is "Arch". The
    // title is the file name without its extension, and the remote id is the full folder plus the
    // name.
    doc.SetFromListing(site, QStringLiteral("/jobs/77/Arch"), QStringLiteral("A101.pdf"), 42, {});
    const QByteArray text = Stored(doc);
    EXPECT_FALSE(text.contains("pw-secret")) << text.constData();
    std::unique_ptr<CSbvDnldDoc> back = ReadBack(text);
    // The cast gives null for a missing document as well as for one of another class, so the next
    // check covers both.
    auto* ftp = dynamic_cast<CSbvDnldDocFtp*>(back.get());
    ASSERT_NE(ftp, nullptr);
    EXPECT_EQ(ftp->FileName, "A101.pdf");
    EXPECT_EQ(ftp->Title, "A101");
    EXPECT_EQ(ftp->Size, 42);
    EXPECT_EQ(ftp->FileRemoteFolder, "Arch");
    EXPECT_EQ(ftp->RemoteFileID, "/jobs/77/Arch/A101.pdf");
    EXPECT_EQ(ftp->Site.Address, "ftp.plans.invalid");
    EXPECT_EQ(ftp->Site.Password, "pw-secret") << "from the secret store";
}

TEST(DnldDocPropsTest, OtherTypesMakeNoDocument)
{
    // In turn: an unknown type, a known type that is not the first property, an unknown type
    // followed by a nested object, a nested object in first place, and an empty object. ReadBack
    // also checks that the reader gets past each of them.
    for (const QByteArray& body : {QByteArray("Type(\"Box\") Url(\"x\")"), QByteArray("Url(\"x\") Type(\"Ftp\")"),
                                   QByteArray("Type(\"Odd\") Sub { Deep(\"1\") }"), QByteArray("Sub { Type(\"Ftp\") }"),
                                   QByteArray()}) {
        const QByteArray text = "Dwg { Dnld { " + body + " } After(\"kept\") }";
        EXPECT_EQ(ReadBack(text), nullptr) << text.constData();
    }
}
