// Where an imported project lives: a new folder of its own under the projects folder unless the
// user picks another, a folder with files in it only on the user's yes, drawing files placed
// once and only inside the project's folders, and imports that fail leaving nothing behind.
#include "stores/xfer/tests/cases/XferEnv.h"

#include "foundation/MsgBox.h"
#include "foundation/PathFns.h"
#include "foundation/StrmTxt.h"
#include "platform/testing/TestEnv.h"
#include "platform/zip/Zip.h"
#include "model/projects/SbvDwgTag.h"
#include "model/projects/SbvProj.h"
#include "stores/xfer/DwgXfer.h"
#include "stores/xfer/SbvProjXfer.h"

#include <QDir>
#include <QFile>

namespace {

// Each call uses a fresh importer, so nothing learned from one text carries over to the next.
// Warnings are copied after a failed import as well, and an importFolder is needed only when the
// text names drawing files beside it.
bool ImportText(const QByteArray& text, const QString& importFolder, QString& projId,
                QStringList* warnings = nullptr)
{
    CSbvProjImpExp importer;
    CRStrmStrIn in(text);
    QString guid;
    const bool added = importer.Import(in, importFolder, projId, guid, 0);
    if (warnings)
        *warnings = importer.GetWarnings();
    return added;
}

// A missing project gives a text that cannot be a folder, so a failed comparison shows the cause
// at once.
QString ProjFolder(CSbvProjDBMgr& db, const QString& projId)
{
    CSbvProj proj;
    return db.GetProj(projId, proj) ? proj.Folder : QStringLiteral("(no project)");
}

QString FileOf(CSbvProjDBMgr& db, const QString& dwgId)
{
    CSbvDwgTag dwg;
    return db.LoadDwgTag(dwgId, dwg) ? dwg.DocFile : QStringLiteral("(none)");
}

// The drawing's own reader places the files, as in the program.
void UseDrawingReader()
{
    RProjXferHooks hooks = GetProjXferHooks();
    SetDwgXferHooks(hooks);
    SetProjXferHooks(hooks);
}

}  // namespace

