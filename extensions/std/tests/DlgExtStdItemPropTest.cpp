// The variable property dialogs: the checks of OK with their messages, the units, the forced
// multi-page mode, the list rows with their check and the clipboard paste, and the editor's
// properties button that opens them.
#include "extensions/std/tests/ExtStdEnv.h"

#include "extensions/std/DlgExtStdItemProp.h"
#include "extensions/std/ExtGridCmb.h"
#include "foundation/CsvClip.h"

#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>

using namespace exttest;

namespace {

// Opens the property dialogs on variables made by the test, types into their fields, presses OK
// and compares the message boxes and the variable afterwards. A refused OK must leave the dialog
// open; an accepted one writes the fields or the list rows into the variable the dialog was given.
// List rows also come in through the clipboard, which PutCsv fills. The last test goes the whole
// way from the editor's grid to the dialog and back into the editor's variable.
class DlgExtStdItemPropTest : public ExtWindowTest {
protected:
    template <class Dlg>
    static void Show(Dlg& dlg)
    {
        dlg.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        Settle();
    }
    // An empty text presses no key, so the field keeps what it had. The cases with empty bounds
    // rely on a new variable whose fields start out empty.
    static void TypeInto(QWidget* dlg, int id, const QString& text)
    {
        auto* edit = dlg->findChild<QLineEdit*>(QString::number(id));
        ASSERT_TRUE(edit) << id;
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    static void ClickOk(QWidget* dlg)
    {
        QTest::mouseClick(Btn(dlg, IDOK), Qt::LeftButton);
        Settle();
    }
    static void PutCsv(const QString& text)
    {
        CRCsvClip csv;
        csv.SetText(text);
        // Cleared first, so a paste can find nothing left over from an earlier test.
        QApplication::clipboard()->clear();
        csv.WriteClipboard();
    }
};

}  // namespace

TEST_F(DlgExtStdItemPropTest, NumericBoundsAndDecimalsAreCheckedBeforeAnythingIsStored)
{
    struct Case {
        const char* dec;
        const char* min;
        const char* max;
        const char* message;  // empty: accepted
        const char* storedMin;
    };
    // Each refused case breaks a single rule: 12 is above 9 decimal places, 5x is no number, 9,0
    // has a comma, and 10 is greater than 2. The last case is accepted, and its padded 5 is stored
    // with the two decimal places as 5.00.
    const Case cases[] = {
        {"12", "", "", "Decimal Places must be 0 to 9", ""},
        {"2", "5x", "", "Invalid minimum", ""},
        {"2", "", "9,0", "Invalid maximum", ""},
        {"2", "10", "2", "Minimum exceeds maximum", ""},
        {"2", "  5 ", "", "", "5.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        CSbvExtStdItemNum var;
        var.Name = var.Desc = QStringLiteral("Blocking");
        CDlgExtStdItemProp dlg(QStringLiteral("100"), var, {QString()});
        Show(dlg);
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Blocking Properties"));
        TypeInto(&dlg, CDlgExtStdItemProp::IdcDec, QString::fromLatin1(c.dec));
        TypeInto(&dlg, CDlgExtStdItemProp::IdcMin, QString::fromLatin1(c.min));
        TypeInto(&dlg, CDlgExtStdItemProp::IdcMax, QString::fromLatin1(c.max));
        boxes.Clear();
        ClickOk(&dlg);
        if (*c.message) {
            EXPECT_EQ(boxes.Texts(), QStringList{QString::fromLatin1(c.message)});
            EXPECT_TRUE(dlg.isVisible());
            // Most refused cases typed a valid 2 for the decimals. Finding 0 shows that the fields
            // are stored together, after the last check.
            EXPECT_EQ(var.Dec, 0) << "nothing stored";
        } else {
            EXPECT_TRUE(boxes.Texts().isEmpty());
            EXPECT_EQ(dlg.result(), QDialog::Accepted);
            EXPECT_EQ(var.Min.trimmed(), QString::fromLatin1(c.storedMin));
            EXPECT_TRUE(var.Max.isEmpty());
            EXPECT_EQ(var.Dec, 2);
        }
    }
}

TEST_F(DlgExtStdItemPropTest, ATextInputEndsEnteredOnceForAllPagesAndAnUnknownUnitStaysAsText)
{
    CSbvExtStdItemTxt var;
    var.Name = var.Desc = QStringLiteral("Notes");
    var.MPTko = CSbvExtStdItem::MPPage;
    CDlgExtStdItemProp text(QStringLiteral("100"), var, {QString()});
    Show(text);
    ClickOk(&text);
    // The box only informs: OK goes on and stores the changed setting.
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("\"Quantity as Text\" is checked so the \"Multi-page Measurements\" \n"
                                                        "setting is being changed to \"Enter once for all Pages\"")});
    EXPECT_EQ(var.MPTko, CSbvExtStdItem::MPSum);

    CSbvExtStdItemFmla fmla;
    fmla.Name = fmla.Desc = QStringLiteral("Boards");
    CDlgExtStdItemProp dlg(QStringLiteral("100"), fmla, {QString()});
    Show(dlg);
    auto* uom = dlg.findChild<QComboBox*>(QString::number(CDlgExtStdItemProp::IdcUom));
    // With no list entry selected, the typed text cannot be taken for one of the known units.
    uom->setCurrentIndex(-1);
    uom->setEditText(QString());
    QTest::keyClicks(uom->lineEdit(), QStringLiteral("bundles"));
    ClickOk(&dlg);
    QString unit;
    // -1 means no unit of the list; the text itself comes back through the pointer.
    EXPECT_EQ(fmla.GetUom(&unit), -1);
    EXPECT_EQ(unit, QStringLiteral("bundles"));
}

