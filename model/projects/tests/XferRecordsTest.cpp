// Stream forms of the records a transfer file carries: drawing records with their protected
// source, comparison records, measurement assignments, item nodes, issues, search patterns
// and labels.
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/StrmTxt.h"
#include "model/records/Trace.h"
#include "model/online/SbvIssue.h"
#include "platform/registry/Registry.h"
#include "model/projects/SbvDoxAsn.h"
#include "model/projects/SbvDwgTag.h"
#include "model/projects/SbvItemNode.h"
#include "model/search/PSrchPatDef.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Writes one object with the writer's properties and reads it back with the reader.
template <class Write, class Read>
QByteArray RoundTrip(const Write& write, const Read& read)
{
    // The properties need an object around them, and the reader must step onto that object with
    // Next before its properties can be read. The written text is returned so that callers can
    // also check its exact form.
    CRStrmStrOut out;
    out.BeginObject(QStringLiteral("Obj"));
    write(out);
    out.EndObject();
    EXPECT_TRUE(out.Finish());
    CRStrmStrIn in(out.GetBuffer());
    EXPECT_TRUE(in.Next());
    read(in);
    EXPECT_EQ(in.HasErrors(), 0);
    return out.GetBuffer();
}

template <class Read>
void ReadText(const QByteArray& text, const Read& read)
{
    // Reads hand-written text. Unlike the round trip it does not demand an error-free stream, so a
    // test can feed it values that the reader rejects.
    CRStrmStrIn in(text);
    ASSERT_TRUE(in.Next());
    read(in);
}

// A source that asks to be saved, so the drawing record writes the Url property inside its own
// Dnld object.
class RSource : public CSbvDwgSource {
public:
    QString GetIdentifier() const override { return QStringLiteral("r1"); }
    bool MaySave() const override { return true; }
    void OnDocFile(const QString&) override {}
    QString GetName() const override { return {}; }
    QString GetSubFolder() const override { return {}; }
    bool AsksToSave() const override { return true; }
    void WriteProps(CRStrmOut& out) const override { out.WriteStr(QStringLiteral("Url"), QStringLiteral("https://x")); }
};

}  // namespace