// The stream names a folder that really exists outside the projects folder and holds a file. Only
// its last part, "Documents", may survive as a name; its place must not.
TEST_P(XferTest, AnImportedProjectGetsANewFolderOfItsOwnUnderTheProjectsFolder)
{
    const QString elsewhere = Outside() + QStringLiteral("/Documents");
    ASSERT_TRUE(vrnotest::WriteFile(elsewhere + QStringLiteral("/letter.pdf"), "mine"));
    // Taken before the first import and compared after the last one, so it covers all five
    // attempts.
    const QStringList outsideBefore = vrnotest::ListTree(Outside());
    const QByteArray text = "Project{ Desc(\"Job\") Folder(\"" + elsewhere.toUtf8() + "\") }\nItemTree{ }\n"
                            "Document{ ID(\"3.1\") Desc(\"letter\") File(\"" + elsewhere.toUtf8() + "/letter.pdf\") }\n";
    RMsgBoxRecorder box;
    QString first, second;
    ASSERT_TRUE(ImportText(text, QString(), first)) << qPrintable(box.Texts().join('|'));
    EXPECT_EQ(ProjFolder(*m_mgr, first), m_folder + QStringLiteral("/Documents"))
        << "the folder the file names is only a suggestion";
    EXPECT_TRUE(QFileInfo(m_folder + QStringLiteral("/Documents")).isDir());
    EXPECT_FALSE(PathStartsWith(elsewhere, FileOf(*m_mgr, first + QStringLiteral(".1"))));
    // The second import of the same name does not move into the first one's folder.
    ASSERT_TRUE(ImportText(text, QString(), second)) << qPrintable(box.Texts().join('|'));
    EXPECT_EQ(ProjFolder(*m_mgr, second), m_folder + QStringLiteral("/Documents 02"));

    // A long folder name is cut to a sensible length; names that cannot be a folder's fall back
    // to the description, then to a plain name.
    QString third, fourth;
    // The 10000 letters are cut to 64. The description stays short here, so the import succeeds
    // and only the folder name is under test.
    const QByteArray wide = "Project{ Desc(\"Wide\") Folder(\"/" + QByteArray(10000, 'f') + "\") }\nItemTree{ }\n";
    ASSERT_TRUE(ImportText(wide, QString(), third)) << qPrintable(box.Texts().join('|'));
    const QString wideFolder = ProjFolder(*m_mgr, third);
    EXPECT_EQ(wideFolder, m_folder + QLatin1Char('/') + QString(64, QLatin1Char('f')));
    // Folder and description are both unusable as a name, which is the way to reach the last
    // choice, "Project".
    ASSERT_TRUE(ImportText("Project{ Desc(\"..\") Folder(\"/..\") }\nItemTree{ }\n", QString(), fourth));
    EXPECT_EQ(ProjFolder(*m_mgr, fourth), m_folder + QStringLiteral("/Project"));
    // A description over the column's limit is refused whole: no project, no folder left.
    box.Clear();
    // Unlike the folder name above, a description that is too long is not cut. The search for
    // "www" finds a leftover folder however short its name was made.
    QString refused;
    EXPECT_FALSE(ImportText("Project{ Desc(\"" + QByteArray(10000, 'w') + "\") }\nItemTree{ }\n", QString(), refused));
    ASSERT_EQ(box.Texts().size(), 1);
    EXPECT_TRUE(box.Texts()[0].contains(QLatin1String("characters"))) << qPrintable(box.Texts()[0].left(300));
    EXPECT_EQ(vrnotest::ListTree(m_folder).filter(QLatin1String("www")), QStringList());
    // The four that succeeded above; the refused one must not add a row.
    EXPECT_EQ(CountRows(CSbvProjDBMgr::Projects, QString()), 4);
    EXPECT_EQ(vrnotest::ListTree(Outside()), outsideBefore) << "nothing outside the projects folder was touched";
}

// One text is imported three times, with only the picked folder and the queued answer changing:
// refused by the user, accepted by the user, and pointed at a file. The last count of 1 is the
// project from the accepted round.
TEST_P(XferTest, AFolderThatHoldsFilesBecomesTheProjectsOnlyOnTheUsersYes)
{
    const QString full = Outside() + QStringLiteral("/Full");
    ASSERT_TRUE(vrnotest::WriteFile(full + QStringLiteral("/keep.txt"), "mine"));
    const QByteArray text = "Project{ Desc(\"Job\") }\nItemTree{ INodeLink{ ItemNode{ NodeID(\"3.5\") BrkdnCode(\"01\") } } }\n";
    m_pickFolder = full;
    {
        RMsgBoxRecorder box;
        // Answers are queued before the import, since the question is asked while it runs.
        box.QueueAnswer(IDNO);
        QString projId;
        EXPECT_FALSE(ImportText(text, QString(), projId));
        ASSERT_EQ(box.Texts().size(), 1);
        EXPECT_EQ(box.Texts()[0], QStringLiteral("The folder\n    %1\nholds files already.  Import the project into it "
                                                 "anyway?")
                                      .arg(full));
        EXPECT_EQ(box.Requests()[0].type, UINT(MB_YESNO | MB_DEFBUTTON2)) << "No unless the user says yes";
        EXPECT_EQ(CountRows(CSbvProjDBMgr::Projects, QString()), 0);
        // The 4 is the length of "mine", so this shows that the file is still alone and has kept
        // its size.
        EXPECT_EQ(vrnotest::ListTree(full), QStringList{QStringLiteral("keep.txt 4")});
    }
    {
        RMsgBoxRecorder box;
        box.QueueAnswer(IDYES);
        QString projId;
        ASSERT_TRUE(ImportText(text, QString(), projId)) << qPrintable(box.Texts().join('|'));
        EXPECT_EQ(ProjFolder(*m_mgr, projId), full);
        EXPECT_EQ(vrnotest::ReadFile(full + QStringLiteral("/keep.txt")), QByteArray("mine"));
    }
    // A file is no folder: refused with the reason.
    m_pickFolder = full + QStringLiteral("/keep.txt");
    RMsgBoxRecorder box;
    QString projId;
    EXPECT_FALSE(ImportText(text, QString(), projId));
    ASSERT_EQ(box.Texts().size(), 1);
    EXPECT_TRUE(box.Texts()[0].contains(QLatin1String("not a folder"))) << qPrintable(box.Texts()[0]);
    EXPECT_EQ(CountRows(CSbvProjDBMgr::Projects, QString()), 1);
}

