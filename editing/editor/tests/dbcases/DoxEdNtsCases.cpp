// The lengths the not-to-scale dialog hands to the editor: one undoable step on the measurement
// it was opened on.
#include "editing/editor/tests/dbcases/EdDbFixture.h"
#include "editing/editor/tests/dbcases/EdDlgTestUtil.h"

#include "editing/actions/ActTkoProps.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/records/Trace.h"

#include <gtest/gtest.h>

namespace {

std::vector<QString> NtsTexts(const CSbvDoxTko& tko)
{
    std::vector<QString> texts;
    for (int g = 0; g < tko.GetItemCount(); ++g)
        texts.push_back(tko.GetItem(g).NtsText);
    return texts;
}

}  // namespace

TEST_P(DoxEdCmdsTest, NotToScaleLengthsAreStoredInOneStepThatUndoRestores)
{
    auto made = MakeTko(&dwg, CRTrace::Length, {{0, 0}, {10, 0}});
    made->NewItem();
    made->AddPt(0, 20, false);
    made->AddPt(30, 20, false);
    CRTkoItem first = made->DetachItem(0);
    first.NtsText = QStringLiteral("3'");
    first.NtsLength = 3.0;
    made->InsertItem(0, first);
    ed->StartTool(CSbvDoxEd::ToolNewTko, std::move(made), false);
    CSbvDoxTko* tko = ed->GetEditTko();
    ASSERT_TRUE(tko);
    const int undo = ed->GetUndoCount();
    host.Posted.clear();

    // Another measurement's lengths change nothing.
    const auto other = MakeTko(&dwg, CRTrace::Length, {{0, 0}, {5, 0}});
    ed->OnNTSDone(other.get(), {{1.0, QStringLiteral("1")}}, true);
    EXPECT_EQ(ed->GetUndoCount(), undo);
    EXPECT_EQ(NtsTexts(*tko), (std::vector<QString>{QStringLiteral("3'"), QString()}));

    // Invalid rows arrive as empty texts; without all valid the tool goes on drawing.
    ed->OnNTSDone(tko, {{5.5, QStringLiteral("5'6")}, {0.0, QString()}}, false);
    EXPECT_EQ(ed->GetUndoCount(), undo + 1);
    EXPECT_EQ(NtsTexts(*tko), (std::vector<QString>{QStringLiteral("5'6"), QString()}));
    EXPECT_DOUBLE_EQ(tko->GetItem(0).NtsLength, 5.5);
    EXPECT_TRUE(host.Posted.empty());

    ed->Undo();
    EXPECT_EQ(ed->GetUndoCount(), undo);
    EXPECT_EQ(NtsTexts(*tko), (std::vector<QString>{QStringLiteral("3'"), QString()}));
    EXPECT_DOUBLE_EQ(tko->GetItem(0).NtsLength, 3.0);

    // All valid: the drawing tool is told to store the measurement.
    ed->OnNTSDone(tko, {{5.5, QStringLiteral("5'6")}, {2.0, QStringLiteral("2")}}, true);
    EXPECT_EQ(NtsTexts(*tko), (std::vector<QString>{QStringLiteral("5'6"), QStringLiteral("2")}));
    EXPECT_EQ(host.Posted, std::vector<int>{32811});
}
