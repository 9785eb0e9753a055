// The worksheet window's exchange commands in the running program: the project row's
// ConstructionSuite > "Save Project as Template..." writes the estimating workbook that an
// independent reader finds the rows in, "Import Template..." reads such a workbook into the
// project, and "Paste Items from clipboard..." opens the import dialog where a click leaves one
// pasted item out before "Add". Pictures are kept.
#include "drawing/window/WndDwg.h"
#include "foundation/CsvClip.h"
#include "foundation/SbvPrefs.h"
#include "guikit/GuiGrid.h"
#include "guikit/GuiGridTree.h"
#include "guikit/GuiRoot.h"
#include "guikit/GuiXTree.h"
#include "model/projects/SbvItemNode.h"
#include "model/projects/SbvProj.h"
#include "platform/registry/Registry.h"
#include "platform/testing/TestEnv.h"
#include "shell/MainFrame.h"
#include "shell/dwgwnd/ShellDwgWnd.h"
#include "shell/tests/PopupWalk.h"
#include "shell/tests/ShellEnv.h"
#include "stores/SbvProjDBMgr.h"
#include "worksheet/exchange/DlgItemImp.h"
#include "worksheet/exchange/UdaExchange.h"
#include "worksheet/tree/DlgItemTree.h"
#include "worksheet/tree/GTNodeItem.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>

namespace {

class ProgramItemExchangeTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_proj = AddOpeningProject(QStringLiteral("Harbour"), QStringLiteral("Ground Floor"));
        // The estimating template ships beside the program.
        const RRegKey install = HKEY_LOCAL_MACHINE.Sub(QString::fromLatin1(CSbvPrefs::kInstallKey));
        ASSERT_EQ(RReg::SetValue(install, RRegValue::FromText(QStringLiteral("InstDir"),
                                                              QCoreApplication::applicationDirPath())),
                  ERROR_SUCCESS);
        FreeAppPrefs();
    }
    QString AddItem(const QString& contId, const char* code, int type, int level, const QString& proj = {})
    {
        CSbvItemNode node;
        node.ContID = contId;
        node.BrkdnCode = QString::fromLatin1(code);
        node.Desc = QString::fromLatin1(code);  // the rows name items by description
        node.DataType = type;
        node.Level = level;
        if (type == ItemTypeArea)
            node.SetBaseUnit(10, QString());
        EXPECT_EQ(CSbvProjDBMgr::Get()->AddItemNode(proj.isEmpty() ? m_proj : proj, node), 1);
        return node.NodeID;
    }
    CDlgItemTree* OpenWorksheet(CMainFrame* frame)
    {
        ClickMenuItem(frame->menuBar(), QStringLiteral("&View"), QStringLiteral("Quantity Worksheet Window"));
        EXPECT_TRUE(WaitFor([] { return GetMainDwgWnd()->GetItemTreeDlg() && GetMainDwgWnd()->GetItemTreeDlg()->isVisible(); }));
        return GetMainDwgWnd()->GetItemTreeDlg();
    }
    // A right click on the code cell of the record's row (the project's first), the command
    // chosen from its menu; the dialog the command opens goes to then.
    static void RowMenu(CDlgItemTree* tree, const QString& subTitle, int command,
                        std::function<void(QWidget*)> then = {}, int record = 0)
    {
        CRGuiGrid* grid = tree->GetGrid();
        grid->ScrollToRecord(record);
        CRGui* cell = grid->GetCellElem(0, record - tree->GetRecMgr()->GetTopIndex());
        ASSERT_NE(cell, nullptr);
        const RECT r = cell->GetRect();
        WhenPopupShowsChoose(subTitle, command);
        QTest::mouseClick(tree->GetRoot(), Qt::RightButton, {}, QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        // The command runs from the event loop once the menu is closed.
        if (then)
            vrnotest::WhenModalShows(std::move(then));
    }

    // The rows put on the clipboard as CSV and pasted on the project row; the import dialog
    // goes to steps. The flag is set once the dialog showed.
    static void PasteRows(CDlgItemTree* tree, const QString& rows, bool& shown, std::function<void(CDlgItemImp*)> steps)
    {
        CRCsvClip csv;
        csv.SetText(rows);
        csv.WriteClipboard();
        RowMenu(tree, {}, RWksCode::PasteItems, [&shown, steps](QWidget* w) {
            auto* dlg = qobject_cast<CDlgItemImp*>(w);
            ASSERT_NE(dlg, nullptr) << w->metaObject()->className();
            shown = true;
            steps(dlg);
        });
    }

    // The file dialog's name typed, then its accept button clicked.
    static void TypeNameAndAccept(QWidget* shown, const QString& name, QDialogButtonBox::StandardButton button)
    {
        auto* dlg = qobject_cast<QFileDialog*>(shown);
        ASSERT_NE(dlg, nullptr) << shown->metaObject()->className();
        auto* edit = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        QTest::keyClicks(edit, name);
        auto* buttons = dlg->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        ASSERT_NE(buttons, nullptr);
        QPushButton* accept = buttons->button(button);
        ASSERT_NE(accept, nullptr);
        EXPECT_TRUE(SaveScreenshot(dlg->grab().toImage(), QStringLiteral("ProgramItemExchange_") +
                                                             dlg->windowTitle().remove(u'.').replace(u' ', u'_')));
        QTest::mouseClick(accept, Qt::LeftButton);
        if (dlg->isVisible())
            dlg->reject();  // a dialog left open would hold the test
    }

    QString m_proj;
};

}  // namespace