// Export and import both run with the drawing reader installed. The sample leaves as project 7 and
// comes back as 22, so drawing 7.20 has to be found again as 22.20.
TEST_P(XferTest, APackageRoundTripWithTheDrawingReaderUnpacksTheDrawingsIntoTheNewFolder)
{
    UseDrawingReader();
    BuildSample();
    const QString package = Outside() + QStringLiteral("/Tower.tpxzip");
    QString error;
    ASSERT_EQ(CreateExportZip(QStringLiteral("7"), nullptr, package, nullptr, error), 1) << qPrintable(error);
    {
        RZipReader zip;
        ASSERT_TRUE(zip.Open(package, nullptr));
        QByteArray stream;
        // The project stream is the first entry of the package, with the drawings behind it.
        ASSERT_EQ(zip.Read(0, {}, stream, nullptr), RZipRead::Ok);
        // The sub-folder must be part of the relative path, or the import could not rebuild Arch
        // under the new folder.
        EXPECT_TRUE(stream.contains("RelPath(\"./Arch/A102.tif\")")) << stream.constData();
        EXPECT_TRUE(stream.contains("RelPath(\"./S1.pdf\")"));
    }
    // Another machine: the exporter's folder is not there.
    ASSERT_TRUE(QDir(m_sampleFolder).removeRecursively());
    SwitchDatabase(22);
    RMsgBoxRecorder box;
    CSbvProjImpExp importer;
    QString projId, guid;
    // The import folder is the one the package lies in, so a file unpacked in the wrong place
    // would turn up there.
    ASSERT_TRUE(ImportExportZip(importer, package, Outside(), projId, guid, 0)) << qPrintable(box.Texts().join('|'));
    const QString folder = ProjFolder(*m_mgr, projId);
    EXPECT_EQ(folder, m_folder + QStringLiteral("/Tower"));
    const struct {
        const char* id;
        const char* file;
    } dwgs[] = {{".20", "A101.pdf"}, {".21", "Arch/A102.tif"}, {".22", "S1.pdf"}};
    for (const auto& d : dwgs) {
        SCOPED_TRACE(d.file);
        const QString file = FileOf(*m_mgr, projId + QLatin1String(d.id));
        // Both sides are made canonical, so two spellings of the same place compare as equal.
        EXPECT_EQ(MakeCanonicalPath(file), MakeCanonicalPath(folder + QLatin1Char('/') + QLatin1String(d.file)));
        // The bytes still carry the old ID, for example "drawing 7.20", because only the records
        // are renumbered and not the content of the files.
        EXPECT_EQ(vrnotest::ReadFile(file), QByteArray("drawing 7") + d.id);
    }
    EXPECT_FALSE(QFileInfo::exists(Outside() + QStringLiteral("/A101.pdf"))) << "nothing unpacked beside the package";
}

