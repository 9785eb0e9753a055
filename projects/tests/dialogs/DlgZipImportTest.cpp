// The zip import dialog before anything is unpacked: which entries are listed (drawing files
// only, lower-case extensions, nothing that could leave the root), the flat list or the folder
// view, entries blocked by an existing target, "Select All", the password asked for, and an
// archive that cannot be opened.
#include "projects/dialogs/DlgZipImport.h"

#include "foundation/MsgBox.h"
#include "foundation/widgets/DlgPswd.h"
#include "guikit/GuiList.h"
#include "model/projects/SbvProj.h"
#include "platform/testing/RawZip.h"
#include "platform/testing/TestEnv.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <zip.h>

namespace {

// Builds real archives in a temporary folder and checks what the import dialog lists, blocks and
// selects before anything is unpacked. Archive() writes the file, LoadArchive() or exec() reads
// it, and Listed() and States() turn the entries into texts that can be compared. Run() shows the
// dialog, lets a callback act on it and then cancels it. The project's folder "Tower" is the root
// that targets are checked against, and m_boxes collects messages for as long as the test lives.
class DlgZipImportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = vrnotest::MakeTempFolder(QStringLiteral("zipimport"));
        // The archives lie beside the project folder and not in it, so they cannot count as
        // existing targets.
        m_proj.Folder = m_dir + QStringLiteral("/Tower");
        QDir().mkpath(m_proj.Folder);
    }
    // The listed entries as "folder|name", in archive order.
    static QStringList Listed(const CDlgZipImport& dlg)
    {
        QStringList out;
        // An entry at the top has an empty folder and reads "|A101.pdf"; one further down reads
        // "Arch/Sub|A301.png".
        for (const auto& item : dlg.GetItems())
            out << item->folder + u'|' + item->name;
        return out;
    }
    // Gives each entry as its name and two marks, B for blocked and S for selected, with "-" where
    // one does not apply: "A202.pdf B-" is blocked and not selected.
    static QStringList States(const CDlgZipImport& dlg)
    {
        QStringList out;
        for (const auto& item : dlg.GetItems())
            out << QStringLiteral("%1 %2%3").arg(item->name).arg(item->blocked ? "B" : "-").arg(item->selected ? "S" : "-");
        return out;
    }
    QString Archive(const char* name, const std::function<void(vrnotest::RawZip&)>& fill)
    {
        const QString path = m_dir + u'/' + QString::fromLatin1(name);
        vrnotest::RawZip zip(path);
        fill(zip);
        // The archive is closed before its path is handed out, so that a dialog reads a complete
        // file.
        EXPECT_TRUE(zip.Close());
        return path;
    }
    // Runs the dialog; act sees it shown, then it is cancelled.
    static int Run(CDlgZipImport& dlg, const std::function<void(CDlgZipImport&)>& act)
    {
        // Registered before exec(), which blocks until the callback has closed the dialog.
        vrnotest::WhenModalShows([&dlg, act](QWidget* w) {
            // Makes sure that the modal window is the dialog itself and not a prompt in front of
            // it.
            EXPECT_EQ(w, &dlg);
            act(dlg);
            dlg.reject();
        });
        return dlg.exec();
    }

    QString m_dir;
    CSbvProj m_proj;
    RMsgBoxRecorder m_boxes;
};