TEST_F(ProgramItemExchangeTest, SavingTheProjectAsTemplateWritesTheEstimatingWorkbook)
{
    CMainFrame* frame = StartOnDwg();
    ASSERT_NE(frame, nullptr);
    const QString a = AddItem(m_proj, "A", ItemTypeNone, 0);
    const QString b = AddItem(a, "B", ItemTypeArea, 1);
    AddItem(b, "C", ItemTypeCount, 2);
    CDlgItemTree* tree = OpenWorksheet(frame);
    ASSERT_NE(tree, nullptr);

    // The dialog proposes the project folder's workbook; Save takes it.
    QString target;
    RowMenu(tree, QStringLiteral("ConstructionSuite"), RWksCode::SaveProjCs, [&](QWidget* shown) {
        auto* dlg = qobject_cast<QFileDialog*>(shown);
        ASSERT_NE(dlg, nullptr) << shown->metaObject()->className();
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("UDA Export to..."));
        EXPECT_EQ(dlg->acceptMode(), QFileDialog::AcceptSave);
        auto* name = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->text(), QStringLiteral("HarbourUdaQWExp.xlsx"));
        auto* buttons = dlg->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        ASSERT_NE(buttons, nullptr);
        QPushButton* save = buttons->button(QDialogButtonBox::Save);
        ASSERT_NE(save, nullptr);
        EXPECT_EQ(save->text(), QStringLiteral("&Save"));
        EXPECT_TRUE(SaveScreenshot(dlg->grab().toImage(), QStringLiteral("ProgramItemExchange_SaveCs")));
        QTest::mouseClick(save, Qt::LeftButton);
        if (dlg->isVisible())
            dlg->reject();  // a dialog left open would hold the test
        else
            target = dlg->selectedFiles().value(0);
    });
    ASSERT_TRUE(WaitFor([&] { return !m_boxes->Texts().isEmpty(); }, 10000));
    ASSERT_FALSE(target.isEmpty());
    EXPECT_EQ(m_boxes->Texts(), QStringList{QStringLiteral("2 Rows Generated")});

    // Python's own zip and XML modules find the sheet and the two rows.
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), QStringLiteral(R"(
import sys, zipfile, xml.etree.ElementTree as ET
m = '{http://schemas.openxmlformats.org/spreadsheetml/2006/main}'
z = zipfile.ZipFile(sys.argv[1])
wb = ET.fromstring(z.read('xl/workbook.xml'))
print(','.join(s.get('name') for s in wb.iter(m + 'sheet')))
sheet = ET.fromstring(z.read('xl/worksheets/sheet1.xml'))
for c in sheet.iter(m + 'c'):
    if c.get('r')[0] == 'A':
        t = c.find(m + 'is')
        v = ''.join(t.itertext()) if t is not None else c.findtext(m + 'v')
        print(c.get('r') + '=' + v)
)"), target});
    ASSERT_TRUE(python.waitForFinished(20000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().constData();
    EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              (QStringList{"VeltranoData", "A1=Code", "A2=A:B", "A3=A:B:C", "A4=-1"}));
}

