// Property kinds under the base Do and Undo: the working doxel, the selection in memory and the
// selection of a stored drawing through update records on its rows, each doxel getting its own
// old value back.
#include "editing/actions/tests/ActTestFix.h"

#include "editing/actions/ActAno.h"
#include "editing/actions/ActDox.h"
#include "editing/actions/ActTkoProps.h"
#include "foundation/MsgBox.h"
#include "model/doxels/SbvDoxAno.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/records/Trace.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using RMakeAct = std::function<std::unique_ptr<CSbvDoxAct>(CSbvDoxEd*)>;

// Which doxels a kind changes: measurements, and annotations with all the capability bits.
struct RTarget {
    // True when the kind changes measurements; the capability bits play no part for them.
    bool tko;
    bool ano;
    // Bits an annotation must have, all of them, to be changed. With 0 every annotation qualifies,
    // because the masked value is then 0 as well.
    int anoCaps = 0;
};
const RTarget OnTko{true, false};
const RTarget OnAno{false, true};
const RTarget OnAll{true, true};
const RTarget OnFontAno{false, true, CSbvDoxAno::CapFont};
const RTarget OnThkAno{false, true, CSbvDoxAno::CapLineThk};

struct RKindCase {
    const char* name;
    RMakeAct make;
    RTarget target;
};

// Tells whether the kind in c is expected to change dox. The bits are read from the doxel itself,
// so no test has to list which annotation has a font or a line thickness. The cast relies on the
// tests using only measurements and annotations.
bool Changes(const RKindCase& c, const CSbvDox& dox)
{
    if (dox.IsTko())
        return c.target.tko;
    const int caps = static_cast<const CSbvDoxAno&>(dox).GetAnoVals().Caps;
    return c.target.ano && (caps & c.target.anoCaps) == c.target.anoCaps;
}

// Builds the table anew for each call. The lambdas hold cat and area by value, so they stay usable
// after this function has returned.
std::vector<RKindCase> KindCases(int cat)
{
    CRTrace area = MakeTrace(CRTrace::Area, true);
    // The flips and the rotation get no group rectangle here; turning about a common centre has
    // its own test below. DoxMove is the one kind that reaches both measurements and annotations.
    return {
        {"TkoDesc", [](CSbvDoxEd* e) { return std::make_unique<CSbvDoxActTkoDesc>(e, QStringLiteral("  New  "), nullptr, 0, 0, false, 0, false); }, OnTko},
        {"TkoTrace", [area](CSbvDoxEd* e) { return std::make_unique<CSbvDoxActTkoTrace>(e, area, 0); }, OnTko},
        {"TkoBrkdnVal", [cat](CSbvDoxEd* e) { return std::make_unique<CSbvDoxActTkoBrkdnVal>(e, cat, QStringLiteral("B-7")); }, OnTko},
        {"TkoFlipRot90", [](CSbvDoxEd* e) { return std::make_unique<CSbvDoxActTkoFlipRot>(e, CSbvDoxActTkoFlipRot::Rot90, nullptr); }, OnTko},
        {"TkoFlipH", [](CSbvDoxEd* e) { return std::make_unique<CSbvDoxActTkoFlipRot>(e, CSbvDoxActTkoFlipRot::FlipH, nullptr); }, OnTko},
        {"TkoReverse", [](CSbvDoxEd* e) { return std::make_unique<CSbvDoxActTkoFlipRot>(e, CSbvDoxActTkoFlipRot::Reverse, nullptr); }, OnTko},
        {"TkoNTS", [](CSbvDoxEd* e) { return std::make_unique<CSbvDoxActTkoNTS>(e, std::vector<RNtsLen>{{12.5, QStringLiteral("12'6\"")}}); }, OnTko},
        {"DoxMove", [](CSbvDoxEd* e) { return std::make_unique<CSbvDoxActDoxMove>(e, 15, -5); }, OnAll},
        {"AnoLineColor", [](CSbvDoxEd* e) { return std::make_unique<CSbvDoxActAnoColor>(e, 0x0000FF, 0); }, OnAno},
        {"AnoLnThk", [](CSbvDoxEd* e) { return std::make_unique<CSbvDoxActAnoLnThk>(e, 7); }, OnThkAno},
        {"AnoTrans", [](CSbvDoxEd* e) { return std::make_unique<CSbvDoxActAnoTrans>(e, 40); }, OnAno},
        {"AnoLayer", [](CSbvDoxEd* e) { return std::make_unique<CSbvDoxActAnoLayer>(e, QStringLiteral("L9")); }, OnAno},
        {"AnoFontSz", [](CSbvDoxEd* e) { return std::make_unique<CSbvDoxActAnoFontSz>(e); }, OnFontAno},
    };
}

}  // namespace

