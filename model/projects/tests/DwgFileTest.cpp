// A drawing record's file outside the program: opened through the desktop only when it is a
// document, and a downloaded drawing copied into its project's folder.
#include "model/projects/SbvDwgTag.h"

#include "foundation/DesktopOpen.h"
#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "platform/testing/TestEnv.h"
#include "model/projects/SbvProj.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// A plan-room source with settable answers. A test reads back in told which file the drawing
// record reported to it.
class CSource : public CSbvDwgSource {
public:
    QString GetIdentifier() const override { return QStringLiteral("R-1"); }
    bool MaySave() const override { return maySave; }
    // Keeps just the latest path, so told stays empty until the record reports a file.
    void OnDocFile(const QString& file) override { told = file; }
    QString GetName() const override { return QStringLiteral("A101 Floor Plan"); }
    QString GetSubFolder() const override { return subFolder; }
    bool maySave = true;
    QString subFolder;
    QString told;
};

// Records what would have gone to the desktop instead of launching it.
class DwgFileTest : public ::testing::Test {
protected:
    // The preferences are freed before and after a test, so that an object loaded by one test is
    // not carried into the next.
    void SetUp() override
    {
        FreeAppPrefs();
        // The opener captures this fixture, so it must be replaced again before the fixture is
        // destroyed. It returns true to report a successful launch.
        m_previous = SetDesktopOpener([this](const QUrl& url) {
            opened << url.toLocalFile();
            return true;
        });
        m_folder = vrnotest::MakeTempFolder(QStringLiteral("dwgfile"));
    }
    void TearDown() override
    {
        SetDesktopOpener(m_previous);
        FreeAppPrefs();
    }
    // Writes a file into the test's own folder and returns its path. EXPECT is used because
    // gtest's ASSERT macros cannot return from a function with a result.
    QString File(const QString& name, const QByteArray& bytes = "x", bool executable = false)
    {
        const QString path = m_folder + QLatin1Char('/') + name;
        EXPECT_TRUE(vrnotest::WriteFile(path, bytes));
        // The owner's execute bit is added to the permissions the file already has, so it stays
        // readable.
        if (executable)
            QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
        return path;
    }

    // Local paths handed to the desktop, in call order. Tests that loop over cases must clear it
    // themselves.
    QStringList opened;
    QString m_folder;

private:
    // The opener in place before SetUp, put back by TearDown.
    RDesktopOpener m_previous;
};

}  // namespace

TEST_F(DwgFileTest, DocumentsOpenAndDrawingsAreLeftToTheDrawingWindow)
{
    // With this setting at 1, a PDF marked as specs goes to the desktop instead of the drawing
    // window.
    GetAppPrefs()->WriteStr(RPref::SpecViewExt, QStringLiteral("1"));
    struct Case {
        const char* name;
        const char* bytes;
        BOOL spec;
        // OpenFile returns 1 when it has dealt with the file and 0 when the drawing window should
        // show it.
        int result;
        bool opens;
    };
    // A101.pdf and Specs.PDF hold the same bytes. The specs mark makes the difference, and the
    // capital extension does not matter.
    const Case cases[] = {
        {"spec.doc", "x", 1, 1, true},
        {"A101.tif", "II*", 0, 0, false},
        {"A101.pdf", "%PDF-1.4\n", 0, 0, false},
        {"Specs.PDF", "%PDF-1.4\n", 1, 1, true},
        {"notes.txt", "notes", 0, 1, true},
    };
    RMsgBoxRecorder boxes;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture lives for the whole loop, so paths from the previous case would otherwise
        // still be in the list.
        opened.clear();
        CSbvDwgTag tag;
        tag.DocFile = File(QString::fromLatin1(c.name), c.bytes);
        tag.IsSpec = c.spec;
        EXPECT_EQ(tag.OpenFile(), c.result);
        EXPECT_EQ(opened, c.opens ? QStringList{tag.DocFile} : QStringList{});
    }
    // A record without a file gives 0 and shows no message.
    CSbvDwgTag noFile;
    EXPECT_EQ(noFile.OpenFile(), 0);
    EXPECT_TRUE(boxes.Texts().isEmpty());
    // Without the setting a PDF specs document is a drawing like any other.
    GetAppPrefs()->WriteStr(RPref::SpecViewExt, QStringLiteral("0"));
    CSbvDwgTag spec;
    spec.DocFile = File(QStringLiteral("Specs2.pdf"), "%PDF-1.4\n");
    spec.IsSpec = 1;
    opened.clear();
    EXPECT_EQ(spec.OpenFile(), 0);
    EXPECT_TRUE(opened.isEmpty());
}

