// Standards transfer in the program: Tools > Export Standards... writes the checked standards to
// a ".tsx" file, Tools > Import Standards... takes them back, a drawing record of a ".tsx" file
// imports it when the user says Yes, and the file named by the settings is imported at start-up.
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "guikit/GuiXTree.h"
#include "platform/registry/Registry.h"
#include "platform/testing/TestEnv.h"
#include "model/projects/SbvDwgTag.h"
#include "shell/CmdMgr.h"
#include "shell/MainFrame.h"
#include "shell/tests/ShellEnv.h"
#include "standards/SbvStdsDBMgr.h"
#include "standards/dialogs/DlgStdsImpExp.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

namespace {

// Drives the export and import of standards through the real menus, dialogs and start-up, then
// reads the outcome back from the standards database or the written file. The tests that meet a
// dialog arm a handler first and trigger the command afterwards, because the modal window has to
// be answered while that command is still running. Both the export and the import dialog go
// through the same check-all-and-press helper. The start-up test instead prepares file, registry
// and preference before the program runs, since the import belongs to the start itself.
class ProgramStdsXferTest : public ShellTest {
protected:
    // Checks every item with a click on the root's check box, then the button.
    static void CheckAllAndPress(CDlgStdsImpExp* dlg, const QString& shot)
    {
        CRXTreeSelChk* tree = dlg->GetTree();
        tree->expandAll();
        QTreeWidgetItem* root = tree->topLevelItem(0);
        ASSERT_NE(root, nullptr);
        const QRect r = tree->visualItemRect(root);
        // The item rectangle is in viewport coordinates, so the click goes to the viewport and not
        // to the tree. Eight pixels in from the root's left edge, at mid height, is meant to hit
        // the check box rather than the text.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 8, r.center().y()));
        EXPECT_TRUE(SaveScreenshot(dlg->grab().toImage(), shot));
        QTest::mouseClick(dlg->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    }
    static QStringList BidCodes()
    {
        CRBidCodeArray codes;
        CSbvStdsDBMgr::Get().ListBidCodes(codes);
        QStringList texts;
        for (const auto& c : codes)
            texts << c->Code;
        return texts;
    }
};

}  // namespace

TEST_F(ProgramStdsXferTest, StandardsExportedFromTheToolsMenuAreImportedBackThroughIt)
{
    AddOpeningProject(QStringLiteral("Mall"), QStringLiteral("A Ground Floor"));
    CMainFrame* frame = StartOnDwg();
    ASSERT_NE(frame, nullptr);
    // Gives the export a known code, which the later delete and import can be measured against.
    ASSERT_TRUE(CSbvStdsDBMgr::Get().AddBidCode(CRBidCode(QStringLiteral("03-300"), QStringLiteral("Concrete"))));
    const QString path = vrnotest::MakeTempFolder(QStringLiteral("tsx")) + QStringLiteral("/site.tsx");

    bool exportSeen = false;
    vrnotest::WhenModalShows([&](QWidget* w) {
        // A failed assertion here leaves only the lambda; the flag then stays false and stops the
        // test after the menu click.
        auto* dlg = qobject_cast<CDlgStdsImpExp*>(w);
        ASSERT_NE(dlg, nullptr) << w->metaObject()->className();
        exportSeen = true;
        EXPECT_EQ(dlg->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->text(), QStringLiteral("Export"));
        // Armed before the button is pressed, as the press leads to the file dialog that needs
        // this path.
        vrnotest::AnswerFileDialog(path);
        CheckAllAndPress(dlg, QStringLiteral("stds-export-dialog"));
    });
    ClickMenuItem(frame->menuBar(), QStringLiteral("&Tools"), QStringLiteral("Export Standards..."));
    ASSERT_TRUE(exportSeen);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("BidCode {")) << text.constData();
    EXPECT_TRUE(text.contains("TraceAll {"));