TEST(XferRecords, DrawingRecordsRoundTripWithTheirSourceScrambled)
{
    // The loaded preferences are dropped before their stored file is removed, so the test starts
    // without settings from earlier runs.
    FreeAppPrefs();
    QFile::remove(RReg::HiveFile(RRegRoot::CurrentUser));
    CSbvDwgTag dwg;
    dwg.DocID = QStringLiteral("7.21");
    dwg.Desc = QStringLiteral("A102 \"Plan\"");
    dwg.DocFile = QStringLiteral("/p/Tower/Arch/A102.tif");
    dwg.RemoteURL = QStringLiteral("https://plans/1");
    dwg.Source = QStringLiteral("planroom:abc");
    dwg.DocType = QStringLiteral("TIF");
    dwg.Rotation = 270;
    dwg.DrawingNum = QStringLiteral("A-102");
    dwg.CurrVersRemID = QStringLiteral("c");
    dwg.NextVersRemID = QStringLiteral("n");
    dwg.PrevVersRemID = QStringLiteral("p");
    dwg.Version = QStringLiteral("3");
    dwg.Formats = QStringLiteral("pdf,tif");
    dwg.Hidden = 1;
    dwg.IsSpec = 1;
    // Larger than 32 bits can hold, so a narrowing on either side would show up as a different
    // number.
    dwg.PostDate = 5000000000LL;
    dwg.SetSource(std::make_unique<RSource>());
    CSbvDwgTag back;
    const QByteArray text = RoundTrip([&](CRStrmOut& out) { dwg.WriteProps(out); },
                                      [&](CRStrmIn& in) { back.ReadProps(in); });
    // The source must not be readable in the file, yet it comes back whole in the comparison
    // below.
    EXPECT_FALSE(text.contains("planroom")) << text.constData();
    EXPECT_TRUE(text.contains("Dnld{ Url(\"https://x\") }")) << "the source writes itself when it asks to";
    for (auto [a, b] : {std::pair{back.DocID, dwg.DocID}, {back.Desc, dwg.Desc}, {back.DocFile, dwg.DocFile},
                        {back.RemoteURL, dwg.RemoteURL}, {back.Source, dwg.Source}, {back.DocType, dwg.DocType},
                        {back.DrawingNum, dwg.DrawingNum}, {back.CurrVersRemID, dwg.CurrVersRemID},
                        {back.NextVersRemID, dwg.NextVersRemID}, {back.PrevVersRemID, dwg.PrevVersRemID},
                        {back.Version, dwg.Version}, {back.Formats, dwg.Formats}})
        EXPECT_EQ(a, b);
    EXPECT_EQ(back.Rotation, 270);
    EXPECT_EQ(back.Hidden, 1);
    EXPECT_EQ(back.IsSpec, 1);
    EXPECT_EQ(back.PostDate, 5000000000LL);

    // The same protected text under another drawing's ID is dropped.
    CSbvDwgTag copied;
    // The protected text is tied to the drawing's ID. With 7.20 in place of 7.21 the source is
    // left empty, while the other properties are still read.
    ReadText(QByteArray(text).replace("ID(\"7.21\")", "ID(\"7.20\")"), [&](CRStrmIn& in) { copied.ReadProps(in); });
    EXPECT_TRUE(copied.Source.isEmpty());
    EXPECT_EQ(copied.DocID, QLatin1String("7.20"));
    // Another key, another text: the key is a setting.
    ASSERT_TRUE(GetAppPrefs());
    GetAppPrefs()->WriteStr(RPref::DwgSrcKey, QStringLiteral("Other, Key"));
    CSbvDwgTag otherKey;
    ReadText(text, [&](CRStrmIn& in) { otherKey.ReadProps(in); });
    // With another key the text no longer yields the original source, so a file written under one
    // key setting cannot be fully read under another.
    EXPECT_NE(otherKey.Source, dwg.Source);
    FreeAppPrefs();
    // A plain source text of an older file is taken as it is; a temporary drawing has no file.
    CSbvDwgTag plain;
    // This source was not written in protected form, so it is accepted unchanged.
    ReadText("D{ ID(\"1.1\") Src(\"old\") View(\"v\") BmpX(\"Yes\") }", [&](CRStrmIn& in) { plain.ReadProps(in); });
    EXPECT_EQ(plain.Source, QLatin1String("old"));
    // The same record as above with just this mark changed, so the missing File property is due to
    // it alone.
    dwg.Temporary = 1;
    CRStrmStrOut out;
    dwg.WriteProps(out);
    EXPECT_FALSE(out.GetBuffer().contains("File("));
}

