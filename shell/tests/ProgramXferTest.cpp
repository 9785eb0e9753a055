// Project transfers in the running program: leaving a changed project writes its automatic
// backup once, and crafted or damaged transfer files handed to the program change nothing
// outside the folder of the project they would make, and leave no folder when refused.
#include "stores/SbvProjDBMgr.h"
#include "model/drawing/SorbelDwg.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "platform/testing/TestEnv.h"
#include "platform/zip/Zip.h"
#include "projects/dialogs/DlgDocNotFnd.h"
#include "projects/dialogs/DlgProject.h"
#include "model/projects/SbvProj.h"
#include "stores/xfer/SbvProjXfer.h"
#include "shell/CmdMgr.h"
#include "shell/MainFrame.h"
#include "shell/ShellIds.h"
#include "shell/SorbelDoc.h"
#include "shell/tests/ShellEnv.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {

// Lists the direct subfolders by name, hidden ones included, without "." and "..". Tests call it
// before and after an import and remove the first list from the second, so what remains is the
// folders the import made.
QStringList Folders(const QString& folder)
{
    return QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// Every test starts from two projects: Mall, which has a drawing, and Depot, which has none. The
// program isn't started in SetUp, so a test can still add drawings first; StartOnMall starts it
// and Hand then passes transfer files to the running frame.
class ProgramXferTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_mall = AddProject(QString(), QStringLiteral("Mall"));
        m_depot = AddProject(QString(), QStringLiteral("Depot"));
        AddDrawing(m_mall, QStringLiteral("A Ground Floor"));
        // This preference makes the program open Mall when it starts. StartOnMall checks that it
        // did, so the write has to come before the start.
        GetAppPrefs()->WriteStr(RPref::LastProjID, m_mall);
    }
    // The ASSERT macros here only leave this function, not the test that calls it. Callers
    // therefore wrap the call in ASSERT_NO_FATAL_FAILURE, or they would go on without an open
    // project.
    void StartOnMall()
    {
        ASSERT_TRUE(StartProgram());
        // Waits for the project and its drawing together, because a project can be open while its
        // drawing is still loading, and the tests use both.
        ASSERT_TRUE(WaitFor([&] { return Mgr().IsProjOpen() && Doc().GetDwg(); }));
        ASSERT_EQ(Mgr().GetCurProjId(), m_mall);
    }
    // Counts projects from the database manager's list and not from the folders on disk, so a test
    // can check the records and the folders separately.
    static int ProjectCount()
    {
        CSbvProjPtrArray projs;
        CSbvProjDBMgr::Get()->ListProjs(projs, true);
        return int(projs.size());
    }
    // Hands the file to the program as the desktop would; the project dialog, when it comes,
    // is closed with OK as it stands, and the question for a drawing file that is not there
    // with Cancel.
    void Hand(const QString& path, bool dialogComes, bool fileAsked)
    {
        // Reset on each call, since one test hands over several files and a flag left from an
        // earlier file would hide a dialog that did not come.
        m_dialogShown = false;
        if (dialogComes) {
            // The handler is set up before the command is sent, because a modal dialog runs its
            // own event loop inside OnCommand and nothing after that call runs until the dialog is
            // closed.
            vrnotest::WhenModalShows([this, fileAsked](QWidget* w) {
                auto* dialog = dynamic_cast<CDlgProject*>(w);
                // A failed ASSERT in a handler leaves only the handler. The flag below then stays
                // false, so the check at the end of Hand fails as well.
                ASSERT_NE(dialog, nullptr) << w->metaObject()->className();
                m_dialogShown = true;
                SaveScreenshot(dialog->grab().toImage(), QStringLiteral("xfer-import-dialog"));
                if (fileAsked) {
                    // Set up from inside the first handler, before the dialog is accepted: the
                    // question about a missing drawing file comes only once the new project is
                    // being opened.
                    vrnotest::WhenModalShows([](QWidget* missing) {
                        auto* notFound = dynamic_cast<CDlgDocNotFnd*>(missing);
                        ASSERT_NE(notFound, nullptr) << missing->metaObject()->className();
                        notFound->reject();
                    });
                }
                dialog->accept();
            });
        }
        // Drops the messages of earlier files, so Texts() afterwards holds only what this file
        // caused and its last entry belongs to this import.
        m_boxes->Clear();
        // The command carries nothing but its id, so the path is left with the frame before the
        // command is sent.
        m_app->GetFrame()->SetOpenPath(path);
        m_app->GetFrame()->OnCommand(RCmd::OpenLinkFile);
        EXPECT_EQ(m_dialogShown, dialogComes);
    }

    QString m_mall, m_depot;
    bool m_dialogShown = false;
};

