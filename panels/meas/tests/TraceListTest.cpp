// The trace panel's rows: folders or a flat list of the standard traces, the trace picked last
// opened and marked, and picks that remember a trace, start a measurement or assign it.
#include "guikit/tests/GuiTestUtil.h"
#include "panels/meas/tests/MeasTestHost.h"

#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "guikit/GuiDropTarget.h"
#include "model/records/Trace.h"
#include "stores/tests/model/ModelDbEnv.h"
#include "panels/meas/TraceList.h"
#include "standards/SbvStdsDBMgr.h"

#include <QMimeData>

#include <gtest/gtest.h>

using namespace guitest;

namespace {

// Drives a trace list inside a window and reads its rows back as short strings, so that one
// comparison covers order, nesting, folders and the mark of the last pick. A case stores standard
// traces, sets the preferences it depends on, calls LoadTraces and compares the rows or acts on
// them. What a pick did is judged from three places: the TraceLastSelect preference, the notes the
// window received and what the measurement host recorded. The fixture hands the host over and
// keeps only a plain pointer to it.
class TraceListTest : public ModelDbTest {
protected:
    void SetUp() override
    {
        ModelDbTest::SetUp();
        // The plain pointer is taken before the move, which leaves owned null; it is for use only
        // until TearDown takes the host away.
        auto owned = std::make_unique<MeasTestHost>();
        host = owned.get();
        SetCPnlMeasHost(std::move(owned));
        root = std::make_unique<CRGuiRoot>(&window);
        list = root->AddNew<CRGuiListTrace>();
        window.resize(320, 400);
        root->resize(320, 400);
    }
    void TearDown() override
    {
        // The root goes first, with the list in it, so that no row outlives the host or the
        // database it was loaded from.
        root.reset();
        SetCPnlMeasHost(nullptr);
        ModelDbTest::TearDown();
    }

    // Stores a trace under a folder path whose levels are split by "|"; an empty path puts it at
    // the top. A failed ASSERT leaves only this function, so the calling case still runs on.
    static void AddTrace(const QString& desc, const QString& folder)
    {
        CRTrace trace;
        trace.SetDefaults();
        trace.Desc = desc;
        trace.Folder = folder;
        QString message;
        ASSERT_TRUE(CSbvStdsDBMgr::Get().AddStdTrace(trace, message)) << qPrintable(message);
    }
    // Each row as its level in dots and its text, folders in brackets, "*" for the last pick.
    QStringList Rows() const
    {
        QStringList rows;
        for (int i = 0; i < list->GetCount(); ++i) {
            // The cast is unchecked and relies on folders and traces both being CRGuiLRowTrace
            // rows.
            const auto* row = static_cast<const CRGuiLRowTrace*>(list->GetChild(i));
            // One dot for each level: Wall in "Arch|Walls" is at level 2 and reads "..Wall".
            QString text = QString(row->m_nLevel, QLatin1Char('.'));
            text += row->IsBranch() ? QStringLiteral("[%1]").arg(row->GetRowText()) : row->GetRowText();
            if (row->IsLastSelected())
                text += QLatin1Char('*');
            rows << text;
        }
        return rows;
    }
    // Cases call this after LoadTraces and before they aim at the centre of a row.
    void Show()
    {
        ShowActive(&window);
        root->Relayout();
    }
    static QString LastSelect()
    {
        QString value;
        GetAppPrefs()->ReadStr(RPref::TraceLastSelect, value);
        return value;
    }

    // Declared before root, which is built on its address, so that it is destroyed after root.
    NotifyWindow window;
    std::unique_ptr<CRGuiRoot> root;
    CRGuiListTrace* list = nullptr;
    MeasTestHost* host = nullptr;
};

}  // namespace