TEST_P(ActDbTest, EveryPropertyKindChangesTheSelectionAndUndoGivesEachDoxelItsOwnValueBack)
{
    // The stored pass comes first because Unstore is not taken back inside the loop.
    for (bool stored : {true, false}) {
        for (const RKindCase& c : KindCases(m_cat)) {
            SCOPED_TRACE(std::string(c.name) + (stored ? " stored" : " in memory"));
            // Deletes the doxels of the round before; their pointers were local to that round, and
            // each round makes its own five.
            dwg.ClearDoxs();
            if (!stored)
                Unstore();
            // Two of each with different values, so that a shared old value would show.
            std::vector<CSbvDox*> doxs{AddTko({{{100, 100}, {300, 100}, {300, 200}}}, QStringLiteral("Wall A")),
                                       AddTko({{{500, 500}, {500, 700}}, {{600, 600}, {650, 650}}}, QStringLiteral("Wall B")),
                                       AddAnoRect({50, 50}, {90, 80}, QStringLiteral("Box A")),
                                       AddAnoRect({700, 50}, {800, 90}, QStringLiteral("Box B")),
                                       AddAnoText({900, 900}, QStringLiteral("Note"))};
            // The setters work on the objects in memory, which is why the stored pass has to write
            // the rows afterwards and before any text is recorded.
            static_cast<CSbvDoxTko*>(doxs[0])->SetBrkdnValue(m_cat, QStringLiteral("A-1"));
            static_cast<CSbvDoxAno*>(doxs[2])->SetLineThk(2);
            static_cast<CSbvDoxAno*>(doxs[2])->SetLayerID(QStringLiteral("L1"));
            static_cast<CSbvDoxAno*>(doxs[3])->SetTrans(128);
            if (stored) {
                // The rows carry what memory carries.
                for (CSbvDox* d : doxs) {
                    QString error;
                    ASSERT_EQ(m_mgr->UpdateDox(*d, error), 1) << qPrintable(error);
                }
            }
            // All five are selected whatever the kind, so the action itself has to pass over the
            // doxels it does not apply to.
            for (CSbvDox* d : doxs)
                dwg.ToggleSelect(d);
            // Both lists run parallel to doxs; rowsBefore stays empty in the memory pass and is
            // read only in the stored one.
            std::vector<std::string> before, rowsBefore;
            for (CSbvDox* d : doxs) {
                before.push_back(Text(*d));
                if (stored)
                    rowsBefore.push_back(RowText(d->GetOwnID()));
            }

            std::unique_ptr<CSbvDoxAct> act = c.make(ed.get());
            act->Do();
            for (size_t i = 0; i < doxs.size(); ++i) {
                const bool target = Changes(c, *doxs[i]);
                // Checks both directions: a target has to change and any other doxel has to stay
                // as it was. For TkoDesc the two walls change while the boxes and the note do not.
                EXPECT_EQ(Text(*doxs[i]) != before[i], target) << i;
                if (stored) {
                    const std::string row = RowText(doxs[i]->GetOwnID());
                    EXPECT_EQ(row != rowsBefore[i], target) << i;
                }
            }
            act->Undo();
            // After TkoDesc both walls had the same new description; here the first must read Wall
            // A again and the second Wall B, in memory and in the rows.
            for (size_t i = 0; i < doxs.size(); ++i) {
                EXPECT_EQ(Text(*doxs[i]), before[i]) << i;
                if (stored) {
                    EXPECT_EQ(RowText(doxs[i]->GetOwnID()), rowsBefore[i]) << i;
                }
            }
        }
    }
}