TEST_F(ProgramXferTest, LeavingAChangedProjectWritesItsBackupOnce)
{
    ASSERT_NO_FATAL_FAILURE(StartOnMall());
    const QString backup = ProjectFolder(m_mall) + QStringLiteral("/AutoExport.tpx");
    // No backup may exist yet; otherwise the file found after the switch would prove nothing.
    ASSERT_FALSE(QFileInfo::exists(backup));
    // A change to the project, then another project is opened: the first one is backed up.
    Mgr().GetChgStamp().Touch(m_mall);
    // Opening Depot is what leaves Mall, and the backup has to be in Mall's folder by the time
    // this call returns: the next check does not wait.
    ASSERT_TRUE(Mgr().OpenProject(m_depot, true, false, true, false));
    ASSERT_TRUE(QFileInfo::exists(backup)) << qPrintable(m_boxes->Texts().join('|'));
    const QByteArray text = vrnotest::ReadFile(backup);
    EXPECT_TRUE(text.startsWith("Project {")) << text.left(40).constData();
    EXPECT_TRUE(text.contains("A Ground Floor"));
    // Loaded afresh by project id, so the check sees the stored backup time and not a value held
    // by the open project.
    CSbvProjAddlInfo info;
    ASSERT_TRUE(info.Load(m_mall));
    EXPECT_GT(info.Times[0], 0) << "the time of the backup is kept";
    // Depot has only been opened, neither changed nor left, so it has no backup.
    EXPECT_FALSE(QFileInfo::exists(ProjectFolder(m_depot) + QStringLiteral("/AutoExport.tpx")));

    // Without a change since, switching back and forth writes nothing.
    ASSERT_TRUE(QFile::remove(backup));
    // Depot is current here, so this call leaves Depot and the next one leaves Mall. Each project
    // is left once without a change, and a needless backup of Mall would show as the removed file
    // coming back.
    ASSERT_TRUE(Mgr().OpenProject(m_mall, true, false, true, false));
    ASSERT_TRUE(Mgr().OpenProject(m_depot, true, false, true, false));
    EXPECT_FALSE(QFileInfo::exists(backup));
    EXPECT_FALSE(QFileInfo::exists(ProjectFolder(m_depot) + QStringLiteral("/AutoExport.tpx")));
}

TEST_F(ProgramXferTest, AnExportedPackageComesBackWithItsDrawingsThatOpen)
{
    // Added before the start, so that Mall is opened and exported with two drawings and the import
    // has to bring back both.
    AddDrawing(m_mall, QStringLiteral("B Roof"));
    ASSERT_NO_FATAL_FAILURE(StartOnMall());
    QString error;
    const QString package = vrnotest::MakeTempFolder(QStringLiteral("handed")) + QStringLiteral("/Mall.tpxzip");
    ASSERT_EQ(CreateExportZip(m_mall, nullptr, package, nullptr, error), 1) << qPrintable(error);
    // Another version of the project, in a new folder of its own.
    m_boxes->QueueAnswer(IDYES);
    // Taken just before the handover; the import must add exactly one folder to this list.
    const QStringList before = Folders(m_dataFolder);
    Hand(package, true, false);
    // The drawing of the old project is open from the start, so the project id has to change too
    // before the wait can end.
    ASSERT_TRUE(WaitFor([&] { return Mgr().GetCurProjId() != m_mall && Doc().GetDwg(); }))
        << qPrintable(m_boxes->Texts().join('|'));
    QStringList added = Folders(m_dataFolder);
    for (const QString& f : before)
        added.removeAll(f);
    ASSERT_EQ(added.size(), 1) << qPrintable(added.join('|'));
    const QString folder = m_dataFolder + QLatin1Char('/') + added[0];
    ASSERT_EQ(Mgr().GetDwgs().size(), 2u);
    for (const auto& dwg : Mgr().GetDwgs()) {
        // The folder must match exactly: a drawing unpacked into a subfolder, or still pointing
        // into Mall's folder, fails here.
        EXPECT_EQ(QFileInfo(dwg->DocFile).absolutePath(), folder) << qPrintable(dwg->DocFile);
        // The original is looked up by the drawing's description, so the order in which the
        // drawings come back does not matter.
        EXPECT_EQ(vrnotest::ReadFile(dwg->DocFile), vrnotest::ReadFile(DrawingFile(m_mall, dwg->Desc))) << qPrintable(dwg->Desc);
    }
    // The drawing that opened is the unpacked copy, and its pages are there.
    ASSERT_NE(Doc().GetDwg(), nullptr);
    // The slash is part of the prefix, so that a neighbouring folder whose name merely begins with
    // the same letters does not match.
    EXPECT_TRUE(Doc().GetDwg()->GetVals().File.startsWith(folder + QLatin1Char('/'))) << qPrintable(Doc().GetDwg()->GetVals().File);
    EXPECT_GT(Doc().GetDwg()->GetPageCount(), 0);
    EXPECT_TRUE(SaveScreenshot(m_app->GetFrame()->grab().toImage(), QStringLiteral("xfer-imported-package")));
}