// Any one sign of a program is enough to refuse a file: its extension, its first bytes or its
// execute bit. A harmless extension does not help, as the two .doc cases show.
TEST_F(DwgFileTest, ProgramsAndScriptsAreNeverOpened)
{
    struct Case {
        const char* name;
        const char* bytes;
        bool executable;
    };
    // The ELF bytes are split into two literals because E is a hex digit and would otherwise be
    // read as part of the \x7f escape.
    const Case cases[] = {
        {"install.sh", "#!/bin/sh\necho hi\n", false},
        {"viewer.desktop", "[Desktop Entry]\nType=Application\nExec=sh -c true\n", false},
        {"tool", "\x7f" "ELF\x02\x01\x01", true},
        {"run-me.doc", "x", true},
        {"spec.doc", "#!/bin/sh\necho hi\n", false},
        {"setup.exe", "MZ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new recorder for each case, so that exactly one message can be expected below.
        RMsgBoxRecorder boxes;
        opened.clear();
        CSbvDwgTag tag;
        tag.DocFile = File(QString::fromLatin1(c.name), c.bytes, c.executable);
        // The result is 1 although nothing was opened. A 0 would pass the file on to the drawing
        // window.
        EXPECT_EQ(tag.OpenFile(), 1) << "dealt with here, not by the drawing window";
        EXPECT_TRUE(opened.isEmpty());
        ASSERT_EQ(boxes.Texts().size(), 1);
        EXPECT_TRUE(boxes.Texts()[0].endsWith(QLatin1String("is a program or script and is not opened.")));
    }
}

TEST_F(DwgFileTest, OtherFilesOpenOnlyOnceTheUserAgrees)
{
    CSbvDwgTag tag;
    tag.DocFile = File(QStringLiteral("bid.xyz"));
    RMsgBoxRecorder boxes;
    // No answer is queued here, so the question gets its default and the file stays closed. The
    // result is still 1, as the file has been dealt with.
    EXPECT_EQ(tag.OpenFile(), 1);
    EXPECT_TRUE(opened.isEmpty()) << "No is the default";
    ASSERT_EQ(boxes.Requests().size(), 1u);
    // The mask keeps only the bits that choose the buttons, so icon and default-button flags do
    // not affect the comparison.
    EXPECT_EQ(boxes.Requests()[0].type & MB_TYPEMASK, UINT(MB_YESNO));
    // The queued answer is used by the next question, which now lets the same file open.
    boxes.QueueAnswer(IDYES);
    EXPECT_EQ(tag.OpenFile(), 1);
    EXPECT_EQ(opened, QStringList{tag.DocFile});
}

// The subfolder counts only when the project's SubFolder flag is set. Its text is cleaned piece by
// piece: backslashes separate like slashes, while "..", "." and a drive such as "C:" are dropped.
// So "../../etc" leaves "etc" and ends up below the project folder.
TEST(ProjFolder, SubFoldersStayInsideTheProjectFolder)
{
    struct Case {
        BOOL subFolders;
        const char* sub;
        const char* folder;
    };
    const Case cases[] = {
        {0, "Plans/Addenda", "/p/Hospital"},
        {1, "Plans/Addenda", "/p/Hospital/Plans/Addenda"},
        {1, "Plans\\Addenda", "/p/Hospital/Plans/Addenda"},
        {1, "", "/p/Hospital"},
        {1, "../../etc", "/p/Hospital/etc"},
        {1, "/etc/./x", "/p/Hospital/etc/x"},
        {1, "C:\\Specs", "/p/Hospital/Specs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sub);
        CSbvProj proj;
        proj.Folder = QStringLiteral("/p/Hospital");
        proj.SubFolder = c.subFolders;
        EXPECT_EQ(proj.GetFolder(QString::fromLatin1(c.sub)), QLatin1String(c.folder));
    }
}

// The copy may not overwrite a file already in the folder. A101.pdf is taken, so 02 is added to
// the base name, giving A10102.pdf, and the record then points to the copy.
TEST_F(DwgFileTest, ADownloadedDrawingIsCopiedIntoItsProjectUnderAFreeName)
{
    const QString download = File(QStringLiteral("A101.pdf"), "%PDF-1.4\n");
    CSbvProj proj;
    proj.ProjID = QStringLiteral("7");
    proj.Folder = m_folder + QStringLiteral("/project");
    proj.SubFolder = 1;
    QDir().mkpath(proj.Folder + QStringLiteral("/Plans"));
    ASSERT_TRUE(vrnotest::WriteFile(proj.Folder + QStringLiteral("/Plans/A101.pdf"), "taken"));
    CSbvDwgTag tag;
    tag.DocFile = download;
    tag.Temporary = 1;
    auto source = std::make_unique<CSource>();
    source->subFolder = QStringLiteral("Plans");
    // The record takes ownership in SetSource, so this plain pointer is kept for reading told
    // later. It is valid while the tag holds the source.
    CSource* src = source.get();
    tag.SetSource(std::move(source));
    RMsgBoxRecorder boxes;
    ASSERT_EQ(tag.SaveToProject(proj), 1);
    const QString target = proj.Folder + QStringLiteral("/Plans/A10102.pdf");
    // On success the record and its source both get the new path. The description comes from the
    // source's name, the project ID from the project, and the temporary mark is cleared.
    EXPECT_EQ(tag.DocFile, target);
    EXPECT_EQ(src->told, target);
    EXPECT_EQ(tag.Desc, QLatin1String("A101 Floor Plan"));
    EXPECT_EQ(tag.ProjID, QLatin1String("7"));
    EXPECT_EQ(tag.Temporary, 0);
    EXPECT_EQ(vrnotest::ReadFile(target), QByteArray("%PDF-1.4\n"));
    // The file that held the name first keeps its own content.
    EXPECT_EQ(vrnotest::ReadFile(proj.Folder + QStringLiteral("/Plans/A101.pdf")), QByteArray("taken"));
    EXPECT_TRUE(boxes.Texts().isEmpty());
    // Now a drawing of the project: nothing more to save.
    tag.DocID = QStringLiteral("7.3");
    // With a document ID set, the record already belongs to a project, so the call returns 0.
    EXPECT_EQ(tag.SaveToProject(proj), 0);
}

TEST_F(DwgFileTest, ADrawingThatMayNotBeSavedOrCannotBeCopiedStaysAsItWas)
{
    const QString download = File(QStringLiteral("A102.pdf"));
    CSbvProj proj;
    proj.ProjID = QStringLiteral("7");
    proj.Folder = m_folder + QStringLiteral("/project2");
    // Builds a fresh record on the same download for each attempt, so that no attempt sees changes
    // left by another.
    auto make = [&](bool maySave) {
        auto tag = std::make_unique<CSbvDwgTag>();
        tag->DocFile = download;
        auto source = std::make_unique<CSource>();
        source->maySave = maySave;
        tag->SetSource(std::move(source));
        return tag;
    };
    RMsgBoxRecorder boxes;
    auto refused = make(false);
    EXPECT_EQ(refused->SaveToProject(proj), 0);
    // The permission is checked before any folder is made, so a refusal leaves nothing on disk.
    EXPECT_FALSE(QDir(proj.Folder).exists());
    CSbvDwgTag noSource;
    noSource.DocFile = download;
    // Without a source the call is refused just as quietly as with one that forbids saving.
    EXPECT_EQ(noSource.SaveToProject(proj), 0) << "only plan-room drawings are saved";
    EXPECT_TRUE(boxes.Texts().isEmpty());

    // The folder cannot be made: a file stands where it should be.
    ASSERT_TRUE(vrnotest::WriteFile(proj.Folder, "file"));
    auto blocked = make(true);
    // The folder path is occupied by a plain file, so the folder cannot be created. The record
    // keeps its download path and the user gets one message.
    EXPECT_EQ(blocked->SaveToProject(proj), 0);
    EXPECT_EQ(blocked->DocFile, download);
    ASSERT_EQ(boxes.Texts().size(), 1);
    // The downloaded file is gone: the copy fails.
    QFile::remove(proj.Folder);
    QFile::remove(download);
    // The message of the blocked attempt is dropped, so the exact list below holds just the copy
    // error.
    boxes.Clear();
    auto missing = make(true);
    EXPECT_EQ(missing->SaveToProject(proj), 0);
    EXPECT_EQ(missing->DocFile, download);
    // The project ID is still empty, so a failed copy does not leave the record half assigned to
    // the project.
    EXPECT_EQ(missing->ProjID, QString());
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Unable to copy to \"%1/A102.pdf\"").arg(proj.Folder)});
}
