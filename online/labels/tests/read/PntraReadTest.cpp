// The Pantera project document: the project's information, its folders in the document's order
// with their paths, and each drawing filed under its folder with the folder's path.
#include "online/labels/PntraNodes.h"
#include "online/labels/SbvLabelLink.h"
#include "online/labels/SbvLabelMgrPntra.h"

#include "foundation/DateText.h"
#include "model/online/SbvIssue.h"
#include "model/projects/SbvDwgTag.h"
#include "online/dnld/SvcDocs.h"
#include "stores/SbvProjDBMgr.h"

#include <gtest/gtest.h>

namespace {

// Name#sequence(children) of each folder below the link.
QStringList Folders(const CSbvLabelLink& link)
{
    // Siblings are taken in the order the link holds them, and the sequence is printed beside each
    // name, so a wrong order and a wrong number both show.
    QStringList names;
    for (const auto& child : link.Children) {
        QString name = child->Label->Name + QLatin1Char('#') + QString::number(child->Label->Sequence);
        const QStringList below = Folders(*child);
        if (!below.isEmpty())
            name += QLatin1Char('(') + below.join(QLatin1Char(',')) + QLatin1Char(')');
        names << name;
    }
    return names;
}

// As the link readers' other cases: the database manager the synchroniser makes goes again.
class PntraRead : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (!m_had)
            CSbvProjDBMgr::Release();
    }
    // Loading only parses the text; Walk then fills mgr and dwgs. A failed load returns before
    // Walk, so both stay as they were.
    bool Read(const QString& text, QString& error)
    {
        CPntraNodeRoot root(mgr, dwgs);
        if (!root.LoadText(text, error))
            return false;
        root.Walk();
        return true;
    }
    // Must stay declared before mgr. Members are initialised in order of declaration, so this
    // notes whether a database manager existed before the synchroniser makes one. Declared after
    // mgr, it would find that new one, and TearDown would leave it for later cases.
    bool m_had = CSbvProjDBMgr::Find() != nullptr;
    CSbvLabelMgrPntra mgr;
    CSbvDwgTagArray dwgs;
};

// For drawings filed by the Pantera reader only, since the result of the cast is used without a
// test for null.
const CSbvDnldDocPntra& Doc(const CSbvDwgTag& record) { return *dynamic_cast<const CSbvDnldDocPntra*>(record.GetSource()); }

}  // namespace