TEST(XferRecords, ComparisonsAndAssignmentsRoundTrip)
{
    CSbvDwgCmp cmp;
    cmp.DwgCmpID = QStringLiteral("7.60");
    cmp.Desc = QStringLiteral("Rev B");
    cmp.OldDwgID = QStringLiteral("7.20");
    cmp.OldPage = 1;
    cmp.NewProjID = QStringLiteral("7");
    cmp.NewDwgID = QStringLiteral("7.21");
    cmp.NewFile = QStringLiteral("/p/B.tif");
    cmp.NewPage = 2;
    cmp.NewWidth = 3400;
    cmp.NewHeight = 2200;
    cmp.NewRelRotate = 90;
    cmp.NewDpi = 200;
    cmp.AlignX = 10;
    cmp.AlignY = -4;
    cmp.AlignSkew = 3;
    // Stored in millionths inside the alignment text, as 1250000.
    cmp.Scale = 1.25;
    CSbvDwgCmp back;
    RoundTrip([&](CRStrmOut& out) { cmp.WriteProps(out); }, [&](CRStrmIn& in) { back.ReadProps(in); });
    EXPECT_EQ(back.GetAlignmentText(), QLatin1String("10,-4,3,1250000"));
    for (auto [a, b] : {std::pair{back.DwgCmpID, cmp.DwgCmpID}, {back.Desc, cmp.Desc}, {back.OldDwgID, cmp.OldDwgID},
                        {back.NewProjID, cmp.NewProjID}, {back.NewDwgID, cmp.NewDwgID}, {back.NewFile, cmp.NewFile}})
        EXPECT_EQ(a, b);
    EXPECT_EQ(std::vector<int>({back.OldPage, back.NewPage, back.NewWidth, back.NewHeight, back.NewRelRotate, back.NewDpi}),
              std::vector<int>({1, 2, 3400, 2200, 90, 200}));
    // Three numbers mean a scale of 1; the older adjustments are still read.
    CSbvDwgCmp old;
    // The older RotAdj property ends up in the relative rotation, and a missing fourth number
    // leaves the scale at 1.
    ReadText("C{ Align(\"10,-4,0\") RotAdj(180) }", [&](CRStrmIn& in) { old.ReadProps(in); });
    EXPECT_EQ(old.Scale, 1.0);
    EXPECT_EQ(old.GetAlignmentText(), QLatin1String("10,-4,0,1000000"));
    EXPECT_EQ(old.NewRelRotate, 180);

    CSbvDoxAsn asn;
    asn.NodeID = QStringLiteral("7.15");
    asn.UomDisplay = 2;
    asn.View = QStringLiteral("North");
    CSbvDoxAsn asnBack;
    const QByteArray text = RoundTrip([&](CRStrmOut& out) { asn.WriteProps(out); },
                                      [&](CRStrmIn& in) { asnBack.ReadProps(in); });
    // The unit is written by name, not by code, and the reader turns the name back into code 2.
    EXPECT_TRUE(text.contains("UomDsp(\"Feet\")"));
    EXPECT_EQ(asnBack.NodeID, asn.NodeID);
    EXPECT_EQ(asnBack.UomDisplay, 2);
    EXPECT_EQ(asnBack.View, asn.View);
}

// Value and formula are both filled for every type, so what is left out depends on the type alone.
// Count and area items write neither, and just the formula type writes both.
TEST(XferRecords, ItemNodesWriteOnlyTheValuesThatApply)
{
    struct Case {
        int type;
        bool value;
        bool formula;
    } const cases[] = {
        {ItemTypeNone, true, false},   {ItemTypeFormula, true, true}, {ItemTypeNumber, true, false},
        {ItemTypeText, true, false},   {ItemTypeCount, false, false}, {ItemTypeArea, false, false},
    };
    for (const Case& c : cases) {
        CSbvItemNode node;
        node.DataType = c.type;
        node.Value = QStringLiteral("12");
        node.Fmla = QStringLiteral("Up.Count + {05}");
        CRStrmStrOut out;
        node.WriteProps(out);
        EXPECT_EQ(out.GetBuffer().contains("Value("), c.value) << c.type;
        EXPECT_EQ(out.GetBuffer().contains("Fmla("), c.formula) << c.type;
    }
    CSbvItemNode node;
    node.NodeID = QStringLiteral("7.12");
    node.BrkdnCode = QStringLiteral("03");
    // 62 characters, which is longer than the main description property takes. The last three go
    // into DescEx and the reader joins the parts again.
    node.Desc = QString(59, QLatin1Char('a')) + QStringLiteral("bcd");
    node.DataType = ItemTypeFormula;
    node.Fmla = QStringLiteral("Up.Count + {05}");
    node.DecPlaces = 3;
    node.Level = 2;
    node.DoxAsn = node.TraceOvrd = 1;
    // The -1 is needed here, because a real unit code would discard the free text.
    node.SetBaseUnit(-1, QStringLiteral("Bags"));
    node.UomDisplay = 10;
    node.ItemGuid = QStringLiteral("G");
    node.SetStdExtId(QStringLiteral("E1"));
    node.BidCode = QStringLiteral("03-100");
    node.QuoteID = QStringLiteral("Q");
    CSbvItemNode back;
    // Written as bare properties but read through ReadStream, so this also checks that the two fit
    // together.
    const QByteArray text = RoundTrip([&](CRStrmOut& out) { node.WriteProps(out); },
                                      [&](CRStrmIn& in) { back.ReadStream(in); });
    EXPECT_TRUE(text.contains("DescEx(\"bcd\")")) << text.constData();
    EXPECT_TRUE(text.contains("UomDsp(\"Square Feet\")")) << text.constData();
    EXPECT_EQ(back.Desc, node.Desc);
    EXPECT_EQ(back.Fmla, node.Fmla);
    EXPECT_EQ(back.UomBase, -1);
    EXPECT_EQ(back.UomBaseText, QLatin1String("Bags"));
    EXPECT_EQ(back.UomDisplay, 10);
    EXPECT_EQ(back.StdExtID, QLatin1String("E1"));
    // One written ID must be restored in two places, the field and the trace.
    EXPECT_EQ(back.GetTrace().GetExtID(), QLatin1String("E1"));
    EXPECT_EQ(std::vector<int>({back.DecPlaces, back.Level, back.DoxAsn, back.TraceOvrd}),
              std::vector<int>({3, 2, 1, 1}));
    EXPECT_EQ(back.QuoteID, QLatin1String("Q"));
}