TEST_F(TraceListTest, TracesBelowOneFirstFolderShowThatFolderOpenWithTheLastPickRevealed)
{
    AddTrace(QStringLiteral("slab"), QStringLiteral("Arch"));
    AddTrace(QStringLiteral("Beam"), QStringLiteral("Arch"));
    AddTrace(QStringLiteral("Wall"), QStringLiteral("Arch|Walls"));
    AddTrace(QStringLiteral("wall"), QStringLiteral("Arch|Walls"));
    GetAppPrefs()->WriteStr(RPref::TraceLastSelect, QStringLiteral("wall"));
    list->LoadTraces(0);
    // Wall and wall differ only in case, yet both get a row and the mark goes to the exact
    // spelling. The subfolder stands before the traces beside it.
    EXPECT_EQ(Rows(), (QStringList{"[Arch]", ".[Walls]", "..Wall", "..wall*", ".Beam", ".slab"}));
}

TEST_F(TraceListTest, TopFoldersComeFirstThenTracesSortedWithoutCase)
{
    AddTrace(QStringLiteral("cut"), QString());
    AddTrace(QStringLiteral("Area"), QString());
    AddTrace(QStringLiteral("Door"), QStringLiteral("Openings"));
    AddTrace(QStringLiteral("Roof"), QStringLiteral("Shell|Top"));
    GetAppPrefs()->WriteStr(RPref::TraceLastSelect, QStringLiteral("Gone"));
    list->LoadTraces(0);
    // Door, Roof and the subfolder Top have no rows here, as both top folders stay closed;
    // GetCount therefore covers only what is open.
    EXPECT_EQ(Rows(), (QStringList{"[Openings]", "[Shell]", "Area", "cut"})) << "a missing last pick opens nothing";

    // Loaded traces keep their rows until a reload with bit 0.
    AddTrace(QStringLiteral("Beam"), QString());
    list->LoadTraces(0);
    EXPECT_EQ(list->GetCount(), 4);
    list->LoadTraces(1);
    EXPECT_EQ(Rows(), (QStringList{"[Openings]", "[Shell]", "Area", "Beam", "cut"}));
}

TEST_F(TraceListTest, TheFlatListHasNoFoldersAndKeepsTheLoadingOrder)
{
    AddTrace(QStringLiteral("Wall"), QStringLiteral("Arch|Walls"));
    AddTrace(QStringLiteral("Beam"), QStringLiteral("Struct"));
    AddTrace(QStringLiteral("Area"), QString());
    GetAppPrefs()->WriteInt(RPref::TraceUseTree, 0);
    GetAppPrefs()->WriteStr(RPref::TraceLastSelect, QStringLiteral("Wall"));
    list->LoadTraces(0);
    // Added as Wall, Beam, Area, the traces come out as Area, Beam, Wall, so the loading order is
    // not the order of adding. Wall has no dots although its folder is two levels deep.
    EXPECT_EQ(Rows(), (QStringList{"Area", "Beam", "Wall*"}));
}

TEST_F(TraceListTest, ADoubleClickMakesTheTraceCurrentAndStartsAMeasurement)
{
    AddTrace(QStringLiteral("Wall"), QString());
    AddTrace(QStringLiteral("Slab"), QString());
    list->LoadTraces(0);
    Show();
    CRGuiLRowTrace* wall = list->FindTraceRow(QStringLiteral("Wall"));
    ASSERT_TRUE(wall);
    const QPoint at = Centre(wall);
    wall->OnMouse(RGM_LDBLCLK, 0, at.x(), at.y());
    Flush();
    EXPECT_EQ(LastSelect(), "Wall");
    EXPECT_TRUE(wall->IsLastSelected());
    EXPECT_TRUE(window.Has(RTraceNote::Picked));
    // Comparing the whole list, not just its last entry, also shows that a single request was
    // recorded.
    EXPECT_EQ(host->autoAssign, std::vector<bool>{false}) << "automatic assignment is switched off";
    EXPECT_EQ(host->commands, std::vector<int>{RMeasCmd::NewMeas});
    EXPECT_TRUE(host->assigned.isEmpty());
}