TEST_F(PntraRead, TheProjectDocumentGivesTheProjectItsFoldersAndTheirDrawings)
{
    QString error;
    // The unknown Other element is passed over, the line breaks around the file's address are
    // trimmed, and A:l*p?ha loses its three forbidden characters to become Alpha.
    ASSERT_TRUE(Read(QStringLiteral(
                         "<PanteraProject><Identifier>P9</Identifier><Description>Dock Yard</Description>"
                         "<Customer>Port Trust</Customer><Location>Pier 4</Location><Type>Marine</Type>"
                         "<BidDate>2026-03-01T10:00:00Z</BidDate><Size>1250.5</Size><Other>x</Other>"
                         "<Folder Name='Zeta'><Folder Name='Sub'>"
                         "<File Identifier='d1' Description='Level 1' Filename='A101.pdf' PostDate='2026-02-01T00:00:00Z' "
                         "Previous='d0' Size='2048' Type='spec'>\n  https://room.invalid/d1 \n</File></Folder></Folder>"
                         "<Folder Name='A:l*p?ha'><File/></Folder></PanteraProject>"),
                     error))
        << error.toStdString();
    EXPECT_EQ(mgr.RemoteProjNum, "P9");
    EXPECT_EQ(mgr.Title, "Dock Yard");
    EXPECT_EQ(mgr.Owner, "Port Trust");
    EXPECT_EQ(mgr.Location, "Pier 4");
    EXPECT_EQ(mgr.ProjType, "Marine");
    std::int64_t bid = 0;
    ASSERT_TRUE(ParseIsoDateTime(QStringLiteral("2026-03-01T10:00:00Z"), bid, false));
    EXPECT_EQ(mgr.BidDate, bid);
    EXPECT_DOUBLE_EQ(mgr.ProjSize, 1250.5);
    // The document's order, not the names'; characters no file name may hold are left out.
    ASSERT_NE(mgr.GetRootLink(false), nullptr);
    EXPECT_EQ(Folders(*mgr.GetRootLink(false)).join(QLatin1Char(',')), "Zeta#0(Sub#0),Alpha#1");
    const CSbvLabelLink& sub = *mgr.GetRootLink(false)->Children[0]->Children[0];
    // The path joins the folder names with a slash. Alpha's remote ID below shows that the cleaned
    // name is used there too.
    EXPECT_EQ(sub.Label->RemoteID, "Zeta/Sub");
    EXPECT_EQ(mgr.GetRootLink(false)->Children[1]->Label->RemoteID, "Alpha");

    ASSERT_EQ(dwgs.size(), 2u);
    ASSERT_EQ(sub.Dwgs.size(), 1u);
    const CSbvDwgTag& record = *sub.Dwgs[0];
    // The folder points at the record in the list and holds no copy, so the two must be the same
    // object.
    EXPECT_EQ(&record, dwgs[0].get());
    EXPECT_EQ(record.Desc, "Level 1");
    EXPECT_EQ(record.RemoteURL, "d1");
    EXPECT_EQ(record.Source, "Pantera");
    EXPECT_EQ(record.DocType, "spec");
    // The flag follows from the file's Type, here "spec".
    EXPECT_EQ(record.IsSpec, 1);
    const CSbvDnldDocPntra& doc = Doc(record);
    EXPECT_EQ(doc.Url, "https://room.invalid/d1");
    EXPECT_EQ(doc.FileName, "A101.pdf");
    EXPECT_EQ(doc.PrevID, "d0");
    EXPECT_EQ(doc.Size, 2048);
    EXPECT_EQ(doc.RemoteFolder, "Zeta/Sub");
    EXPECT_EQ(doc.RemoteProjectID, "P9");
    std::int64_t posted = 0;
    ASSERT_TRUE(ParseIsoDateTime(QStringLiteral("2026-02-01T00:00:00Z"), posted, false));
    EXPECT_EQ(record.PostDate, posted);
    // A file without attributes is still a drawing of its folder.
    const CSbvLabelLink& alpha = *mgr.GetRootLink(false)->Children[1];
    ASSERT_EQ(alpha.Dwgs.size(), 1u);
    EXPECT_EQ(alpha.Dwgs[0], dwgs[1].get());
    EXPECT_TRUE(Doc(*dwgs[1]).Url.isEmpty());
    EXPECT_EQ(Doc(*dwgs[1]).RemoteFolder, "Alpha");
    // Zeta has no file of its own; its count of 1 is the drawing in Sub.
    EXPECT_EQ(mgr.GetRootLink(false)->Children[0]->Label->DocCount, 1);
}

TEST_F(PntraRead, ValuesThatDoNotReadKeepTheirDefaults)
{
    struct Case {
        const char* text;
        bool loads;
        std::int64_t bid;
        double size;
    };
    // A date that can't be read leaves the 77 set beforehand, but an empty BidDate element sets it
    // to 0. A size that can't be read gives 0. The third row loads, yet its root is another
    // element, so nothing is taken from it.
    const Case cases[] = {
        {"<PanteraProject><BidDate>soon</BidDate><Size>big</Size></PanteraProject>", true, 77, 0.0},
        {"<PanteraProject><BidDate></BidDate><Size>12</Size></PanteraProject>", true, 0, 12.0},
        {"<Other><Folder Name='x'/></Other>", true, 77, 0.0},
        {"<PanteraProject><Folder>", false, 77, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each row gets a fresh synchroniser and list, so a value from one row can't pass for a
        // result of the next.
        CSbvLabelMgrPntra room;
        room.BidDate = 77;
        CSbvDwgTagArray none;
        CPntraNodeRoot root(room, none);
        QString error;
        const bool loaded = root.LoadText(QString::fromLatin1(c.text), error);
        EXPECT_EQ(loaded, c.loads);
        EXPECT_EQ(error.isEmpty(), c.loads);
        // Read would stop after a failed load. Here Walk runs regardless, and for the last row it
        // must find nothing to file and change no value.
        root.Walk();
        EXPECT_EQ(room.BidDate, c.bid);
        EXPECT_DOUBLE_EQ(room.ProjSize, c.size);
        EXPECT_EQ(room.GetRootLink(false), nullptr);
    }
}