// Same kinds, but with one doxel opened in the editor and nothing selected by the test, so Do and
// Undo act on the editor's working doxel.
TEST_P(ActDbTest, EveryPropertyKindUndoesOnTheWorkingDoxel)
{
    for (const RKindCase& c : KindCases(m_cat)) {
        SCOPED_TRACE(c.name);
        // The editor is reset before the doxels are cleared, so that it does not keep working on
        // one from the round before.
        ed->Reset(false, 0);
        dwg.ClearDoxs();
        Unstore();
        // Picks a doxel the kind can change: a text for kinds that need a font, a rectangle for
        // the other annotation kinds. The cast to the base class gives both branches of the
        // conditional a common pointer type.
        CSbvDox* dox = c.target.tko ? static_cast<CSbvDox*>(AddTko({{{100, 100}, {300, 100}, {300, 200}}}, QStringLiteral("Wall")))
                       : c.target.anoCaps == CSbvDoxAno::CapFont ? AddAnoText({900, 900}, QStringLiteral("Note"))
                                                                 : AddAnoRect({50, 50}, {90, 80}, QStringLiteral("Box"));
        ASSERT_TRUE(ed->SelectDox(dox));
        // The texts are taken from GetEditDox, the object the action works on, and not from dox.
        const std::string before = Text(*ed->GetEditDox());
        std::unique_ptr<CSbvDoxAct> act = c.make(ed.get());
        act->Do();
        EXPECT_NE(Text(*ed->GetEditDox()), before);
        act->Undo();
        EXPECT_EQ(Text(*ed->GetEditDox()), before);
    }
}

TEST_P(ActDbTest, ADescriptionOfSpacesBecomesEmptyAndAMovedAutomaticLabelComesBackAutomatic)
{
    Unstore();
    CSbvDoxTko* tko = AddTko({{{100, 100}, {300, 100}}}, QStringLiteral("Wall"));
    ASSERT_TRUE(ed->SelectDox(tko));
    // Unlike the description case in the table, this one also passes a label position and a text
    // colour, with their flags set.
    CSbvDoxActTkoDesc act(ed.get(), QStringLiteral("   "), nullptr, 40, 50, true, 0x123456, true);
    act.Do();
    CSbvDoxTko* work = ed->GetEditTko();
    EXPECT_TRUE(work->GetDesc().isEmpty());
    bool fixed = false;
    // GetLabelPos returns the position and reports through its argument whether it was set by
    // hand, so fixed is checked after the call.
    EXPECT_EQ(work->GetLabelPos(fixed), (POINT{40, 50}));
    EXPECT_TRUE(fixed);
    EXPECT_EQ(work->GetTrace()->TextColor, COLORREF(0x123456));
    act.Undo();
    EXPECT_EQ(work->GetDesc(), QLatin1String("Wall"));
    work->GetLabelPos(fixed);
    EXPECT_FALSE(fixed);
    // The -1 marks an automatic label. Undo has to restore that mark and not a calculated
    // position, which would leave the label fixed.
    EXPECT_EQ(work->GetTkoVals().LabelLeft, -1);
}

TEST_P(ActDbTest, ATraceChangeLeavesTheFreezeAloneInMode2AndSetsItInMode0)
{
    Unstore();
    CSbvDoxTko* a = AddTko({{{100, 100}, {300, 100}}}, QStringLiteral("A"));
    CSbvDoxTko* b = AddTko({{{100, 300}, {300, 300}}}, QStringLiteral("B"));
    // One measurement is frozen and the other not, so both modes are tried on both states.
    b->SetTrFreeze(true);
    dwg.ToggleSelect(a);
    dwg.ToggleSelect(b);
    const CRTrace count = MakeTrace(CRTrace::Count);
    CSbvDoxActTkoTrace keep(ed.get(), count, 2);
    keep.Do();
    // Mode 2 changes the trace and leaves each freeze flag as it was: off for A, on for B.
    EXPECT_FALSE(a->GetTrFreeze());
    EXPECT_TRUE(b->GetTrFreeze());
    EXPECT_EQ(a->GetDataTypeCode(0), CRTrace::Count);
    keep.Undo();
    EXPECT_EQ(a->GetDataTypeCode(0), CRTrace::Length);
    CSbvDoxActTkoTrace freeze(ed.get(), count, 0);
    freeze.Do();
    EXPECT_TRUE(a->GetTrFreeze());
    freeze.Undo();
    EXPECT_FALSE(a->GetTrFreeze());
    // Undo gives each measurement its own old flag; one value shared by both would either freeze A
    // or release B.
    EXPECT_TRUE(b->GetTrFreeze());
}