// Four drawings try four ways to a file outside: a second File and RelPath after a good pair, an
// absolute File alone, a path that climbs out of the drop folder, and an absolute path in both
// fields. Only the first keeps a file, the good one.
TEST_P(XferTest, ADrawingFileIsPlacedOnceAndNeverOutsideTheProjectsFolders)
{
    UseDrawingReader();
    const QString victim = Outside() + QStringLiteral("/victim.pdf");
    ASSERT_TRUE(vrnotest::WriteFile(victim, "keep me"));
    const QString drop = Outside() + QStringLiteral("/drop");
    // The one file the stream may use. It lies in the folder passed as the import folder, one
    // level below the victim, so "../victim.pdf" does lead to an existing file.
    ASSERT_TRUE(vrnotest::WriteFile(drop + QStringLiteral("/ok.pdf"), "plan"));
    const QByteArray v = victim.toUtf8();
    const QByteArray text = "Project{ Desc(\"Crafted\") }\nItemTree{ }\n"
                            "Document{ Type(\"PDF\") ID(\"3.1\") Desc(\"after\") File(\"ok.pdf\") RelPath(\"./ok.pdf\") File(\"" +
                            v + "\") RelPath(\"" + v + "\") }\n"
                            "Document{ Type(\"PDF\") ID(\"3.2\") Desc(\"abs\") File(\"" + v + "\") }\n"
                            "Document{ Type(\"PDF\") ID(\"3.3\") Desc(\"up\") File(\"../victim.pdf\") RelPath(\"../victim.pdf\") }\n"
                            "Document{ Type(\"PDF\") ID(\"3.4\") Desc(\"passwd\") File(\"/etc/passwd\") RelPath(\"/etc/passwd\") }\n";
    RMsgBoxRecorder box;
    QString projId;
    QStringList warnings;
    ASSERT_TRUE(ImportText(text, drop, projId, &warnings)) << qPrintable(box.Texts().join('|'));
    EXPECT_EQ(MakeCanonicalPath(FileOf(*m_mgr, projId + QStringLiteral(".1"))), MakeCanonicalPath(drop + QStringLiteral("/ok.pdf")))
        << "a File after the RelPath does not replace the checked path";
    const QString folder = ProjFolder(*m_mgr, projId);
    for (const char* n : {".2", ".3", ".4"}) {
        const QString file = FileOf(*m_mgr, projId + QLatin1String(n));
        SCOPED_TRACE(n);
        EXPECT_NE(MakeCanonicalPath(file), MakeCanonicalPath(victim));
        EXPECT_NE(file, QLatin1String("/etc/passwd"));
        // Either outcome is accepted: no drawing record at all, or a path inside the project's
        // folder. What counts is that the path never leads to the file that was named.
        EXPECT_TRUE(file == QLatin1String("(none)") || PathStartsWith(folder, file)) << qPrintable(file);
    }
    // The user learns of each drawing whose file was not taken where the file said.
    for (const char* desc : {"\"abs\"", "\"up\"", "\"passwd\""})
        EXPECT_TRUE(warnings.filter(QLatin1String(desc)).size() == 1) << desc << " " << qPrintable(warnings.join('|'));
    ASSERT_FALSE(box.Texts().isEmpty());
    EXPECT_TRUE(box.Texts().last().contains(QLatin1String("\"passwd\""))) << qPrintable(box.Texts().last());

    CSbvProj proj;
    ASSERT_TRUE(m_mgr->GetProj(projId, proj));
    // Deleting the project's drawing files acts on the stored paths, so a record that pointed at
    // the victim would now remove it. This goes last because it takes files away.
    m_mgr->DeleteProjDwgFiles(proj);
    EXPECT_EQ(vrnotest::ReadFile(victim), QByteArray("keep me"));
    EXPECT_TRUE(QFileInfo::exists(QStringLiteral("/etc/passwd")));
}