TEST_F(DlgZipImportTest, OnlyDrawingFilesThatStayBelowTheRootAreListed)
{
    const QString path = Archive("mixed.zip", [](vrnotest::RawZip& z) {
        z.Add("A101.pdf", "%PDF");
        // This name and the next differ only in case, and the list has only "plan.pdf".
        z.Add("PLAN.PDF", "%PDF");
        z.Add("plan.pdf", "%PDF");
        z.Add("notes.txt", "x");
        z.Add("noext", "x");
        // A folder entry without data gets no row of its own; folders show up only through the
        // files in them.
        z.Add("Arch/", {});
        z.Add("Arch/A201.tif", "II*");
        // Backslashes count as separators too, so this lands in the folder "Arch/Sub".
        z.Add("Arch\\Sub\\A301.png", "png");
        // Parts that are a single dot fall away, which leaves "Struct" as the folder.
        z.Add("./Struct/./S101.jpg", "jpg");
        z.Add("../up.pdf", "x");
        // An absolute path is dropped altogether, not turned into one below the root.
        z.Add("/abs/root.pdf", "x");
        // "Arch" goes one level down, the first ".." returns to the root and the second would
        // leave it, so the path counts as a whole and not just by its start.
        z.Add("Arch/../../climb.pdf", "x");
        // The name looks like a drawing, but the entry is a link to a place outside the root and
        // is left out.
        z.Link(z.Add("link.pdf", "/etc/passwd"));
    });
    CDlgZipImport dlg(path, m_proj);
    ASSERT_TRUE(dlg.LoadArchive());
    EXPECT_EQ(Listed(dlg), (QStringList{"|A101.pdf", "|plan.pdf", "Arch|A201.tif", "Arch/Sub|A301.png",
                                        "Struct|S101.jpg"}));
    EXPECT_TRUE(dlg.HasSubFolders());
    // Entries are left out silently; none of them causes a message.
    EXPECT_TRUE(m_boxes.Texts().isEmpty());
}

TEST_F(DlgZipImportTest, ATopLevelArchiveShowsTheFlatListAndAnEmptyOneNothing)
{
    const QString flat = Archive("flat.zip", [](vrnotest::RawZip& z) {
        z.Add("A101.pdf", "%PDF");
        z.Add("A102.pdf", "%PDF");
    });
    CDlgZipImport dlg(flat, m_proj);
    Run(dlg, [](CDlgZipImport& d) {
        EXPECT_FALSE(d.IsFolderView());
        EXPECT_FALSE(d.GetUseSubFoldersBox()->isEnabled());
        // A failed ASSERT leaves only this callback. Run() still cancels the dialog afterwards, so
        // the test cannot hang here.
        ASSERT_EQ(d.GetList()->GetCount(), 2);
        EXPECT_EQ(static_cast<CRGuiLRowSel*>(d.GetList()->GetChild(1))->m_strText, QStringLiteral("A102.pdf"));
    });

    const QString empty = Archive("empty.zip", [](vrnotest::RawZip& z) {
        z.Add("docs/", {});
        z.Add("docs/readme.txt", "x");
    });
    CDlgZipImport none(empty, m_proj);
    // An archive without drawings is still loaded successfully; it just has no entries.
    ASSERT_TRUE(none.LoadArchive());
    EXPECT_TRUE(none.GetItems().empty());
    m_boxes.Clear();
    // Starting at -1 shows that Extract sets both counts even when there is nothing to do.
    int files = -1, errors = -1;
    none.Extract(files, errors);
    EXPECT_EQ(files, 0);
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(m_boxes.Texts(), QStringList{"0 files unzipped.  0 errors"});
}

