// The MHC project document: the project's information, the client's settings, the folder tree
// with folder paths as remote IDs, and each drawing filed under its folder.
#include "online/labels/SbvLabelLink.h"
#include "online/labels/SbvLabelMgrMHC.h"

#include "model/online/SbvIssue.h"
#include "model/projects/SbvDwgTag.h"
#include "foundation/DateText.h"
#include "online/labels/tests/read/LabelReadEnv.h"

#include <gtest/gtest.h>

namespace {

class MhcRead : public LabelReadTest {};

// Writes a folder's drawings first and then its subfolders, each as name#sequence[remote
// ID:count]{contents}, calling itself for the contents. An empty second folder Specs gives
// Specs#1[Specs:0]{}.
QString Tree(const CSbvLabelLink& link)
{
    QStringList parts;
    for (const CSbvDwgTag* dwg : link.Dwgs)
        parts << dwg->RemoteURL;
    for (const auto& child : link.Children) {
        const CSbvLabel& label = *child->Label;
        parts << QStringLiteral("%1#%2[%3:%4]{%5}")
                     .arg(label.Name)
                     .arg(label.Sequence)
                     .arg(label.RemoteID)
                     .arg(label.DocCount)
                     .arg(Tree(*child));
    }
    return parts.join(QLatin1Char(','));
}

// The nameless Folder under Documents only holds the others and gets no label. Level 2 stands
// before the site plan on purpose: the drawing list follows this order, while Tree writes a
// folder's own drawings first.
const char kProject[] = R"(<DodgeProject>
  <DrillUpURL> https://plans.example/p/77 </DrillUpURL>
  <Requestor>U9</Requestor>
  <Environment>qa</Environment>
  <URL>https://svc.example/vfn</URL>
  <Info><BidDate>2026-03-04T10:00:00Z</BidDate><City>Tulsa</City><State>OK</State>
        <Owner>City of Tulsa</Owner><Title>Riverside Library</Title><Number>D77</Number></Info>
  <Documents>
    <Folder>
      <Folder Name="Plans" FolderPostDate="2026-02-01T00:00:00Z">
        <Folder Name="Level 2">
          <File FileName="Second floor" PostDate="2026-02-02T08:00:00Z" Size="1200kb" Type=".pdf">P1_A_201.pdf</File>
        </Folder>
        <File FileName="Site plan" Type=".tif">P1_C_001.tif</File>
      </Folder>
      <Folder Name="Specs"/>
    </Folder>
  </Documents>
</DodgeProject>)";

}  // namespace

