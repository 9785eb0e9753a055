// The trace properties dialog of several measurements: every property but the folder, a
// property whose traces differ shown as "<various>", and each trace keeping its own value of it
// after OK while a typed property goes to all.
#include "guikit/tests/GuiTestUtil.h"

#include "drawing/fields/TraceDSrc.h"
#include "guikit/GuiEdit.h"
#include "guikit/GuiLRow.h"
#include "guikit/GuiList.h"
#include "guikit/GuiRoot.h"
#include "model/records/Trace.h"
#include "editing/editor/DoxEdHooks.h"
#include "panels/meas/TraceDlg.h"
#include "platform/testing/TestEnv.h"

#include <QDialog>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace guitest;

namespace {

// Finds a row by its exact label; the dialog adds ": " to each description, so the search adds it
// too. Returns null when no row matches, which the test uses to show that the folder is left out.
CRGuiLRowInp* RowOf(CRGuiListInp* list, const QString& label)
{
    for (int i = 0; i < list->GetCount(); ++i) {
        auto* row = static_cast<CRGuiLRowInp*>(list->GetChild(i));
        if (row->m_strDesc == label + QStringLiteral(": "))
            return row;
    }
    return nullptr;
}

// Sets a property from text, as typing would. A failed assertion ends only this helper and not the
// calling test, so the message is printed with it.
void SetField(CRTrace& trace, int field, const QString& text)
{
    QString message;
    ASSERT_TRUE(SetTraceFieldText(field, trace, text, message)) << qPrintable(message);
}

// The value cell of a text or number property.
CRGuiEdit* Edit(CRGui* cell)
{
    auto* edit = dynamic_cast<CRGuiEdit*>(cell);
    // EXPECT is used because ASSERT cannot stand in a function that returns a value.
    EXPECT_NE(edit, nullptr);
    return edit;
}

QString FieldText(const CRTrace& trace, int field)
{
    QString text;
    GetTraceFieldText(field, trace, text);
    return text;
}

}  // namespace

// Two traces differ in description and line width but share the point text "A". The dialog is read
// and operated from inside its modal loop, and the edits are applied to both traces afterwards.
TEST(TraceDlgTest, DifferingPropertiesShowVariousAndKeepEachTracesValueWhileATypedOneGoesToAll)
{
    CRTrace wall;
    wall.SetDefaults();
    wall.Desc = QStringLiteral("Wall");
    SetField(wall, CRTraceDSrc::FldLineWidth, QStringLiteral("2"));
    SetField(wall, CRTraceDSrc::FldPtText, QStringLiteral("A"));
    CRTrace slab;
    slab.SetDefaults();
    slab.Desc = QStringLiteral("Slab");
    SetField(slab, CRTraceDSrc::FldLineWidth, QStringLiteral("5"));
    SetField(slab, CRTraceDSrc::FldPtText, QStringLiteral("A"));
    ASSERT_EQ(FieldText(wall, CRTraceDSrc::FldLineWidth), QStringLiteral("2"));

    CRGuiDlgMgrTrace mgr;
    mgr.AddTrace(wall);
    mgr.AddTrace(slab);
    QString caption, descShown, widthShown, textShown;
    int rows = 0;
    bool folderRow = true;
    // Registered before DoModal, which blocks until the dialog closes. What the dialog shows is
    // copied into locals here, as its rows are checked only after it is gone.
    vrnotest::WhenModalShows([&](QWidget* dlg) {
        caption = dlg->windowTitle();
        CRGuiListInp* list = mgr.GetList();
        rows = list->GetCount();
        folderRow = RowOf(list, QStringLiteral("Folder")) != nullptr;
        descShown = Edit(RowOf(list, QStringLiteral("Description"))->GetValue())->GetDisplayText();
        widthShown = Edit(RowOf(list, QStringLiteral("Line Width"))->GetValue())->GetDisplayText();
        textShown = Edit(RowOf(list, QStringLiteral("Point Text"))->GetValue())->GetDisplayText();
        // The edit needs the focus before the key is sent, and Flush lets pending events run in
        // between.
        mgr.GetRoot()->SetFocusElem(RowOf(list, QStringLiteral("Point Text"))->GetValue(), false);
        Flush();
        Type(mgr.GetRoot(), QStringLiteral("Z"));
        dlg->findChild<QPushButton*>(QStringLiteral("IDOK"))->click();
    });
    ASSERT_EQ(mgr.DoModal(CRGuiDlgMgrTrace::TemplateId, nullptr), 1);
    EXPECT_EQ(caption, QStringLiteral("Trace Properties"));
    EXPECT_FALSE(folderRow);
    // One row for each field except the folder.
    EXPECT_EQ(rows, CRTraceDSrc::FieldCount - 1);
    EXPECT_EQ(descShown, QStringLiteral("<various>"));
    EXPECT_EQ(widthShown, QStringLiteral("<various>"));
    EXPECT_EQ(textShown, QStringLiteral("A"));

    // The edits are handed over to the test, which applies them to each trace in turn. Fields left
    // at "<various>" change nothing, so the widths stay 2 and 5.
    std::unique_ptr<CRTraceDSrc> edits = mgr.TakeDSrc();
    ASSERT_NE(edits, nullptr);
    for (CRTrace* trace : {&wall, &slab})
        edits->ApplyTo(*trace);
    EXPECT_EQ(wall.Desc, QStringLiteral("Wall"));
    EXPECT_EQ(slab.Desc, QStringLiteral("Slab"));
    EXPECT_EQ(FieldText(wall, CRTraceDSrc::FldLineWidth), QStringLiteral("2"));
    EXPECT_EQ(FieldText(slab, CRTraceDSrc::FldLineWidth), QStringLiteral("5"));
    // Typing opens the edit at the end of the text.
    EXPECT_EQ(FieldText(wall, CRTraceDSrc::FldPtText), QStringLiteral("AZ"));
    EXPECT_EQ(FieldText(slab, CRTraceDSrc::FldPtText), QStringLiteral("AZ"));
}

// Goes through the editor's hook instead of the dialog class: Install puts the dialog behind
// editTraces, and a rejected dialog has to come back as null, which tells the editor that there is
// nothing to apply.
TEST(TraceDlgTest, CancelHandsNoEditsToTheEditor)
{
    CRGuiDlgMgrTrace::Install();
    // Must be set up before the hook is called, since the call returns only when the dialog is
    // closed.
    vrnotest::WhenModalShows([](QWidget* dlg) { static_cast<QDialog*>(dlg)->reject(); });
    CRTrace one;
    one.SetDefaults();
    const std::vector<const CRTrace*> traces{&one};
    EXPECT_EQ(GetDoxEdHooks().editTraces(nullptr, traces), nullptr);
}