    // The code goes; the import brings it back.
    QString message;
    // Without the delete, the final comparison would pass on the code still in the database, even
    // if the import did nothing.
    ASSERT_TRUE(CSbvStdsDBMgr::Get().DeleteBidCode(QStringLiteral("03-300"), message));
    bool importSeen = false;
    vrnotest::WhenModalShows([&](QWidget* w) {
        auto* files = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(files, nullptr) << w->metaObject()->className();
        // Import asks for the file first and shows the standards dialog second, so the inner
        // handler is set before the file is chosen.
        vrnotest::WhenModalShows([&](QWidget* d) {
            auto* dlg = qobject_cast<CDlgStdsImpExp*>(d);
            ASSERT_NE(dlg, nullptr) << d->metaObject()->className();
            importSeen = true;
            EXPECT_EQ(dlg->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->text(), QStringLiteral("Import"));
            CheckAllAndPress(dlg, QStringLiteral("stds-import-dialog"));
        });
        vrnotest::ChooseFile(*files, path);
    });
    ClickMenuItem(frame->menuBar(), QStringLiteral("&Tools"), QStringLiteral("Import Standards..."));
    ASSERT_TRUE(WaitFor([&] { return importSeen; }));
    // Comparing the whole list also catches a code imported twice or an extra one.
    EXPECT_TRUE(WaitFor([] { return BidCodes() == QStringList{"03-300"}; })) << qPrintable(BidCodes().join('|'));
    EXPECT_TRUE(m_boxes->Texts().isEmpty()) << qPrintable(m_boxes->Texts().join('|'));
}

TEST_F(ProgramStdsXferTest, ADrawingRecordOfAStandardsFileImportsItWhenTheUserSaysYes)
{
    AddOpeningProject(QStringLiteral("Mall"), QStringLiteral("A Ground Floor"));
    CMainFrame* frame = StartOnDwg();
    ASSERT_NE(frame, nullptr);
    const QString path = vrnotest::MakeTempFolder(QStringLiteral("tsx")) + QStringLiteral("/codes.tsx");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("BidCode {\n Code(\"09-100\")\n Desc(\"Plaster\")\n}\n");
    // Closing flushes the buffered text to disk before the import reads it.
    file.close();
    bool seen = false;
    vrnotest::WhenModalShows([&](QWidget* w) {
        auto* dlg = qobject_cast<CDlgStdsImpExp*>(w);
        ASSERT_NE(dlg, nullptr) << w->metaObject()->className();
        seen = true;
        CheckAllAndPress(dlg, QStringLiteral("stds-import-record"));
    });
    CSbvDwgTag record;
    record.DocFile = path;
    // Queued ahead of the call, because the question is asked while the record is being opened.
    m_boxes->QueueAnswer(IDYES);
    EXPECT_EQ(CSbvCmdMgr::Get()->OpenDwgTag(record, false), 1);
    ASSERT_TRUE(WaitFor([&] { return seen; }));
    // With no box shown, value(0) yields an empty string, so the check fails instead of reading
    // out of range.
    EXPECT_TRUE(m_boxes->Texts().value(0).startsWith(QStringLiteral("Do you want to import the standards in this file:")));
    EXPECT_TRUE(WaitFor([] { return BidCodes() == QStringList{"09-100"}; })) << qPrintable(BidCodes().join('|'));
}

TEST_F(ProgramStdsXferTest, TheStartImportsTheFileOfTheSettingOnce)
{
    MakeDatabases();
    const QString inst = vrnotest::MakeTempFolder(QStringLiteral("inst"));
    QFile file(inst + QStringLiteral("/AutoImport30.tsx"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("BidCode {\n Code(\"01-000\")\n Desc(\"General\")\n}\nSubst {\n SubstID(\"4\")\n Text(\"A=B\")\n}\n");
    file.close();
    const RRegKey install = HKEY_LOCAL_MACHINE.Sub(QString::fromLatin1(CSbvPrefs::kInstallKey));
    ASSERT_EQ(RReg::SetValue(install, RRegValue::FromText(QStringLiteral("InstDir"), inst)), ERROR_SUCCESS);
    // Drops the current preferences object, so the next access comes after InstDir has been
    // written.
    FreeAppPrefs();
    GetAppPrefs()->WriteInt(QString(RPref::AutoImport30), 1);
    ASSERT_TRUE(StartProgram());
    // Read without waiting: the import must be finished by the time the start returns.
    EXPECT_EQ(BidCodes(), QStringList{"01-000"});
    // Begins at 1 so that a read that leaves it untouched cannot pass for the cleared flag.
    int after = 1;
    GetAppPrefs()->ReadInt(QString(RPref::AutoImport30), after);
    EXPECT_EQ(after, 0);
    CVrnoImpSubstArray substs;
    CSbvStdsDBMgr::Get().ListSubsts(substs);
    // The single Subst block must give one entry, showing that the import takes more than bid
    // codes.
    EXPECT_EQ(substs.size(), 1u);
}