TEST_F(TraceListTest, PicksWithoutStartingAMeasurement)
{
    AddTrace(QStringLiteral("Wall"), QString());
    AddTrace(QStringLiteral("Slab"), QString());
    list->LoadTraces(0);
    Show();
    CRGuiLRowTrace* slab = list->FindTraceRow(QStringLiteral("Slab"));
    CRGuiLRowTrace* wall = list->FindTraceRow(QStringLiteral("Wall"));
    ASSERT_TRUE(slab && wall);

    // A single click on a row without the focus only remembers the trace; a second click on
    // the row that holds the focus picks nothing again.
    Click(root.get(), Centre(wall));
    EXPECT_EQ(LastSelect(), "Wall");
    EXPECT_EQ(window.Count(RTraceNote::Picked), 1);
    Click(root.get(), Centre(wall));
    EXPECT_EQ(window.Count(RTraceNote::Picked), 1);
    EXPECT_TRUE(host->commands.empty());
    EXPECT_TRUE(host->assigned.isEmpty());

    // With "CtrlPnl/TrNewMeas" off a double click gives the trace to the selection.
    GetAppPrefs()->WriteInt(RPref::CtrlPnl_TrNewMeas, 0);
    const QPoint at = Centre(slab);
    slab->OnMouse(RGM_LDBLCLK, 0, at.x(), at.y());
    // The host is read without a Flush, so the assignment has to happen within OnMouse itself.
    EXPECT_EQ(host->assigned, QStringList{"Slab"});
    EXPECT_TRUE(host->commands.empty());

    // Without a drawing window a pick is only remembered.
    host->dwgWnd = false;
    // The setting goes back on so that the missing drawing window alone holds the measurement
    // back.
    GetAppPrefs()->WriteInt(RPref::CtrlPnl_TrNewMeas, 1);
    // The earlier picks left notes of the same kind, which would satisfy the check below.
    window.Clear();
    slab->PickTrace(true, true);
    Flush();
    EXPECT_EQ(LastSelect(), "Slab");
    EXPECT_TRUE(window.Has(RTraceNote::Picked));
    EXPECT_TRUE(host->commands.empty());
    // The one entry is still Slab from the double click above.
    EXPECT_EQ(host->assigned.size(), 1);
}

TEST_F(TraceListTest, TextDroppedOnATraceIsKeptForTheBarWithoutTrailingBlanks)
{
    AddTrace(QStringLiteral("Wall"), QStringLiteral("Arch|Walls"));
    AddTrace(QStringLiteral("Slab"), QStringLiteral("Arch"));
    AddTrace(QStringLiteral("Door"), QStringLiteral("Other"));
    // Making Wall the last pick opens Arch and Walls, so that its row exists to be dropped on.
    GetAppPrefs()->WriteStr(RPref::TraceLastSelect, QStringLiteral("Wall"));
    list->LoadTraces(0);
    Show();
    root->EnableDrop();
    QMimeData data;
    data.setText(QStringLiteral("Wall 2 hour  \n"));
    CRGuiDropTarget* target = root->GetDropTarget();
    ASSERT_TRUE(target);

    // Child 0 is the folder row of Arch, which must refuse the text that a trace row accepts.
    const QPoint folder = Centre(list->GetChild(0));
    EXPECT_EQ(target->OnDragOver(&data, 0, folder.x(), folder.y(), false), DROPEFFECT_NONE);
    const QPoint at = Centre(list->FindTraceRow(QStringLiteral("Wall")));
    EXPECT_EQ(target->OnDragOver(&data, 0, at.x(), at.y(), false), DROPEFFECT_COPY);
    EXPECT_EQ(target->OnDrop(&data, DROPEFFECT_COPY, DROPEFFECT_COPY, at.x(), at.y()), DROPEFFECT_COPY);
    Flush();
    EXPECT_TRUE(window.Has(RTraceNote::Dropped));
    EXPECT_EQ(list->GetDropTrace(), "Wall");
    // Only the end is trimmed: the two blanks and the line break go, the blanks between the words
    // stay.
    EXPECT_EQ(list->GetDropText(), "Wall 2 hour");
}