TEST_F(DlgZipImportTest, AnExistingTargetBlocksItsEntryUntilSubfolderNamesMoveIt)
{
    const QString path = Archive("tower.zip", [](vrnotest::RawZip& z) {
        z.Add("A101.pdf", "%PDF");
        z.Add("Arch/A201.pdf", "%PDF");
        z.Add("Arch/A202.pdf", "%PDF");
    });
    // A201 is in the root already, A202 in the root's "Arch" folder.
    ASSERT_TRUE(vrnotest::WriteFile(m_proj.Folder + QStringLiteral("/A201.pdf"), "old"));
    ASSERT_TRUE(vrnotest::WriteFile(m_proj.Folder + QStringLiteral("/Arch/A202.pdf"), "old"));
    CDlgZipImport dlg(path, m_proj);
    Run(dlg, [this](CDlgZipImport& d) {
        // The archive has folders: the folder view, with subfolder names in the targets.
        ASSERT_TRUE(d.IsFolderView());
        // With subfolder names the targets are "Arch/A201.pdf", which is free, and
        // "Arch/A202.pdf", which exists. The old A201 in the root does not matter yet.
        EXPECT_EQ(States(d), (QStringList{"A101.pdf --", "A201.pdf --", "A202.pdf B-"}));
        QTest::mouseClick(d.GetSelectAllButton(), Qt::LeftButton);
        EXPECT_EQ(States(d), (QStringList{"A101.pdf -S", "A201.pdf -S", "A202.pdf B-"}));
        EXPECT_EQ(d.GetSelectAllButton()->text(), QStringLiteral("UNSelect All"));

        // Without subfolder names everything goes to the root: A201 is blocked there, A202 free.
        QTest::mouseClick(d.GetUseSubFoldersBox(), Qt::LeftButton);
        EXPECT_FALSE(d.IsFolderView());
        // A201 loses its selection when it becomes blocked, while A202 becomes free but is not
        // selected by itself.
        EXPECT_EQ(States(d), (QStringList{"A101.pdf -S", "A201.pdf B-", "A202.pdf --"}));
        QTest::mouseClick(d.GetSelectAllButton(), Qt::LeftButton);  // unselect all
        QTest::mouseClick(d.GetSelectAllButton(), Qt::LeftButton);
        EXPECT_EQ(States(d), (QStringList{"A101.pdf -S", "A201.pdf B-", "A202.pdf -S"}));

        // Another root frees both.
        const QString other = m_dir + QStringLiteral("/Other");
        QDir().mkpath(other);
        d.SetRootFolder(other);
        // The new root has neither file. A201 is free again but does not get its earlier selection
        // back; the others keep theirs.
        EXPECT_EQ(States(d), (QStringList{"A101.pdf -S", "A201.pdf --", "A202.pdf -S"}));
    });
}

TEST_F(DlgZipImportTest, AProtectedArchiveAsksForItsPasswordUntilItFitsOrIsCancelled)
{
    const QString path = Archive("locked.zip", [](vrnotest::RawZip& z) {
        z.Encrypt(z.Add("A101.pdf", QByteArray(5000, 'p')), ZIP_EM_AES_256, "tower");
    });
    QStringList typed = {"wrong", "tower"};
    // The callback refers to itself, so it is a named variable that must live until the last
    // prompt has been answered.
    std::function<void(QWidget*)> answer = [&typed, &answer](QWidget* w) {
        auto* ask = dynamic_cast<CDlgPswd*>(w);
        ASSERT_NE(ask, nullptr);
        ask->GetEdit()->setText(typed.takeFirst());
        // While passwords remain, the next wait is set up before accept(), because the following
        // prompt opens inside the same LoadArchive() call. "wrong" sets up one more wait and
        // "tower" none.
        if (!typed.isEmpty())
            vrnotest::WhenModalShows(answer);
        ask->accept();
    };
    vrnotest::WhenModalShows(answer);
    CDlgZipImport dlg(path, m_proj);
    ASSERT_TRUE(dlg.LoadArchive());
    // An empty list proves that the dialog asked twice, once for each password.
    EXPECT_TRUE(typed.isEmpty());
    EXPECT_EQ(Listed(dlg), QStringList{"|A101.pdf"});

    // Cancelling the password prompt must end the import dialog too, so exec() returns without
    // anything else to close.
    vrnotest::WhenModalShows([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    CDlgZipImport cancelled(path, m_proj);
    EXPECT_EQ(cancelled.exec(), int(QDialog::Rejected));
}

TEST_F(DlgZipImportTest, AnArchiveThatCannotBeOpenedEndsTheDialogWithItsReason)
{
    const QString path = m_dir + QStringLiteral("/broken.zip");
    ASSERT_TRUE(vrnotest::WriteFile(path, "not a zip file at all"));
    CDlgZipImport dlg(path, m_proj);
    EXPECT_EQ(dlg.exec(), int(QDialog::Rejected));
    ASSERT_EQ(m_boxes.Texts().size(), 1);
    // Only the beginning is compared; what follows the blank line is the reason, whose wording
    // this test leaves open.
    EXPECT_TRUE(m_boxes.Texts()[0].startsWith(QStringLiteral("Unable to open \"%1\"\n\n").arg(path)))
        << qPrintable(m_boxes.Texts()[0]);
}

}  // namespace