TEST_F(ProgramXferTest, CraftedTransferFilesChangeNothingOutsideTheNewProjectsFolder)
{
    ASSERT_NO_FATAL_FAILURE(StartOnMall());
    // Stands for the user's other files. The crafted files below point at it with absolute paths,
    // and its listing is compared after each case.
    const QString outside = vrnotest::MakeTempFolder(QStringLiteral("outside"));
    const QString victim = outside + QStringLiteral("/victim.pdf");
    ASSERT_TRUE(vrnotest::WriteFile(victim, "keep me"));
    ASSERT_TRUE(vrnotest::WriteFile(outside + QStringLiteral("/Documents/letter.pdf"), "mine"));
    const QString handed = vrnotest::MakeTempFolder(QStringLiteral("handed"));
    const QByteArray v = victim.toUtf8();
    const QByteArray docs = (outside + QStringLiteral("/Documents")).toUtf8();

    // Uses EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot
    // stand in a function that returns the path.
    auto write = [&](const char* name, const QByteArray& text) {
        const QString path = handed + QLatin1Char('/') + QLatin1String(name);
        EXPECT_TRUE(vrnotest::WriteFile(path, text));
        return path;
    };
    // Builds a zip whose first entry, p.tpx, is the project stream. The other entries follow in
    // the given order, under names that may climb out of the folder or be absolute.
    auto package = [&](const char* name, const QByteArray& stream, const std::vector<std::pair<QString, QByteArray>>& entries) {
        const QString path = handed + QLatin1Char('/') + QLatin1String(name);
        RZipWriter zip;
        QString error;
        EXPECT_TRUE(zip.Create(path, &error));
        EXPECT_TRUE(zip.AddBytes(QStringLiteral("p.tpx"), stream, {}, &error));
        for (const auto& [entry, bytes] : entries)
            EXPECT_TRUE(zip.AddBytes(entry, bytes, {}, &error)) << qPrintable(entry.left(40));
        // The zip directory is written at the end of the archive, so the file can be read only
        // after Close.
        EXPECT_TRUE(zip.Close(&error)) << qPrintable(error);
        return path;
    };
    // 64 << 20 is 67,108,864 zero bytes. They compress to a small fraction of that, so the package
    // stays small while its unpacked entry is huge.
    const QByteArray zeros(qsizetype(64) << 20, '\0');
    // 10,000 letters and ".pdf" make 10,004 characters, far more than common file systems allow in
    // one name.
    const QString longName = QString(10000, QLatin1Char('n')) + QStringLiteral(".pdf");
    // One handed file and its expected outcome. A case that is not imported must leave neither a
    // project record nor a folder, even when the dialog was already accepted with OK.
    struct Case {
        const char* what;
        QString path;
        bool imported;
        bool fileAsked;       // a drawing's file is missing when the new project opens
        const char* message;  // a part of the last message
        bool dialog = true;   // the project dialog comes before the import stops
    };
    const Case cases[] = {
        {"folders and files outside",
         write("outside.tpx", "Project{ Desc(\"Outside\") Folder(\"" + docs + "\") }\nItemTree{ }\n"
                              "Document{ ID(\"3.1\") Desc(\"abs\") File(\"" + v + "\") }\n"
                              "Document{ ID(\"3.2\") Desc(\"up\") File(\"../../victim.pdf\") RelPath(\"../../victim.pdf\") }\n"
                              "Document{ ID(\"3.3\") Desc(\"twice\") File(\"a.pdf\") RelPath(\"./a.pdf\") File(\"" + v + "\") }\n"
                              "Document{ ID(\"3.4\") Desc(\"letter\") File(\"" + docs + "/letter.pdf\") }\n"),
         true, true, "\"abs\""},
        {"zip entries outside, a bomb and a long name",
         package("evil.tpxzip",
                 "Project{ Desc(\"Evil\") }\nItemTree{ }\n"
                 "Document{ ID(\"3.1\") Desc(\"bomb\") File(\"bomb.pdf\") RelPath(\"./bomb.pdf\") }\n"
                 "Document{ ID(\"3.2\") Desc(\"long\") File(\"" + longName.toUtf8() + "\") RelPath(\"./" + longName.toUtf8() + "\") }\n"
                 "Document{ ID(\"3.3\") Desc(\"up\") File(\"escaped.pdf\") RelPath(\"../../escaped.pdf\") }\n",
                 {{QStringLiteral("bomb.pdf"), zeros}, {longName, "x"}, {QStringLiteral("../escaped.pdf"), "x"},
                  {victim, "overwritten"}}),
         true, false, "\"bomb\""},
        {"a name with NUL",
         write("nul.tpx", "Project{ Desc(\"Nul\") }\nItemTree{ INodeLink{ ItemNode{ NodeID(\"3.1\") BrkdnCode(\"01\") "
                          "Desc(\"Wall" + QByteArray(1, '\0') + ".pdf\") } } }\n"),
         false, false, "double quote"},
        // The project dialog keeps the description to the length the project can have.
        {"a 10,000-character description", write("long.tpx", "Project{ Desc(\"" + QByteArray(10000, 'd') + "\") }\nItemTree{ }\n"),
         true, false, "Create it?"},
        {"a bomb as the stream", package("bombstream.tpxzip", zeros, {}), false, false,
         "Unable to extract project information from file (0x15) :\n    ", false},
        {"a file cut short", write("cut.tpx", "Project{ Desc(\"Cut\") }\nItemTree{ INodeLink{ ItemNode{ Desc(\"Wa"),
         false, false, "Invalid file, damaged or cut short: it ends inside its line 2", false},
        {"a breakdown code too long",
         write("code.tpx", "Project{ Desc(\"Code\") }\nItemTree{ INodeLink{ ItemNode{ NodeID(\"3.1\") BrkdnCode(\"" +
                               QByteArray(500, 'c') + "\") } } }\n"),
         false, false, "the value of \"BrkdnCode\" is 500 characters long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The state is recorded anew for each case, because an imported case leaves its project
        // and folder behind for the cases after it.
        const QStringList outsideBefore = vrnotest::ListTree(outside);
        const QStringList foldersBefore = Folders(m_dataFolder);
        const int projectsBefore = ProjectCount();
        const QString openBefore = Mgr().GetCurProjId();
        Hand(c.path, c.dialog, c.fileAsked);
        // Has to be fatal: last() on an empty list is not allowed.
        ASSERT_FALSE(m_boxes->Texts().isEmpty());
        EXPECT_TRUE(m_boxes->Texts().last().contains(QLatin1String(c.message))) << qPrintable(m_boxes->Texts().join('|').left(2000));
        EXPECT_EQ(vrnotest::ListTree(outside), outsideBefore) << "nothing outside was written, claimed or deleted";
        EXPECT_EQ(ProjectCount(), projectsBefore + (c.imported ? 1 : 0));
        QStringList added = Folders(m_dataFolder);
        for (const QString& f : foldersBefore)
            added.removeAll(f);
        // The project open before must still be open. That need not be Mall: the NUL case, for
        // instance, runs while the project imported from evil.tpxzip is open.
        if (!c.imported) {
            EXPECT_EQ(Mgr().GetCurProjId(), openBefore);
            EXPECT_TRUE(added.isEmpty()) << "no folder is left: " << qPrintable(added.join('|'));
            continue;
        }
        // The new project is open, in the one new folder; its drawings' files are inside it.
        ASSERT_EQ(added.size(), 1) << qPrintable(added.join('|'));
        const QString folder = m_dataFolder + QLatin1Char('/') + added[0];
        ASSERT_TRUE(WaitFor([&] { return Mgr().GetCurProjId() != openBefore; }));
        for (const auto& dwg : Mgr().GetDwgs()) {
            // An empty path is accepted, since a drawing may come in without a file; any path that
            // is set must lie inside the new folder.
            EXPECT_TRUE(dwg->DocFile.isEmpty() || dwg->DocFile.startsWith(folder + QLatin1Char('/')))
                << qPrintable(dwg->DocFile.left(300));
        }
        // Goes through subfolders too. The limit, 1 << 20, is 1,048,576 bytes, a 64th of the
        // bomb's unpacked size, so even a partly unpacked bomb above that size is found.
        QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            EXPECT_LT(QFileInfo(it.next()).size(), 1 << 20) << "nothing big was unpacked";
    }
    // Checked once after all cases, because the package with an entry under this file's own path
    // could change its bytes without changing its name.
    EXPECT_EQ(vrnotest::ReadFile(victim), QByteArray("keep me"));
}

}  // namespace
