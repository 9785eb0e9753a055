// The working annotation's own actions: points added and moved, the text on one line but for
// text annotations, a font given and taken back, and a scribble stroke undone whole.
#include "editing/actions/tests/ActTestFix.h"

#include "editing/actions/ActAno.h"
#include "foundation/Font.h"
#include "model/doxels/SbvDoxAno.h"

#include <gtest/gtest.h>

namespace {

// Checks that annotation actions change the working annotation and that undoing them restores it.
// StartAno creates a doxel by its type name, hands ownership to the editor and returns the
// editor's working annotation, which the tests only observe. The description test calls Do and
// Undo on the action itself, while the point and scribble tests push their actions and go through
// the editor's own undo.
CSbvDoxAno* StartAno(CSbvDoxEd& ed, CSorbelDwg& dwg, const char* type)
{
    std::unique_ptr<CSbvDox> made = CreateDoxel(QString::fromLatin1(type), &dwg);
    EXPECT_TRUE(made);
    EXPECT_EQ(ed.StartTool(CSbvDoxEd::ToolAnoRect, std::move(made), false), 1);
    return ed.GetEditAno();
}

}  // namespace

TEST_P(ActDbTest, TheTextKeepsItsLineBreaksOnlyInATextAnnotationAndUndoTakesAGivenFontAway)
{
    Unstore();
    struct Case {
        const char* type;
        const char* text;
    };
    const Case cases[] = {{"AnoText", "Line one\r\nLine two"}, {"AnoRect", "Line one Line two"}, {"AnoCloud", "Line one Line two"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Drops the previous case's annotation, so each type starts from a clean editor.
        ed->Reset(false, 0);
        CSbvDoxAno* ano = StartAno(*ed, dwg, c.type);
        ASSERT_TRUE(ano);
        ano->AddPoint(10, 10, false);
        ano->AddPoint(60, 40, false);
        // The font is removed before the reference text is taken, so Undo has to bring back the
        // absence of a font and not merely an older one.
        ano->SetFont(nullptr);
        const std::string before = Text(*ano);
        const CRFont font(QStringLiteral("Arial"), 14, true, false, false);
        CSbvDoxActAnoDesc desc(ed.get(), QStringLiteral("  Line one\r\nLine two "), &font, 0x0000FF);
        desc.Do();
        EXPECT_EQ(ano->GetDesc().trimmed(), QString::fromLatin1(c.text));
        ASSERT_TRUE(ano->GetFont());
        // The one colour passed in is expected in the text colour for types with that capability,
        // and in the line colour for the others.
        const bool textColor = (ano->GetAnoVals().Caps & CSbvDoxAno::CapTextColor) != 0;
        EXPECT_EQ(textColor ? ano->GetAnoVals().TextColor : ano->GetAnoVals().LineColor, COLORREF(0x0000FF));
        desc.Undo();
        EXPECT_FALSE(ano->GetFont());
        EXPECT_EQ(Text(*ano), before);
    }
}

TEST_P(ActDbTest, AnnotationPointsAreAddedAndMovedAndTakenBack)
{
    Unstore();
    CSbvDoxAno* ano = StartAno(*ed, dwg, "AnoLine");
    ASSERT_TRUE(ano);
    Push(std::make_unique<CSbvDoxActAnoAddPt>(ed.get(), 10, 10, false));
    Push(std::make_unique<CSbvDoxActAnoAddPt>(ed.get(), 90, 10, false));
    EXPECT_EQ(ano->GetPointCount(), 2);
    Push(std::make_unique<CSbvDoxActAnoEditPt>(ed.get(), 90, 70, 1));
    POINT p{};
    ASSERT_TRUE(ano->GetPoint(1, p));
    EXPECT_EQ(p, (POINT{90, 70}));
    // The first undo takes back only the move, so the second point is at (90,10) again; the next
    // one removes that point.
    ed->Undo();
    ano->GetPoint(1, p);
    EXPECT_EQ(p, (POINT{90, 10}));
    ed->Undo();
    EXPECT_EQ(ano->GetPointCount(), 1);
}

TEST_P(ActDbTest, UndoOfAScribbleStrokeRemovesTheWholeStroke)
{
    Unstore();
    auto* scrb = static_cast<CSbvDoxAnoScrb*>(StartAno(*ed, dwg, "AnoScrb"));
    ASSERT_TRUE(scrb);
    // An earlier stroke of two points, made outside any action, shows that the undo below stops at
    // the stroke's boundary.
    scrb->AddPoint(0, 0, true);
    scrb->AddPoint(5, 5, false);
    auto stroke = std::make_unique<CSbvDoxActScrbAddPt>(ed.get());
    // Each point goes both to the action and to the annotation, as the action only records the
    // stroke. The last argument is true for x = 100 alone, so the three points form one new list.
    for (POINT p : {POINT{100, 100}, POINT{110, 105}, POINT{120, 130}}) {
        stroke->AddPt(p);
        scrb->AddPoint(p.x, p.y, p.x == 100);
    }
    Push(std::move(stroke));
    // Two lists after the push also show that pushing does not draw the stroke a second time.
    EXPECT_EQ(scrb->GetLists().size(), 2u);
    ed->Undo();
    ASSERT_EQ(scrb->GetLists().size(), 1u);
    EXPECT_EQ(scrb->GetPointCount(), 2);
}