// The stream form holds the whole issue with its assignments. The table form leaves out what has
// its own column, so it is empty until there is a note to write.
TEST(XferRecords, IssuesInTheStreamFormCarryEveryValue)
{
    CSbvIssue issue;
    issue.SetID(QStringLiteral("7.30"));
    issue.Desc = QStringLiteral("Door swing?");
    issue.CreateName = QStringLiteral("Pat");
    issue.CreateUser = QStringLiteral("pat");
    issue.Guid = QStringLiteral("{G}");
    issue.StatCurr = 2;
    issue.StatOrig = 1;
    issue.CanChgStat = 1;
    // Beyond the range of a signed 32-bit time, so the value has to pass through as 64 bits.
    issue.PostTime = 2524608000LL;
    for (const char* target : {"7.20", "7.21"}) {
        auto asn = std::make_unique<CSbvIssAsn>();
        asn->DocDoxID = QLatin1String(target);
        asn->Kind = 2;
        asn->View = QStringLiteral("v");
        issue.Assignments.push_back(std::move(asn));
    }
    CSbvIssue back;
    bool ok = false;
    RoundTrip([&](CRStrmOut& out) { issue.WriteProps(out, CSbvIssue::FormStream); },
              [&](CRStrmIn& in) { ok = back.ReadProps(in); });
    // ReadProps reports through its return value whether every property was understood. The reader
    // lambda has to hand that out, since the round trip ignores it.
    EXPECT_TRUE(ok);
    EXPECT_EQ(back.GetID(), issue.GetID());
    EXPECT_EQ(back.PostTime, issue.PostTime);
    EXPECT_EQ(back.StatCurr, 2);
    EXPECT_EQ(back.StatOrig, 1);
    EXPECT_EQ(back.CreateUser, issue.CreateUser);
    ASSERT_EQ(back.Assignments.size(), 2u);
    EXPECT_EQ(back.Assignments[1]->DocDoxID, QLatin1String("7.21"));
    // The assignments were written without an issue ID. The reader fills it in from the issue they
    // belong to.
    EXPECT_EQ(back.Assignments[1]->IssueID, QLatin1String("7.30"));
    EXPECT_EQ(back.Assignments[1]->GetKindCode(), QLatin1String("D"));
    CRStrmStrOut table;
    issue.WriteProps(table, CSbvIssue::FormTable);
    EXPECT_TRUE(table.GetBuffer().isEmpty()) << "the columns hold the rest";
    issue.Note = QStringLiteral("see grid C");
    CRStrmStrOut noted;
    issue.WriteProps(noted, CSbvIssue::FormTable);
    EXPECT_TRUE(noted.GetBuffer().contains("see grid C"));
    EXPECT_FALSE(noted.GetBuffer().contains(issue.Desc.toUtf8())) << "the description has its own column";
    CSbvIssue odd;
    // An unknown property makes the result false, but reading goes on and the known ones are kept.
    // A caller can therefore not take false to mean that nothing was read.
    ReadText("I{ Desc(\"d\") Colour(\"red\") }", [&](CRStrmIn& in) { EXPECT_FALSE(odd.ReadProps(in)); });
    EXPECT_EQ(odd.Desc, QLatin1String("d"));
    CSbvIssue badTime;
    // A time that is not a number is reported as a failure too.
    ReadText("I{ PtTm(\"yesterday\") }", [&](CRStrmIn& in) { EXPECT_FALSE(badTime.ReadProps(in)); });
}

