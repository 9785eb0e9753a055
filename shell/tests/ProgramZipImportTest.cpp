// Drawings from a zip file in the running program: Drawing > Import Drawings from Zip File...,
// the archive chosen, the drawings ticked and unpacked into the project folder by their archive
// folders and added to the project; a folder of the project that is a link elsewhere is not
// written through.
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "model/projects/SbvDwgTag.h"
#include "platform/testing/RawZip.h"
#include "platform/testing/TestEnv.h"
#include "projects/dialogs/DlgZipImport.h"
#include "shell/MainFrame.h"
#include "shell/tests/ShellEnv.h"
#include "stores/SbvProjDBMgr.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

namespace {

// The program is driven through its real windows: the menu item opens the file window, the file
// window leads to the import dialog, and a message box reports the result. ImportFromMenu does the
// first two steps, and a test supplies only what happens in the import dialog.
class ProgramZipImportTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_proj = AddOpeningProject(QStringLiteral("Harbour"), QStringLiteral("Ground Floor"));
        m_folder = ProjectFolder(m_proj);
        m_archive = vrnotest::MakeTempFolder(QStringLiteral("mail")) + QStringLiteral("/Harbour drawings.zip");
        vrnotest::RawZip zip(m_archive);
        // A name ending in a slash is a folder entry in a zip. Neither it nor the text file below
        // may be counted, so two of the four entries are drawings.
        zip.Add("Harbour/", {});
        zip.Add("Harbour/Arch/A101.pdf", PdfBytes());
        zip.Add("Harbour/Struct/S101.pdf", PdfBytes());
        zip.Add("Harbour/readme.txt", "not a drawing");
        ASSERT_TRUE(zip.Close());
    }
    // A PDF with one empty page of 612 by 792 points, which at 72 points to the inch is 8.5 by 11
    // inches.
    static QByteArray PdfBytes()
    {
        return QByteArrayLiteral("%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
                                 "2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
                                 "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 612 792]>>endobj\n"
                                 "trailer<</Root 1 0 R>>\n%%EOF\n");
    }
    // Read from the database and not from the open project, so it shows what was really stored.
    // Sorted, so the result doesn't depend on the order of the records.
    QStringList DwgFiles() const
    {
        CSbvDwgTagArray dwgs;
        CSbvProjDBMgr::Get()->ListDwgTags(dwgs, m_proj, false, true);
        QStringList files;
        for (const auto& dwg : dwgs)
            files << dwg->DocFile;
        files.sort();
        return files;
    }
    // Drawing > Import Drawings from Zip File..., the archive chosen in the file window; the
    // import dialog is handed to act.
    void ImportFromMenu(std::function<void(CDlgZipImport*)> act)
    {
        // The handlers capture act by value, so they hold their own copy if they run after this
        // function has returned. What act itself refers to, such as a test's flag, must live until
        // the test has waited for the result.
        ClickMenuItem(m_app->GetFrame()->menuBar(), QStringLiteral("&Drawing"),
                      QStringLiteral("Import Drawings from Zip File..."), [this, act] {
                          vrnotest::WhenModalShows([this, act](QWidget* w) {
                              auto* files = qobject_cast<QFileDialog*>(w);
                              ASSERT_NE(files, nullptr) << w->metaObject()->className();
                              EXPECT_EQ(files->windowTitle(), QStringLiteral("Import drawings from..."));
                              // Set up before the file is chosen, because choosing closes the file
                              // window and the import dialog follows from that.
                              WhenOver<CDlgZipImport>(act);
                              vrnotest::ChooseFile(*files, m_archive);
                          });
                      });
    }

    QString m_proj, m_folder, m_archive;
};

