// The PlanLink documents: the project document gives the project and its folder tree in the
// plan room's order, a drawing list its drawings however the fields and lists are written.
#include "online/labels/SbvLabelLink.h"
#include "online/labels/SbvLabelMgrPL.h"

#include "model/online/SbvIssue.h"
#include "online/dnld/SvcDocs.h"
#include "online/labels/tests/read/LabelReadEnv.h"

#include <gtest/gtest.h>

namespace {

QStringList FolderNames(const CSbvLabelLink& link)
{
    QStringList names;
    for (const auto& child : link.Children) {
        QString name = child->Label->Name + QLatin1Char('#') + QString::number(child->Label->Sequence);
        if (!child->Label->DnldURL.isEmpty())
            name += QLatin1Char('@') + child->Label->DnldURL;
        const QStringList below = FolderNames(*child);
        if (!below.isEmpty())
            name += QLatin1Char('(') + below.join(QLatin1Char(',')) + QLatin1Char(')');
        names << name;
    }
    return names;
}

class PlanLinkRead : public LabelReadTest {};

}  // namespace

TEST_F(PlanLinkRead, TheProjectDocumentGivesTheProjectAndItsFoldersInThePlanRoomsOrder)
{
    // The address is not used here, since the text goes straight to the reader.
    CSbvLabelMgrPL mgr(QStringLiteral("http://127.0.0.1/none"));
    QString error;
    // Element and attribute names are written in mixed case (NAME and id, ID and id, Folder and
    // folder), and all must be read alike. The spaces around the title are dropped.
    ASSERT_TRUE(ReadPlnLnkProject(QStringLiteral("<plnlnkproject><Documents><NAME> Dock Yard </NAME><id>PL7</id></Documents>"
                                                 "<Folder><Folder ID='b' Name='Zeta' URL='http://h/z'>"
                                                 "<Folder ID='c' Name='Sub'/></Folder>"
                                                 "<folder id='a' name='Alpha'/></Folder></plnlnkproject>"),
                                  mgr, error))
        << error.toStdString();
    EXPECT_EQ(mgr.Title, "Dock Yard");
    EXPECT_EQ(mgr.RemoteProjNum, "PL7");
    ASSERT_NE(mgr.GetRootLink(false), nullptr);
    EXPECT_EQ(mgr.GetRootLink(false)->Label, nullptr);
    // Siblings keep the document's order, not the names'.
    EXPECT_EQ(FolderNames(*mgr.GetRootLink(false)).join(QLatin1Char(',')), "Zeta#0@http://h/z(Sub#0),Alpha#1");
    // The remote ID is the folder's own ID attribute, not a path made of names.
    EXPECT_EQ(mgr.GetRootLink(false)->Children[0]->Label->RemoteID, "b");
}

TEST_F(PlanLinkRead, ADocumentOfAnotherKindOrNoXmlGivesNoFolders)
{
    struct Case {
        const char* text;
        bool loads;
    };
    // A well-formed document with another root element loads without an error and yields no tree.
    // A true result therefore doesn't promise a root link, and callers have to test the link for
    // null.
    const Case cases[] = {{"<Other><Folder><Folder Name='x'/></Folder></Other>", true}, {"not xml", false}, {"", false}};
    for (const Case& c : cases) {
        // The braces matter: with QString() in their place, the line would declare a function
        // instead of a synchroniser.
        CSbvLabelMgrPL mgr(QString{});
        QString error;
        EXPECT_EQ(ReadPlnLnkProject(QString::fromLatin1(c.text), mgr, error), c.loads) << c.text;
        EXPECT_EQ(c.loads, error.isEmpty()) << c.text;
        EXPECT_EQ(mgr.GetRootLink(false), nullptr) << c.text;
    }
}

TEST_F(PlanLinkRead, ADrawingListReadsAttributesChildTextsAndNestedLists)
{
    std::vector<std::unique_ptr<CSbvDnldDocPL>> docs;
    QString error;
    // The first drawing gives its fields as attributes, the second as child elements inside a
    // nested list. Both land in one flat list in document order, with the spaces around Roof
    // removed.
    ASSERT_TRUE(ReadPlnLnkDwgs(QStringLiteral("<PlnLnkFolder ID='x' Name='y'>"
                                              "<File ID='d1' Title='Level 1' Filename='A1.tif' Drawing='A1' version='2' "
                                              "NextID='d2' PreviousID='d0' CurrentID='c1' URL='http://h/a1' Formats='pdf'/>"
                                              "<PlnLnkFolder><file><id>d3</id><title> Roof </title></file></PlnLnkFolder>"
                                              "</PlnLnkFolder>"),
                               docs, error))
        << error.toStdString();
    // A fatal check, because the lines below index both entries.
    ASSERT_EQ(docs.size(), 2u);
    const CSbvDnldDocPL& first = *docs[0];
    EXPECT_EQ(first.RemoteFileID, "d1");
    EXPECT_EQ(first.Title, "Level 1");
    EXPECT_EQ(first.FileName, "A1.tif");
    EXPECT_EQ(first.DrawingNum, "A1");
    EXPECT_EQ(first.Version, "2");
    EXPECT_EQ(first.NextID, "d2");
    EXPECT_EQ(first.PrevID, "d0");
    EXPECT_EQ(first.CurrentID, "c1");
    EXPECT_EQ(first.Url, "http://h/a1");
    EXPECT_TRUE(first.Formats.isEmpty());  // the list's formats are not the drawing's
    EXPECT_EQ(docs[1]->RemoteFileID, "d3");
    EXPECT_EQ(docs[1]->Title, "Roof");
}

TEST_F(PlanLinkRead, AFolderDocumentAtAnAddressOtherThanTheWebIsNotFetched)
{
    // The last address names this computer but has no scheme, and it is refused like the file and
    // ftp ones.
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "", "127.0.0.1/x"}) {
        CSbvLabelMgrPL mgr(QString::fromLatin1(url));
        CSbvDwgTagArray dwgs;
        QString error;
        EXPECT_FALSE(mgr.SyncFolders(dwgs, error)) << url;
        // The message repeats the address exactly as given, so for the empty one it ends after the
        // indent.
        EXPECT_EQ(error, QStringLiteral("Unable to read URL:\n    ") + QString::fromLatin1(url));
        EXPECT_TRUE(dwgs.empty());
    }
}
