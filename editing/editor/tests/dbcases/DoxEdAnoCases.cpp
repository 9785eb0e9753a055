// The editor's annotation commands on a stored drawing: every kind drawn with its tool and
// stored, the property commands with their enabling, the defaults each change leaves for the
// next annotation of its kind, a stored annotation's change undone, the text tool's dialog and
// the drawing link's hint.
#include "editing/editor/tests/dbcases/EdDbFixture.h"

#include "editing/editor/DoxDescVals.h"
#include "editing/editor/DoxEdHooks.h"
#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/Scale.h"
#include "model/doxels/SbvDoxAno.h"
#include "stores/SbvProjDBMgr.h"

#include <gtest/gtest.h>

namespace {

// The tool bar's values as the command manager would hand them, and what was asked.
struct RBarValues {
    // The defaults test first expects each of these values to be absent from a fresh rectangle, so
    // they must differ from the built-in defaults and not just be valid.
    COLORREF color = RGB(200, 0, 0);
    int thickness = 7;
    int trans = 90;
    QString layer = QStringLiteral("WALLS");
    bool choose = true;
    std::vector<int> picked;

    // The callbacks capture this, so the object has to stay alive and in place for as long as the
    // installed hooks can be called. They read the fields at call time, so a test can change color
    // or choose after installing the hooks and the next command sees the new value.
    RDoxEdHooks Hooks()
    {
        RDoxEdHooks hooks;
        // The request is recorded whatever the answer, and the return value says whether a colour
        // was chosen. The colour itself comes from the separate anoColor callback.
        hooks.pickAnoColor = [this](QWidget*, int which, bool, QWidget*) {
            picked.push_back(which);
            return choose;
        };
        hooks.anoColor = [this](QWidget*, int) { return color; };
        hooks.anoLineThk = [this](QWidget*) { return thickness; };
        hooks.anoTrans = [this](QWidget*) { return trans; };
        hooks.anoLayer = [this](QWidget*) { return layer; };
        return hooks;
    }
};


}  // namespace

// The installed callbacks may point into an RBarValues local to the test body, which is already
// destroyed when this runs. The hooks are therefore emptied before the base class tears down the
// rest.
void DoxEdAnoTest::TearDown()
{
    SetDoxEdHooks({});
    DoxEdCmdsTest::TearDown();
}

// Press and release fall on the same point with no drag between them, so each call stands for one
// placed point or one pick.
void DoxEdAnoTest::Click(POINT p)
{
    int result = 2;
    ed->OnLButtonDown(p, result);
    ed->OnLButtonUp(p);
}

// Starts the tool, places the points and finishes with the select command, which stores the
// annotation but leaves it in edit. That is why its id can still be read here. The result is empty
// when nothing is left in edit, so callers check it before loading a row.
QString DoxEdAnoTest::Draw(UINT command, std::initializer_list<POINT> points)
{
    ed->OnCmd(command, -1, false);
    for (POINT p : points)
        Click(p);
    ed->OnCmd(32811, -1, false);
    return ed->GetEditDox() ? ed->GetEditDox()->GetOwnID() : QString();
}

std::vector<POINT> DoxEdAnoTest::Points(const CSbvDoxAno& ano) { return DoxPoints(ano); }