TEST(XferRecords, PatternsAndLabelsRoundTrip)
{
    CPSrchPatDef pattern;
    pattern.PatDefID = QStringLiteral("7.50");
    auto search = std::make_unique<CPSrchDwgSrch>();
    search->DwgSrchID = QStringLiteral("7.51");
    search->DrawingID = QStringLiteral("7.20");
    search->PatDefID = QStringLiteral("7.50");
    search->Page = 3;
    search->Status = 1;
    search->UserID = QStringLiteral("pat");
    search->AreaID = QStringLiteral("Drag");
    // The pattern owns its searches, so the local pointer is empty after this line.
    pattern.Searches.push_back(std::move(search));
    CPSrchPatDef back;
    RoundTrip([&](CRStrmOut& out) { pattern.WriteProps(out, PSrchWriteFull); },
              [&](CRStrmIn& in) { back.ReadProps(in); });
    EXPECT_EQ(back.PatDefID, pattern.PatDefID);
    ASSERT_EQ(back.Searches.size(), 1u);
    const CPSrchDwgSrch& s = *back.Searches[0];
    EXPECT_EQ(std::vector<QString>({s.DwgSrchID, s.DrawingID, s.PatDefID, s.UserID, s.AreaID}),
              std::vector<QString>({"7.51", "7.20", "7.50", "pat", "Drag"}));
    EXPECT_EQ(s.Page, 3);
    EXPECT_EQ(s.Status, 1);
    CRStrmStrOut table;
    // Without the full flag the searches are left out, so reading this form back would give a
    // pattern without them.
    pattern.WriteProps(table, 0);
    EXPECT_FALSE(table.GetBuffer().contains("DwgSrch")) << "rows keep their searches apart";

    CSbvLabel label;
    label.LabelID = QStringLiteral("7.41");
    label.ContID = QStringLiteral("7.40");
    label.Name = QStringLiteral("Level 1");
    label.RemoteID = QStringLiteral("r");
    label.DnldURL = QStringLiteral("https://d");
    label.Sequence = 4;
    label.DocCount = 2;
    label.ExtDesc = 1;
    label.LastUpdate = 2524608000LL;
    label.PostDate = 20000;
    CSbvLabel labelBack;
    // The reader passes IDs through the given function, so that labels can get new ones on import.
    // Both the label's own ID and its container's ID must go through it, or the link between them
    // would break: 7.41 becomes N7.41 and 7.40 becomes N7.40.
    RoundTrip([&](CRStrmOut& out) { label.WriteProps(out); },
              [&](CRStrmIn& in) { labelBack.ReadProps(in, [](const QString& id) { return QStringLiteral("N") + id; }); });
    EXPECT_EQ(labelBack.LabelID, QLatin1String("N7.41"));
    EXPECT_EQ(labelBack.ContID, QLatin1String("N7.40"));
    EXPECT_EQ(labelBack.LastUpdate, 2524608000LL) << "times after 2038 stay whole";
    EXPECT_EQ(std::vector<int>({labelBack.Sequence, labelBack.DocCount, labelBack.ExtDesc}),
              std::vector<int>({4, 2, 1}));
    EXPECT_EQ(labelBack.Name, label.Name);
    EXPECT_EQ(labelBack.DnldURL, label.DnldURL);
}