// Each case fails later than the project's own data, so rows and a folder may exist by then and
// have to be taken back. The three differ in who fails: the parser, the choice of a reader, or the
// store.
TEST_P(XferTest, AFailedImportLeavesNoPartOfTheProjectAndSaysSo)
{
    QByteArray items = "Project{ Desc(\"Half\") }\nItemTree{ ";
    for (int i = 1; i <= 50; ++i)
        items += "INodeLink{ ItemNode{ NodeID(\"3." + QByteArray::number(i) + "\") BrkdnCode(\"" +
                 QByteArray::number(i) + "\") } } ";
    items += "}\n";
    // The missing parenthesis after the key makes the text itself unreadable.
    const QByteArray broken = items + "Pref{ Key(\"a\" }\n";
    // This text is well formed, but no object of that name is known.
    const QByteArray stranger = items + "Bogus{ }\n";
    struct Case {
        const char* what;
        QByteArray text;
        bool refuseItems;  // the store refuses item rows, as a full disk would
    } const cases[] = {
        {"broken stream after the items", broken, false},
        {"unexpected object after the items", stranger, false},
        {"store refuses the items", items, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Nothing in the loop lifts the refusal again, so this case has to stay last.
        if (c.refuseItems)
            RefuseOps("ItemNode", {"INSERT"});
        // Taken anew for each case, so that a leftover is charged to the case that made it.
        const QStringList before = vrnotest::ListTree(m_folder);
        RMsgBoxRecorder box;
        QString projId;
        EXPECT_FALSE(ImportText(c.text, QString(), projId));
        EXPECT_TRUE(projId.isEmpty());
        // Exactly one message is wanted: the reason. A second one, or a report of success, would
        // mislead the user.
        ASSERT_EQ(box.Texts().size(), 1) << qPrintable(box.Texts().join('|'));
        EXPECT_FALSE(box.Texts()[0].contains(QLatin1String("imported"))) << qPrintable(box.Texts()[0]);
        EXPECT_EQ(CountRows(CSbvProjDBMgr::Projects, QString()), 0);
        EXPECT_EQ(CountRows(CSbvProjDBMgr::ItemNode, QString()), 0);
        EXPECT_EQ(CountRows(CSbvProjDBMgr::Guids, QString()), 0);
        EXPECT_FALSE(QFileInfo::exists(m_folder + QStringLiteral("/Half"))) << "the folder the import made is gone";
        EXPECT_EQ(vrnotest::ListTree(m_folder), before);
    }
}

// Here the folder existed before the import and holds a file of the user's, so it cannot simply be
// removed as in the case above. Only what the import added may go.
TEST_P(XferTest, AFailedPackageImportRemovesTheFilesItUnpackedIntoAChosenFolder)
{
    const QString chosen = Outside() + QStringLiteral("/Chosen");
    ASSERT_TRUE(vrnotest::WriteFile(chosen + QStringLiteral("/keep.txt"), "mine"));
    m_pickFolder = chosen;
    const QString package = Outside() + QStringLiteral("/half.tpxzip");
    {
        RZipWriter zip;
        QString error;
        ASSERT_TRUE(zip.Create(package, &error));
        // The unknown object follows the Document, so the drawing has already been read when the
        // import fails.
        ASSERT_TRUE(zip.AddBytes(QStringLiteral("half.tpx"),
                                 "Project{ Desc(\"Half\") }\nItemTree{ }\nDocument{ ID(\"3.1\") Desc(\"A\") File(\"a.pdf\") }\n"
                                 "Bogus{ }\n",
                                 {}, &error));
        ASSERT_TRUE(zip.AddBytes(QStringLiteral("a.pdf"), "plan", {}, &error));
        // The package must be closed before it is imported, as the end of a zip holds its
        // directory.
        ASSERT_TRUE(zip.Close(&error)) << qPrintable(error);
    }
    RMsgBoxRecorder box;
    // The yes answers the question about a folder that holds files. That question is the first of
    // the two texts expected below, and the failure is the second.
    box.QueueAnswer(IDYES);
    CSbvProjImpExp importer;
    QString projId, guid;
    EXPECT_FALSE(ImportExportZip(importer, package, Outside(), projId, guid, 0));
    ASSERT_EQ(box.Texts().size(), 2) << qPrintable(box.Texts().join('|'));
    EXPECT_EQ(box.Texts()[1], QStringLiteral("Invalid file, Unexpected information"));
    EXPECT_EQ(vrnotest::ListTree(chosen), QStringList{QStringLiteral("keep.txt 4")}) << "the unpacked drawing and the project list are gone";
    EXPECT_EQ(CountRows(CSbvProjDBMgr::Projects, QString()), 0);
    EXPECT_EQ(CountRows(CSbvProjDBMgr::Documents, QString()), 0);
}