TEST_F(ProgramZipImportTest, TickedDrawingsAreUnpackedByTheirFoldersAndAdded)
{
    ASSERT_NE(StartOnDwg(), nullptr);
    const QStringList before = DwgFiles();
    bool shown = false;
    ImportFromMenu([&](CDlgZipImport* dlg) {
        shown = true;
        EXPECT_TRUE(dlg->IsFolderView());
        QTest::mouseClick(dlg->GetSelectAllButton(), Qt::LeftButton);
        SaveScreenshot(dlg->grab().toImage(), QStringLiteral("zip-import"));
        QTest::mouseClick(dlg->findChild<QPushButton*>(QStringLiteral("IDOK")), Qt::LeftButton);
    });
    // The report box comes at the end of the import, so files and records can be checked once it
    // is there.
    ASSERT_TRUE(WaitFor([&] { return shown && !m_boxes->Texts().isEmpty(); }));
    EXPECT_EQ(m_boxes->Texts(), QStringList{"2 files unzipped.  0 errors"});
    EXPECT_TRUE(QFile::exists(m_folder + QStringLiteral("/Harbour/Arch/A101.pdf")));
    EXPECT_TRUE(QFile::exists(m_folder + QStringLiteral("/Harbour/Struct/S101.pdf")));
    // Compared with the count at the start, as the project already has its own drawing.
    EXPECT_EQ(DwgFiles().size(), before.size() + 2);
    EXPECT_TRUE(DwgFiles().join(u' ').contains(QStringLiteral("A101.pdf")));

    // The same archive again: both targets exist, nothing can be ticked.
    m_boxes->Clear();
    // Reset so that the wait below can't be satisfied by the first import's dialog.
    shown = false;
    ImportFromMenu([&](CDlgZipImport* dlg) {
        shown = true;
        QTest::mouseClick(dlg->GetSelectAllButton(), Qt::LeftButton);
        // Even after Select All, each entry must stay blocked and unticked. OK then has nothing to
        // unpack, yet still reports, with zero files and zero errors.
        for (const auto& item : dlg->GetItems())
            EXPECT_TRUE(item->blocked && !item->selected) << qPrintable(item->name);
        QTest::mouseClick(dlg->findChild<QPushButton*>(QStringLiteral("IDOK")), Qt::LeftButton);
    });
    ASSERT_TRUE(WaitFor([&] { return shown && !m_boxes->Texts().isEmpty(); }));
    EXPECT_EQ(m_boxes->Texts(), QStringList{"0 files unzipped.  0 errors"});
    EXPECT_EQ(DwgFiles().size(), before.size() + 2);
}

TEST_F(ProgramZipImportTest, AProjectFolderThatLinksElsewhereIsNotWrittenThrough)
{
    const QString elsewhere = vrnotest::MakeTempFolder(QStringLiteral("elsewhere"));
    // The link takes the name of the archive's top folder. Unpacking Harbour/Arch/A101.pdf by its
    // plain path would go through it and land in the other folder.
    ASSERT_TRUE(QFile::link(elsewhere, m_folder + QStringLiteral("/Harbour")));
    ASSERT_NE(StartOnDwg(), nullptr);
    const int before = int(DwgFiles().size());
    bool shown = false;
    ImportFromMenu([&](CDlgZipImport* dlg) {
        shown = true;
        QTest::mouseClick(dlg->GetSelectAllButton(), Qt::LeftButton);
        QTest::mouseClick(dlg->findChild<QPushButton*>(QStringLiteral("IDOK")), Qt::LeftButton);
    });
    // Three boxes are expected: one failure for each of the two drawings, then the summary.
    ASSERT_TRUE(WaitFor([&] { return shown && m_boxes->Texts().size() == 3; }));
    const QStringList texts = m_boxes->Texts();
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("Unable to unzip \"%1/Harbour/Arch/A101.pdf\"\n\n").arg(m_folder)))
        << qPrintable(texts[0]);
    EXPECT_EQ(texts[2], QStringLiteral("0 files unzipped.  2 errors"));
    // Must be completely empty: creating just the Arch or Struct folder through the link would
    // fail too.
    EXPECT_TRUE(vrnotest::ListTree(elsewhere).isEmpty());
    EXPECT_EQ(int(DwgFiles().size()), before);
}

}  // namespace