TEST_F(DlgExtStdItemPropTest, ListRowsMustHaveDescriptionsUsedOnceAndPasteAppendsTwoColumnRows)
{
    CSbvExtStdItemCmb var;
    var.Name = var.Desc = QStringLiteral("Size");
    // The values differ, so it is the repeated description alone that is refused. The message
    // counts rows from 1.
    var.Rows = {{QStringLiteral("Small"), QStringLiteral("1")}, {QStringLiteral("Small"), QStringLiteral("2")}};
    CDlgExtStdItemCmbProp dlg(QStringLiteral("100"), var, {QString()});
    Show(dlg);
    ClickOk(&dlg);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("The description \"Small\"\nis used in row 1 and row 2")});
    EXPECT_TRUE(dlg.isVisible());

    // Three rows of three fields refuse the whole paste; of two fields they are appended.
    PutCsv(QStringLiteral("a,1,x\r\nb,2,y\r\n"));
    boxes.Clear();
    QTest::mouseClick(Btn(&dlg, CDlgExtStdItemCmbProp::IdcPaste), Qt::LeftButton);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Clipboard data must have 2 and only 2 columns")});
    PutCsv(QStringLiteral("Medium,5\r\nLarge,8\r\nHuge,13\r\n"));
    boxes.Clear();
    // The import asks first, so the Yes must be waiting before Paste is clicked.
    boxes.QueueAnswer(IDYES);
    QTest::mouseClick(Btn(&dlg, CDlgExtStdItemCmbProp::IdcPaste), Qt::LeftButton);
    Settle();
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_EQ(boxes.Texts()[0], QStringLiteral("Clipboard contains 3 rows.\nThe first row is:\n   Desc:  Medium\n"
                                               "   Value: 5\nImport the rows?"));
    // The two rows already there stay in front and the three pasted ones follow, which puts Huge
    // at index 4.
    ASSERT_EQ(dlg.GetRecMgr()->Rows().size(), 5u);
    EXPECT_EQ(dlg.GetRecMgr()->Rows()[4].Desc, QStringLiteral("Huge"));
    EXPECT_TRUE(SaveScreenshot(dlg.grab().toImage(), QStringLiteral("ext-list-var-props")));

    // The first row renamed: OK takes the rows into the variable.
    dlg.GetRecMgr()->SetRow(0, QStringLiteral("Tiny"), QStringLiteral("1"));
    boxes.Clear();
    ClickOk(&dlg);
    EXPECT_TRUE(boxes.Texts().isEmpty());
    ASSERT_EQ(var.Rows.size(), 5u);
    EXPECT_EQ(var.Rows[0].Desc, QStringLiteral("Tiny"));
}

TEST(ExtGridCmbRows, ABlankDescriptionIsNamedByItsRow)
{
    CSbvExtStdItemCmb var;
    var.Rows = {{QStringLiteral("Small"), QStringLiteral("1")}, {QString(), QStringLiteral("2")}};
    CRGuiGRecMgrCmb rows;
    rows.Load(var);
    // Index 1 is reported as row 2.
    EXPECT_EQ(rows.RowsProblem(), QStringLiteral("The description for row 2 is empty"));
    rows.SetRow(1, QStringLiteral("Large"), QStringLiteral("2"));
    EXPECT_TRUE(rows.RowsProblem().isEmpty());
    // Large moves from index 1 to the front and Small follows it; StoreRows then writes that order
    // into the variable.
    rows.MoveRow(1, 0);
    rows.StoreRows(var);
    EXPECT_EQ(var.Rows[0].Desc, QStringLiteral("Large"));
}

TEST_F(DlgExtStdItemPropTest, TheEditorsPropertiesButtonOpensTheDialogOfTheRowsVariable)
{
    std::unique_ptr<CSbvExtStdFmla> std = MakeAbc();
    CDlgExtStdEditFmla editor(*std, CDlgExtStdEdit::ModeCopy, nullptr, nullptr);
    Show(editor);
    auto* cell = dynamic_cast<CRGuiColEditFmlaVal*>(editor.GetGrid()->GetCellElem(3, 0));
    ASSERT_TRUE(cell);
    ASSERT_EQ(cell->GetCount(), 2);
    // Child 0 of the value cell is the default, child 1 the properties button. The click goes to
    // the root widget, so it needs the middle of the button's rectangle.
    const RECT r = cell->GetChild(1)->GetRect();
    QString title;
    // Arranged before the click, because that click opens the dialog and this has to fill it in
    // and press OK.
    WhenDialogShows<CDlgExtStdItemProp>([&title](CDlgExtStdItemProp* dlg) {
        title = dlg->windowTitle();
        QLineEdit* dec = dlg->findChild<QLineEdit*>(QString::number(CDlgExtStdItemProp::IdcDec));
        dec->selectAll();
        QTest::keyClicks(dec, QStringLiteral("3"));
        QTest::mouseClick(Btn(dlg, IDOK), Qt::LeftButton);
    });
    QTest::mouseClick(editor.GetRoot(), Qt::LeftButton, {}, QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    Settle();
    EXPECT_EQ(title, QStringLiteral("A Properties"));
    // The 3 must have reached the variable in the editor's own rows, not just the dialog.
    EXPECT_EQ(editor.GetRecMgr()->GetVarAt(0)->GetDec(), 3);
}