TEST_F(ProgramItemExchangeTest, PastedRowsOpenTheImportDialogAndTheChosenItemsAreAdded)
{
    CMainFrame* frame = StartOnDwg();
    ASSERT_NE(frame, nullptr);
    CDlgItemTree* tree = OpenWorksheet(frame);
    ASSERT_NE(tree, nullptr);

    // Without CSV data the command says so.
    RowMenu(tree, {}, RWksCode::PasteItems);
    ASSERT_TRUE(WaitFor([&] { return !m_boxes->Texts().isEmpty(); }));
    EXPECT_EQ(m_boxes->Texts(), QStringList{QStringLiteral("There's no CSV data on the clipboard")});
    m_boxes->Clear();

    bool shown = false;
    PasteRows(tree, QStringLiteral("P,Paving\r\n,P1,Kerbs\r\n,P2,Gullies\r\n"), shown, [&](CDlgItemImp* dlg) {
        CRXTreeSel* sel = dlg->GetTree();
        QTreeWidgetItem* paving = sel->topLevelItem(0)->child(0);
        ASSERT_NE(paving, nullptr);
        EXPECT_EQ(paving->text(0), QStringLiteral("P  Paving"));
        QTreeWidgetItem* gullies = paving->child(1);
        ASSERT_NE(gullies, nullptr);
        // A click on the box of "P2" leaves it out; "P" then shows partly chosen.
        const QRect r = sel->visualItemRect(gullies);
        QTest::mouseClick(sel->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 8, r.center().y()));
        EXPECT_EQ(sel->GetSelState(gullies), CRXTreeSel::LeafOff);
        EXPECT_EQ(sel->GetSelState(paving), CRXTreeSel::Partly);
        EXPECT_TRUE(SaveScreenshot(dlg->grab().toImage(), QStringLiteral("ProgramItemExchange_ImportDialog")));
        auto* box = dlg->findChild<QDialogButtonBox*>();
        QTest::mouseClick(box->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    ASSERT_TRUE(WaitFor([&] { return tree->GetRecMgr()->GetRecordCount() > 1; }));
    EXPECT_TRUE(shown);
    EXPECT_TRUE(m_boxes->Texts().isEmpty()) << qPrintable(m_boxes->Texts().join(u'|'));

    CSbvItemNodePtrArray tops;
    CSbvProjDBMgr::Get()->ListChildNodes(m_proj, tops);
    ASSERT_EQ(tops.size(), 1u);
    EXPECT_EQ(tops[0]->BrkdnCode, QStringLiteral("P"));
    EXPECT_EQ(tops[0]->Level, 0);
    CSbvItemNodePtrArray below;
    CSbvProjDBMgr::Get()->ListChildNodes(tops[0]->NodeID, below);
    ASSERT_EQ(below.size(), 1u);
    EXPECT_EQ(below[0]->BrkdnCode, QStringLiteral("P1"));
    EXPECT_EQ(below[0]->Level, 1);
    EXPECT_GE(tree->FindItemRecord(tops[0]->NodeID), 1);
    EXPECT_TRUE(SaveScreenshot(tree->grab().toImage(), QStringLiteral("ProgramItemExchange_Worksheet")));
}

TEST_F(ProgramItemExchangeTest, ABranchSavedAsTemplateAndImportedIntoItsOwnProjectAddsNothing)
{
    CMainFrame* frame = StartOnDwg();
    ASSERT_NE(frame, nullptr);
    const QString a = AddItem(m_proj, "A", ItemTypeNone, 0);
    AddItem(a, "B", ItemTypeArea, 1);
    CDlgItemTree* tree = OpenWorksheet(frame);
    ASSERT_NE(tree, nullptr);
    const int row = tree->FindItemRecord(a);
    ASSERT_GE(row, 1);

    RowMenu(tree, {}, RWksCode::SaveBranch,
            [](QWidget* shown) { TypeNameAndAccept(shown, QStringLiteral("branch.itt"), QDialogButtonBox::Save); },
            row);
    const QString file = GetAppPrefs()->GetProjectDir() + QStringLiteral("/branch.itt");
    ASSERT_TRUE(WaitFor([&] { return QFileInfo::exists(file); }));
    EXPECT_TRUE(m_boxes->Texts().isEmpty()) << qPrintable(m_boxes->Texts().join(u'|'));

    // Imported on the project row: both items are there already and show fixed.
    bool shown = false;
    RowMenu(tree, {}, RWksCode::ImportTmplt, [&](QWidget* w) {
        TypeNameAndAccept(w, QStringLiteral("branch.itt"), QDialogButtonBox::Open);
        // The import dialog follows the file dialog once that has closed.
        vrnotest::WhenModalShows([&](QWidget* dlgWidget) {
            auto* dlg = qobject_cast<CDlgItemImp*>(dlgWidget);
            ASSERT_NE(dlg, nullptr) << dlgWidget->metaObject()->className();
            shown = true;
            QTreeWidgetItem* itemA = dlg->GetTree()->topLevelItem(0)->child(0);
            ASSERT_NE(itemA, nullptr);
            EXPECT_EQ(dlg->GetTree()->GetSelState(itemA), CRXTreeSel::Fixed);
            ASSERT_EQ(itemA->childCount(), 1);
            EXPECT_EQ(dlg->GetTree()->GetSelState(itemA->child(0)), CRXTreeSel::Fixed);
            EXPECT_TRUE(SaveScreenshot(dlg->grab().toImage(), QStringLiteral("ProgramItemExchange_OwnBranch")));
            QTest::mouseClick(dlg->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
    });
    ASSERT_TRUE(WaitFor([&] { return shown; }));
    QTest::qWait(50);
    CSbvItemNodePtrArray tops;
    CSbvProjDBMgr::Get()->ListChildNodes(m_proj, tops);
    ASSERT_EQ(tops.size(), 1u);
    CSbvItemNodePtrArray below;
    CSbvProjDBMgr::Get()->ListChildNodes(a, below);
    EXPECT_EQ(below.size(), 1u);
    EXPECT_TRUE(m_boxes->Texts().isEmpty()) << qPrintable(m_boxes->Texts().join(u'|'));
}

TEST_F(ProgramItemExchangeTest, ImportTemplateReadsAnEstimatingWorkbookIntoTheProject)
{
    CMainFrame* frame = StartOnDwg();
    ASSERT_NE(frame, nullptr);
    // The workbook comes from another project's export: Site > Walls > North.
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    CSbvProj quay;
    quay.Desc = QStringLiteral("Quay");
    ASSERT_EQ(db->AddProj(quay), 1);
    const QString site = AddItem(quay.ProjID, "Site", ItemTypeNone, 0, quay.ProjID);
    const QString walls = AddItem(site, "Walls", ItemTypeArea, 1, quay.ProjID);
    AddItem(walls, "North", ItemTypeCount, 2, quay.ProjID);
    const QString workbook = GetAppPrefs()->GetProjectDir() + QStringLiteral("/quay.xlsx");
    ASSERT_EQ(CSbvUdaExport(nullptr).RunTo(quay, workbook), 1) << qPrintable(m_boxes->Texts().join(u'|'));
    m_boxes->Clear();
    CDlgItemTree* tree = OpenWorksheet(frame);
    ASSERT_NE(tree, nullptr);

    bool shown = false;
    bool asked = false;
    RowMenu(tree, QStringLiteral("ConstructionSuite"), RWksCode::ImportCs, [&](QWidget* w) {
        asked = true;
        auto* files = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(files, nullptr) << w->metaObject()->className();
        EXPECT_EQ(files->windowTitle(), QStringLiteral("Import ConstructionSuite template..."));
        // Only the workbooks that are read are offered.
        EXPECT_EQ(files->nameFilters(), (QStringList{"Excel File (*.xlsx)", "All files (*.*)"}));
        // The dialog opens in the template folder, where the workbook was written.
        TypeNameAndAccept(w, QStringLiteral("quay.xlsx"), QDialogButtonBox::Open);
        // The import dialog follows the file dialog once that has closed.
        vrnotest::WhenModalShows([&](QWidget* dlgWidget) {
            auto* dlg = qobject_cast<CDlgItemImp*>(dlgWidget);
            ASSERT_NE(dlg, nullptr) << dlgWidget->metaObject()->className();
            shown = true;
            QTreeWidgetItem* top = dlg->GetTree()->topLevelItem(0);
            ASSERT_NE(top, nullptr);
            ASSERT_EQ(top->childCount(), 1);
            EXPECT_TRUE(top->child(0)->text(0).contains(QStringLiteral("Site"))) << qPrintable(top->child(0)->text(0));
            EXPECT_TRUE(SaveScreenshot(dlg->grab().toImage(), QStringLiteral("ProgramItemExchange_ImportCs")));
            QTest::mouseClick(dlg->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
    });
    ASSERT_TRUE(WaitFor([&] { return shown && tree->GetRecMgr()->GetRecordCount() > 1; }, 10000)) << asked;
    EXPECT_TRUE(m_boxes->Texts().isEmpty()) << qPrintable(m_boxes->Texts().join(u'|'));

    // The chain is the project's now, level by level.
    QStringList chain;
    QString parent = m_proj;
    for (int level = 0; level < 3; ++level) {
        CSbvItemNodePtrArray children;
        db->ListChildNodes(parent, children);
        ASSERT_EQ(children.size(), 1u) << level;
        chain << children[0]->BrkdnCode;
        EXPECT_EQ(children[0]->Level, level);
        parent = children[0]->NodeID;
    }
    EXPECT_EQ(chain, (QStringList{"Site", "Walls", "North"}));
    EXPECT_TRUE(SaveScreenshot(tree->grab().toImage(), QStringLiteral("ProgramItemExchange_ImportCsWorksheet")));
}

TEST_F(ProgramItemExchangeTest, PastedItemsGetTheirRowsAtTheirSortedPlacesAndTheShownRowsStay)
{
    CMainFrame* frame = StartOnDwg();
    ASSERT_NE(frame, nullptr);
    const QString a = AddItem(m_proj, "A", ItemTypeNone, 0);
    const QString a2 = AddItem(a, "A2", ItemTypeArea, 1);
    const QString c = AddItem(m_proj, "C", ItemTypeNone, 0);
    const QString c1 = AddItem(c, "C1", ItemTypeArea, 1);
    CDlgItemTree* tree = OpenWorksheet(frame);
    ASSERT_NE(tree, nullptr);
    // A open, C closed.
    if (!tree->GetRecMgr()->GetNode(tree->FindItemRecord(a))->IsExpanded())
        tree->ToggleRecord(tree->FindItemRecord(a));
    if (tree->GetRecMgr()->GetNode(tree->FindItemRecord(c))->IsExpanded())
        tree->ToggleRecord(tree->FindItemRecord(c));
    ASSERT_GE(tree->FindItemRecord(a2), 0);
    ASSERT_LT(tree->FindItemRecord(c1), 0);
    const CRGridTreeNode* a2Row = tree->GetRecMgr()->GetNode(tree->FindItemRecord(a2));

    // A and C are the project's already; A1, B, C2, D and D1 are new.
    bool shown = false;
    PasteRows(tree, QStringLiteral("A,A\r\n,A1,A1\r\nB,B\r\nC,C\r\n,C2,C2\r\nD,D\r\n,D1,D1\r\n"), shown, [](CDlgItemImp* dlg) {
        QTest::mouseClick(dlg->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    ASSERT_TRUE(WaitFor([&] { return shown && tree->GetRecMgr()->GetRecordCount() == 7; }))
        << tree->GetRecMgr()->GetRecordCount();
    EXPECT_TRUE(m_boxes->Texts().isEmpty()) << qPrintable(m_boxes->Texts().join(u'|'));

    QStringList codes;
    for (int i = 1; i < tree->GetRecMgr()->GetRecordCount(); ++i)
        codes << static_cast<CRGTNodeItem*>(tree->GetRecMgr()->GetNode(i))->GetItem()->BrkdnCode;
    // A new item with items of its own shows closed.
    EXPECT_EQ(codes, (QStringList{"A", "A1", "A2", "B", "C", "D"}));
    // The rows shown before are the same rows: the window was not filled again.
    EXPECT_EQ(tree->GetRecMgr()->GetNode(tree->FindItemRecord(a2)), a2Row);
    for (const int record : {tree->FindItemRecord(c), tree->GetRecMgr()->GetRecordCount() - 1}) {
        EXPECT_TRUE(tree->GetRecMgr()->GetNode(record)->HasChildren()) << record;
        EXPECT_FALSE(tree->GetRecMgr()->GetNode(record)->IsExpanded()) << record;
    }
    EXPECT_TRUE(SaveScreenshot(tree->grab().toImage(), QStringLiteral("ProgramItemExchange_PastedRows")));

    // Opened, C shows its old and its new item.
    tree->ToggleRecord(tree->FindItemRecord(c));
    ASSERT_GE(tree->FindItemRecord(c1), 0);
    CSbvItemNodePtrArray below;
    CSbvProjDBMgr::Get()->ListChildNodes(c, below);
    ASSERT_EQ(below.size(), 2u);
    for (const auto& item : below)
        EXPECT_EQ(tree->FindItemRecord(item->NodeID), tree->FindItemRecord(c) + (item->NodeID == c1 ? 1 : 2))
            << qPrintable(item->BrkdnCode);
}