TEST_F(MhcRead, TheProjectDocumentGivesTheInformationTheFoldersAndTheDrawings)
{
    CSbvLabelMgrMHC mgr;
    // The number set here is the one the launch would give; ProjID is what the reader writes into
    // each drawing's record.
    mgr.Client.DrNumber = QStringLiteral("D77");
    mgr.ProjID = QStringLiteral("9");
    CSbvDwgTagArray dwgs;
    QString error;
    ASSERT_TRUE(ReadMhcProject(QString::fromUtf8(kProject), mgr, dwgs, error)) << error.toStdString();

    EXPECT_EQ(mgr.Client.DrillUpUrl, "https://plans.example/p/77");
    EXPECT_EQ(mgr.Client.Requestor, "U9");
    EXPECT_EQ(mgr.Client.Environment, "qa");
    EXPECT_EQ(mgr.GetUrl(), "https://svc.example/vfn");
    // The expected time is parsed from the same text, so the case doesn't depend on how
    // ParseIsoDateTime counts time.
    std::int64_t bid = 0;
    ASSERT_TRUE(ParseIsoDateTime(QStringLiteral("2026-03-04T10:00:00Z"), bid, false));
    EXPECT_EQ(mgr.BidDate, bid);
    EXPECT_EQ(mgr.Owner, "City of Tulsa");
    EXPECT_EQ(mgr.Location, "Tulsa, OK");
    EXPECT_EQ(mgr.Title, "Riverside Library");
    EXPECT_EQ(mgr.RemoteProjNum, "D77");
    EXPECT_EQ(mgr.GetRootName(), "Planroom Folders (DR# D77)");

    // A nested folder's remote ID is its path; counts take in the folders below.
    const CSbvLabelLink* top = mgr.GetRootLink(false);
    ASSERT_NE(top, nullptr);
    // The top link has no label, so code that walks the tree must not read a name from it.
    EXPECT_EQ(top->Label, nullptr);
    // Plans counts 2, its own site plan and the one drawing in Level 2. Sequences start again at 0
    // under each parent, so Level 2 is 0 just as Plans is.
    EXPECT_EQ(Tree(*top), "Plans#0[Plans:2]{P1_C_001,Level 2#0[Plans/Level 2:1]{P1_A_201}},Specs#1[Specs:0]{}");
    const CSbvLabel& plans = *top->Children[0]->Label;
    EXPECT_TRUE(plans.ExtDesc);
    std::int64_t posted = 0;
    ASSERT_TRUE(ParseIsoDateTime(QStringLiteral("2026-02-01T00:00:00Z"), posted, false));
    EXPECT_EQ(plans.LastUpdate, posted);

    ASSERT_EQ(dwgs.size(), 2u);
    EXPECT_EQ(mgr.CountNew, 2);
    const CSbvDwgTag& second = *dwgs[0];
    EXPECT_EQ(second.Desc, "Second floor");
    // The remote reference is the file's name without its extension, and the drawing number is the
    // part after the last underscore: P1_A_201.pdf gives P1_A_201 and 201.
    EXPECT_EQ(second.RemoteURL, "P1_A_201");
    EXPECT_EQ(second.DrawingNum, "201");
    EXPECT_EQ(second.DocType, ".pdf");
    EXPECT_EQ(second.ProjID, "9");
    const auto* doc = dynamic_cast<const CSbvDnldDocMHC*>(second.GetSource());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->FileName, "P1_A_201.pdf");
    EXPECT_EQ(doc->DownloadName, "P1_A_201.pdf");
    EXPECT_EQ(doc->RemoteFolder, "Plans/Level 2");
    EXPECT_EQ(doc->Url, "https://svc.example/vfn");
    // The figure is taken from "1200kb" as it stands, without turning it into bytes.
    EXPECT_EQ(doc->Size, 1200);
    EXPECT_EQ(doc->RemoteProjectID, "D77");
    EXPECT_EQ(dwgs[1]->PostDate, 0) << "no post date given";

    // The launch's start drawing is found in the tree by its remote reference.
    mgr.StartDwg = QStringLiteral("P1_C_001");
    // The same record is expected, not an equal copy: the tree points into the list, so the list's
    // records must live as long as the tree is searched.
    EXPECT_EQ(mgr.FindStartDwg(), dwgs[1].get());
}

TEST_F(MhcRead, ALocationIsTheCityAndTheStateOrWhicheverIsGiven)
{
    struct Case {
        const char* info;
        const char* location;
    };
    // The four rows are both parts, each alone and neither; the comma appears only between two
    // parts.
    const Case cases[] = {{"<City>Tulsa</City><State>OK</State>", "Tulsa, OK"},
                          {"<City>Tulsa</City>", "Tulsa"},
                          {"<State>OK</State>", "OK"},
                          {"", ""}};
    for (const Case& c : cases) {
        CSbvLabelMgrMHC mgr;
        // A value other than 0 tells a date left alone from one reset to 0.
        mgr.BidDate = 77;
        CSbvDwgTagArray dwgs;
        QString error;
        ASSERT_TRUE(ReadMhcProject(QStringLiteral("<DodgeProject><Info>%1<BidDate>soon</BidDate></Info></DodgeProject>")
                                       .arg(QString::fromUtf8(c.info)),
                                   mgr, dwgs, error));
        EXPECT_EQ(mgr.Location, c.location) << c.info;
        EXPECT_EQ(mgr.BidDate, 77) << "a bid date that does not read leaves the one there was";
    }
}

TEST_F(MhcRead, AReplyThatIsNoDocumentFailsWithTheLoadersErrorAndFilesNothing)
{
    CSbvLabelMgrMHC mgr;
    CSbvDwgTagArray dwgs;
    QString error;
    // The File element is complete although its Folder isn't closed. An empty list therefore shows
    // that no drawing is filed until the whole text has loaded.
    EXPECT_FALSE(ReadMhcProject(QStringLiteral("<DodgeProject><Folder><File>a.pdf</File>"), mgr, dwgs, error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(dwgs.empty());
}