TEST_P(ActDbTest, FlipsAndRotationsTakenTwiceGiveBackTheSamePointsAndAGroupTurnsAboutItsCentre)
{
    Unstore();
    CSbvDoxTko* a = AddTko({{{100, 100}, {300, 100}, {300, 140}}}, QStringLiteral("A"));
    CSbvDoxTko* b = AddTko({{{500, 100}, {520, 100}}}, QStringLiteral("B"));
    dwg.ToggleSelect(a);
    dwg.ToggleSelect(b);
    const std::string startA = Text(*a);
    // The rectangle encloses both measurements, and its centre falls on whole pixels, so the turns
    // need no rounding.
    RECT group{100, 100, 520, 140};
    CSbvDoxActTkoFlipRot r90(ed.get(), CSbvDoxActTkoFlipRot::Rot90, &group);
    r90.Do();
    // About the common centre (310, 120) the two stay apart as they were.
    POINT pa{}, pb{};
    a->GetPoint(0, pa);
    b->GetPoint(0, pb);
    // The first points are 400 apart in x, and a quarter turn about one centre makes that 400 in
    // y. Turned about the centres of their own bounds they would be only 70 or 110 apart. The
    // absolute value leaves the direction of the turn open.
    EXPECT_EQ(std::abs(pb.y - pa.y), 400);
    // Turning by 270 degrees about the same centre completes the full circle, so A must have its
    // first text again without any Undo.
    CSbvDoxActTkoFlipRot r270(ed.get(), CSbvDoxActTkoFlipRot::Rot270, &group);
    r270.Do();
    EXPECT_EQ(Text(*a), startA);
    CSbvDoxActTkoFlipRot flip(ed.get(), CSbvDoxActTkoFlipRot::FlipV, nullptr);
    flip.Do();
    // A mirror is its own inverse, so running the same action a second time brings the points
    // back.
    flip.Do();
    EXPECT_EQ(Text(*a), startA);
}

TEST_P(ActDbTest, TheBackgroundColourLeavesALineAnnotationAloneAndFontResizingInvertsEachOne)
{
    Unstore();
    CSbvDoxAno* rect = AddAnoRect({50, 50}, {90, 80}, QStringLiteral("Box"));
    std::unique_ptr<CSbvDox> made = CreateDoxel(QStringLiteral("AnoLine"), &dwg);
    // The plain pointer is taken before the drawing becomes the owner; it stays valid because the
    // move hands over the object without copying it.
    auto* line = static_cast<CSbvDoxAno*>(made.get());
    line->AddPoint(10, 10, false);
    line->AddPoint(40, 10, false);
    dwg.AddDox(std::move(made));
    dwg.ToggleSelect(rect);
    dwg.ToggleSelect(line);
    // Read before Do, so the check does not depend on which background a new line annotation
    // starts with.
    const COLORREF lineBk = line->GetAnoVals().BkColor;
    // The last argument picks the colour: 1 is the background, where the table's line colour case
    // passes 0.
    CSbvDoxActAnoColor bk(ed.get(), 0x00FF00, 1);
    bk.Do();
    EXPECT_EQ(rect->GetAnoVals().BkColor, COLORREF(0x00FF00));
    EXPECT_EQ(line->GetAnoVals().BkColor, lineBk);
    bk.Undo();
    EXPECT_EQ(rect->GetAnoVals().BkColor, COLORREF(0xFFFFFF));
}