TEST_P(DoxEdAnoTest, EveryAnnotationCommandDrawsItsKindAndTheRowComesBackWithItsPoints)
{
    RDoxDescVals text;
    text.Text = QStringLiteral("Loading dock");
    // The text tool asks for its text as soon as its point is clicked. The answer has to be ready
    // before the loop, or the AnoText case would count as cancelled and lose its point.
    host.DescAnswer = text;
    struct Case {
        UINT command;
        const char* type;
        int tool;
        std::vector<POINT> points;
    };
    // Text stays the first case because the last check reads its description from the front of the
    // drawing's list. The clicked points are also the expected stored ones: a rectangle keeps the
    // two corners given, not four.
    const Case cases[] = {
        {32812, "AnoText", CSbvDoxEd::ToolAnoText, {{100, 100}}},
        {32813, "AnoLine", CSbvDoxEd::ToolAnoLine, {{10, 300}, {200, 300}, {200, 400}}},
        {32814, "AnoRect", CSbvDoxEd::ToolAnoRect, {{300, 100}, {400, 180}}},
        {32815, "AnoOval", CSbvDoxEd::ToolAnoOval, {{500, 100}, {600, 160}}},
        {32838, "AnoCloud", CSbvDoxEd::ToolAnoCloud, {{700, 100}, {900, 100}, {900, 250}}},
        {32872, "AnoPoly", CSbvDoxEd::ToolAnoPoly, {{100, 600}, {250, 600}, {180, 700}}},
        {32861, "AnoDim", CSbvDoxEd::ToolAnoDim, {{600, 600}, {900, 600}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ASSERT_TRUE(Enabled(c.command));
        ed->OnCmd(c.command, -1, false);
        ASSERT_TRUE(ed->GetEditAno());
        EXPECT_EQ(ed->GetEditAno()->GetTypeName(), QString::fromLatin1(c.type));
        EXPECT_EQ(ed->GetTool(), c.tool);
        // Its own command is checked and not offered again while it is drawn.
        bool enable = true;
        bool check = false;
        EXPECT_EQ(ed->GetCmdState(c.command, enable, check), 1);
        EXPECT_FALSE(enable);
        for (POINT p : c.points)
            Click(p);
        ed->OnCmd(32811, -1, false);
        ASSERT_TRUE(ed->GetEditAno());
        const QString id = ed->GetEditAno()->GetOwnID();
        ASSERT_FALSE(id.isEmpty());
        const std::unique_ptr<CSbvDox> row = LoadRow(id);
        ASSERT_TRUE(row);
        // LoadRow returns the base type. The checked cast turns a row that comes back as some
        // other kind into a failed assertion instead of an invalid access.
        const auto* stored = dynamic_cast<const CSbvDoxAno*>(row.get());
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->GetTypeName(), QString::fromLatin1(c.type));
        EXPECT_EQ(Points(*stored), c.points);
        ed->OnCmd(32811, -1, false);
    }
    // One doxel per case: finishing and leaving an annotation neither duplicates it nor drops an
    // earlier one.
    ASSERT_EQ(dwg.GetDoxs().size(), std::size(cases));
    EXPECT_EQ(LoadRow(dwg.GetDoxs().front()->GetOwnID())->GetDesc(), QStringLiteral("Loading dock"));
}

TEST_P(DoxEdAnoTest, FreehandAndHighlightStrokesFollowTheDragAndAreStored)
{
    for (const auto& [command, type] : {std::pair{32835u, "AnoScrb"}, std::pair{32853u, "AnoHiLt"}}) {
        SCOPED_TRACE(type);
        ed->OnCmd(command, -1, false);
        int result = 2;
        // The press gives the first point, each drag step adds one and the release adds the last,
        // so one press, two drags and one release make the four points expected below.
        EXPECT_TRUE(ed->OnLButtonDown({10, 10}, result));
        ed->OnDrag({20, 15});
        ed->OnDrag({30, 25});
        ed->OnLButtonUp({40, 40});
        ed->OnCmd(32811, -1, false);
        ASSERT_TRUE(ed->GetEditAno());
        const std::unique_ptr<CSbvDox> row = LoadRow(ed->GetEditAno()->GetOwnID());
        ASSERT_TRUE(row);
        EXPECT_EQ(row->GetTypeName(), QString::fromLatin1(type));
        EXPECT_EQ(Points(static_cast<const CSbvDoxAno&>(*row)),
                  (std::vector<POINT>{{10, 10}, {20, 15}, {30, 25}, {40, 40}}));
    }
}

TEST_P(DoxEdAnoTest, ADimensionNeedsASetPageScale)
{
    RMsgBoxRecorder boxes;
    // Only a scale whose Unset flag has been cleared counts as set. This default one replaces the
    // usable scale that the drawing got in DoxEdCmdsTest::SetUp.
    CRScale unset;
    dwg.SetPageScale(unset, 0);
    ed->OnCmd(32861, -1, false);
    EXPECT_EQ(ed->GetTool(), CSbvDoxEd::ToolSelect);
    EXPECT_EQ(boxes.Texts(),
              QStringList{QStringLiteral("You need to set the drawing scale\nbefore adding a dimension annotation.")});
}

TEST_P(DoxEdAnoTest, PropertyCommandsNeedAnAnnotationWithTheProperty)
{
    for (UINT id : {32817u, 32818u, 32819u, 32820u, 32821u, 32823u, 32851u, 32852u})
        EXPECT_FALSE(Enabled(id)) << id << " without an annotation";
    // Which kind offers what: text has a background and a font, lines thickness and arrows.
    struct Case {
        UINT draw;
        std::vector<POINT> points;
        std::vector<UINT> enabled;
        std::vector<UINT> disabled;
    };
    RDoxDescVals text;
    text.Text = QStringLiteral("Note");
    host.DescAnswer = text;
    // Each case sorts all eight property commands into enabled or disabled, so none can change
    // sides unnoticed. 32817, 32823 and 32852 are enabled for all three kinds; the other five
    // depend on the kind.
    const Case cases[] = {
        {32812, {{50, 50}}, {32817, 32818, 32819, 32820, 32823, 32852}, {32821, 32851}},
        {32813, {{100, 300}, {300, 300}}, {32817, 32821, 32823, 32851, 32852}, {32818, 32819, 32820}},
        {32814, {{400, 300}, {500, 400}}, {32817, 32818, 32821, 32823, 32852}, {32819, 32820, 32851}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.draw);
        ed->OnCmd(c.draw, -1, false);
        for (POINT p : c.points)
            Click(p);
        // The states are read before the select command, while the annotation is still being
        // drawn.
        for (UINT on : c.enabled)
            EXPECT_TRUE(Enabled(on)) << on;
        for (UINT off : c.disabled)
            EXPECT_FALSE(Enabled(off)) << off;
        ed->OnCmd(32811, -1, false);
    }
}

TEST_P(DoxEdAnoTest, EachPropertyChangeIsTheNextAnnotationsDefault)
{
    RBarValues bar;
    SetDoxEdHooks(bar.Hooks());
    struct Case {
        UINT command;
        const char* pref;
        std::function<bool(const CSbvDoxAno&)> carried;
    };
    // Four settings are kept under the kind's own name, while the layer is kept under the shared
    // Ano key. Only the first two commands ask for a colour, in this order, which gives the picked
    // list of 1 and then 0.
    const Case cases[] = {
        {32817, "AnoRect/Color", [&](const CSbvDoxAno& a) { return a.GetAnoVals().LineColor == bar.color; }},
        {32818, "AnoRect/BkColor", [&](const CSbvDoxAno& a) { return a.GetAnoVals().BkColor == bar.color; }},
        {32821, "AnoRect/LnThk", [&](const CSbvDoxAno& a) { return a.GetAnoVals().LineThk == bar.thickness; }},
        {32852, "AnoRect/Trans", [&](const CSbvDoxAno& a) { return a.GetAnoVals().Trans == bar.trans; }},
        {32823, "Ano/Layer", [&](const CSbvDoxAno& a) { return a.GetAnoVals().LayerID == bar.layer; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pref);
        ed->OnCmd(32814, -1, false);
        Click({100, 100});
        ASSERT_TRUE(ed->GetEditAno());
        // Shows that the value comes from the command below and not from a default that was
        // already there. Each case therefore needs a property that no earlier case has set.
        EXPECT_FALSE(c.carried(*ed->GetEditAno()));
        ed->OnCmd(c.command, -1, false);
        EXPECT_TRUE(c.carried(*ed->GetEditAno()));
        QString written;
        // Only the presence of the setting is checked here; its value is proved by the next
        // rectangle taking it over.
        EXPECT_TRUE(GetAppPrefs()->ReadStr(QString::fromLatin1(c.pref), written));
        // The next rectangle starts with it.
        ed->OnCmd(32802, -1, false);
        // The previous rectangle was cancelled, not stored, so the value can only arrive through
        // the saved default. No click is needed, as the annotation has its values as soon as the
        // tool starts.
        ed->OnCmd(32814, -1, false);
        ASSERT_TRUE(ed->GetEditAno());
        EXPECT_TRUE(c.carried(*ed->GetEditAno()));
        ed->OnCmd(32802, -1, false);
    }
    // The two colour buttons: text/line (1) and background (0).
    EXPECT_EQ(bar.picked, (std::vector<int>{1, 0}));

    // Nothing chosen in the colour dialog: nothing changes.
    bar.choose = false;
    // Red is already the rectangle's default line colour by now. Without a different colour here,
    // a wrongly applied choice would write the same value and go unseen.
    bar.color = RGB(0, 0, 200);
    ed->OnCmd(32814, -1, false);
    Click({100, 100});
    const COLORREF before = ed->GetEditAno()->GetAnoVals().LineColor;
    ed->OnCmd(32817, -1, false);
    EXPECT_EQ(ed->GetEditAno()->GetAnoVals().LineColor, before);
    // The one step is the placed point; the declined colour adds none.
    EXPECT_EQ(ed->GetUndoCount(), 1);
}

TEST_P(DoxEdAnoTest, AStoredAnnotationsChangeIsWrittenAndUndoWritesItBack)
{
    RBarValues bar;
    SetDoxEdHooks(bar.Hooks());
    const QString id = Draw(32814, {{100, 100}, {300, 200}});
    ASSERT_FALSE(id.isEmpty());
    ed->OnCmd(32811, -1, false);
    // With the select tool active, a click on the rectangle's corner picks the stored annotation
    // up again. The id check below confirms that it is the same one.
    Click({100, 100});
    CSbvDoxAno* ano = ed->GetEditAno();
    ASSERT_TRUE(ano);
    ASSERT_EQ(ano->GetOwnID(), id);
    // The values are copied because the loaded row is a temporary that is gone at the end of this
    // statement.
    const RAnoVals original = static_cast<const CSbvDoxAno&>(*LoadRow(id)).GetAnoVals();

    for (UINT command : {32817u, 32821u, 32852u})
        ed->OnCmd(command, -1, false);
    // No select command is sent first: each property change on a stored annotation reaches its row
    // at once, as one undo step of its own.
    const RAnoVals changed = static_cast<const CSbvDoxAno&>(*LoadRow(id)).GetAnoVals();
    EXPECT_EQ(changed.LineColor, bar.color);
    EXPECT_EQ(changed.LineThk, bar.thickness);
    EXPECT_EQ(changed.Trans, bar.trans);
    EXPECT_EQ(ed->GetUndoCount(), 3);

    for (int n = 0; n < 3; ++n)
        ed->Undo();
    EXPECT_EQ(static_cast<const CSbvDoxAno&>(*LoadRow(id)).GetAnoVals(), original);
    // Undo has to restore both the row and the drawing's own doxel, so both are compared with the
    // original.
    EXPECT_EQ(static_cast<const CSbvDoxAno&>(*dwg.GetDoxs().front()).GetAnoVals(), original);
}

TEST_P(DoxEdAnoTest, TheTextToolAsksForTheTextAtThePointAndCancelTakesThePointBack)
{
    ed->OnCmd(32812, -1, false);
    // Cancelled: the point goes and the tool waits for the next one.
    Click({120, 80});
    // No DescAnswer has been set yet, which is what makes this first click a cancelled one.
    ASSERT_EQ(host.DescAsked.size(), 1u);
    // This refers to the entry inside the host's list, so it is copied into the answer before the
    // second click can add another entry.
    const RDoxDescVals& asked = host.DescAsked.front();
    EXPECT_EQ(asked.Kind, 2);
    EXPECT_TRUE(asked.Placed);
    // The dialog gets a shifted position, not the clicked one: 120, 80 arrives as 1120, 580, which
    // is 1000 and 500 further.
    EXPECT_EQ((POINT{asked.X, asked.Y}), (POINT{1120, 580}));
    EXPECT_TRUE(asked.FontAllowed);
    ASSERT_TRUE(ed->GetEditAno());
    EXPECT_EQ(ed->GetEditAno()->GetPointCount(), 0);
    EXPECT_EQ(ed->GetTool(), CSbvDoxEd::ToolAnoText);
    EXPECT_TRUE(host.Posted.empty());

    // Given with a font of its own: the text takes both and the font is the next text's.
    RDoxDescVals answer = asked;
    answer.Text = QStringLiteral("Door D1\nfire rated");
    answer.Font = CRFont(QStringLiteral("Arial"), 14, true, false, false);
    answer.FontChanged = 1;
    host.DescAnswer = answer;
    Click({120, 80});
    CSbvDoxAno* ano = ed->GetEditAno();
    ASSERT_TRUE(ano);
    EXPECT_EQ(ano->GetDesc(), answer.Text);
    ASSERT_TRUE(ano->GetFont());
    EXPECT_DOUBLE_EQ(ano->GetFont()->m_dPointSize, 14.0);
    ASSERT_FALSE(host.Posted.empty());
    // The select command is posted, not run inside the click, so the finished text is still in
    // edit for the checks above.
    EXPECT_EQ(host.Posted.back(), 32811);
    CRFont next;
    EXPECT_TRUE(GetAppPrefs()->ReadFont(QStringLiteral("AnoText/Font"), next));
    EXPECT_TRUE(next.Equal(answer.Font));
}

TEST_P(DoxEdAnoTest, TheLinkToolHandsItsLinkToTheHintAndIsDone)
{
    ed->OnCmd(32816, -1, false);
    ASSERT_EQ(ed->GetTool(), CSbvDoxEd::ToolAnoHLnk);
    // One click completes a link, and the tool goes back to select without a select command being
    // sent.
    Click({250, 150});
    ASSERT_EQ(host.LinkHints.size(), 1u);
    const auto& link = static_cast<const CSbvDoxAnoHLnk&>(*host.LinkHints.front());
    EXPECT_EQ(Points(link), (std::vector<POINT>{{250, 150}}));
    EXPECT_TRUE(link.DstDocID.isEmpty());
    EXPECT_EQ(ed->GetTool(), CSbvDoxEd::ToolSelect);
    // The link has no target document yet, and it is neither in edit nor on the drawing: it is
    // found only with the host.
    EXPECT_FALSE(ed->GetEditDox());
    EXPECT_TRUE(dwg.GetDoxs().empty());
}
