// Project transfer files between two databases: the ".tpx" stream and the ".tpxzip" archive,
// new IDs and a counter above them, another version of a project, crafted files that try to
// reach outside the project folder, cancelled exports and damaged files.
#include "stores/xfer/tests/cases/XferEnv.h"

#include "foundation/DateText.h"
#include "foundation/MsgBox.h"
#include "foundation/PathFns.h"
#include "foundation/StrmTxt.h"
#include "platform/testing/TestEnv.h"
#include "platform/zip/Zip.h"
#include "model/online/SbvIssue.h"
#include "model/projects/SbvDwgTag.h"
#include "model/projects/SbvItemNode.h"
#include "model/projects/SbvProj.h"
#include "stores/xfer/SbvProjXfer.h"

#include <QDate>
#include <QDir>
#include <QFile>

#include <zip.h>

namespace {

// Runs whole exports and imports and checks what they leave in the database, on disk and in
// message boxes. Most round trips build the sample as project 7, write it to a file, switch to a
// second database that numbers projects from 22, and read the file back there. The message
// recorder answers questions in the order the answers were queued, so each queue has to match the
// questions of its import, and m_pickFolder stands for the folder the user would choose. Crafted
// and damaged input is written as stream text or as an archive built by hand. These lines are in
// the order the parts are saved, and the cancelling cases count on there being nine.
const QStringList kExportLines = {
    QStringLiteral("Saving Project Heading"),         QStringLiteral("Saving Quantity Worksheet"),
    QStringLiteral("Saving Breakdown Categories"),    QStringLiteral("Saving Drawing Information"),
    QStringLiteral("Saving Issue Information"),       QStringLiteral("Saving Folder Structure"),
    QStringLiteral("Saving Project Preferences"),     QStringLiteral("Saving Search Patterns"),
    QStringLiteral("Saving Work Breakdown Defaults"),
};

// Imports from memory, so a case can state its stream as text. The project's GUID is dropped; the
// result and projId are what the callers check.
bool ImportText(const QByteArray& text, const QString& importFolder, QString& projId, int options = 0)
{
    CSbvProjImpExp importer;
    CRStrmStrIn in(text);
    QString guid;
    return importer.Import(in, importFolder, projId, guid, options);
}

// Leaves out the drawing lines, so that two listings can be compared after the drawings have moved
// to another folder.
QStringList WithoutDrawings(const QStringList& lines)
{
    QStringList kept;
    for (const QString& l : lines) {
        if (!l.startsWith(QLatin1String("drawing ")))
            kept << l;
    }
    return kept;
}

}  // namespace

// The part before the dot is exchanged and the number after it kept: 7.15 becomes 22.15. No
// database is needed for this.
TEST(ProjImpExp, MapIdMovesIdsToTheReceivingProject)
{
    CSbvProjImpExp imp;
    imp.SetTargetProjId(QStringLiteral("22"));
    QString id;
    imp.MapId(QStringLiteral("7.15"), id);
    EXPECT_EQ(id, QLatin1String("22.15"));
    imp.MapId(QStringLiteral("7.9"), id);
    EXPECT_EQ(id, QLatin1String("22.9"));
    // The largest number, not the last: 15 came first and 9 does not lower it. Compared as text,
    // "9" would have ranked above "15".
    EXPECT_EQ(imp.GetLargestId(), 15);
    // An ID without a dot names the project itself and becomes the target's ID alone.
    imp.MapId(QStringLiteral("7"), id);
    EXPECT_EQ(id, QLatin1String("22"));
    // The sender's project ID is learned from the IDs that were mapped; nothing else here told the
    // importer.
    EXPECT_EQ(imp.GetSourceProjId(), QLatin1String("7"));
}

TEST_P(XferTest, ATpxCarriesTheProjectIntoAnotherDatabase)
{
    BuildSample();
    // Taken before the switch, as m_mgr reads the receiving database afterwards.
    const QStringList before = Listing(QStringLiteral("7"));
    const QString path = Outside() + QStringLiteral("/Tower.tpx");
    RTestProgress progress;
    QString error;
    ASSERT_EQ(CreateExportFile(QStringLiteral("7"), nullptr, path, &progress, error), 1) << qPrintable(error);
    EXPECT_EQ(progress.lines, kExportLines);
    const QByteArray text = vrnotest::ReadFile(path);
    EXPECT_TRUE(text.startsWith("Project {")) << text.left(40).constData();
    // 2524608000 is above 2147483647, the largest signed 32-bit number, so a narrower time would
    // not survive the trip.
    EXPECT_TRUE(text.contains("BidDt(\"2524608000\")")) << "times after 2038 stay whole";
    EXPECT_FALSE(text.contains("planroom:abc/123")) << "drawing sources travel scrambled";

    SwitchDatabase(22);
    // The same machine: the user picks the project's folder, which holds its drawings.
    m_pickFolder = m_sampleFolder;
    RMsgBoxRecorder box;
    // Answers the one question this import asks, about the folder that has files in it already.
    // The count of one message below shows that nothing else was asked or reported.
    box.QueueAnswer(IDYES);
    CSbvProjImpExp importer;
    QString projId, guid;
    ASSERT_TRUE(ImportExportFile(importer, path, QString(), projId, guid, 0)) << qPrintable(box.Texts().join('|'));
    EXPECT_EQ(box.Texts().size(), 1) << qPrintable(box.Texts().join('|'));
    EXPECT_TRUE(importer.GetWarnings().isEmpty()) << qPrintable(importer.GetWarnings().join('|'));
    EXPECT_EQ(projId, QLatin1String("22"));
    EXPECT_EQ(Listing(projId), before);
    CSbvItemNode node;
    ASSERT_TRUE(m_mgr->GetItemNode(QStringLiteral("22.15"), 0, &node));
    // IDs inside a record move along with the record's own, or the node would point into project
    // 7.
    EXPECT_EQ(node.ContID, QLatin1String("22.10"));
    ASSERT_TRUE(m_mgr->GetItemNode(QStringLiteral("22.12"), 0, &node));
    // The formula has no project ID in it and has to arrive letter for letter.
    EXPECT_EQ(node.Fmla, QLatin1String("Up.Count + {05}"));
    // New records of the project are numbered above the imported ones.
    QString id;
    ASSERT_TRUE(m_mgr->NewProjItemId(projId, id, true));
    // The highest number in the imported sample is 55. A counter that started afresh would hand
    // out IDs the imported records already hold.
    EXPECT_EQ(id, QLatin1String("22.56"));
    QString ftp;
    EXPECT_TRUE(m_mgr->GetProjPref(projId, QStringLiteral("FtpSite"), ftp, false));
    EXPECT_EQ(ftp, QLatin1String("ftp.example;/plans"));
}

TEST_P(XferTest, ATpxzipHoldsTheStreamFirstAndUnpacksTheDrawingsIntoTheProjectsNewFolder)
{
    BuildSample();
    const QStringList before = Listing(QStringLiteral("7"));
    CSbvDwgTagArray dwgs;
    // The order of this array is the order of the drawings in the archive, which is checked below.
    for (const char* id : {"7.20", "7.21", "7.22"}) {
        dwgs.push_back(std::make_unique<CSbvDwgTag>());
        ASSERT_TRUE(m_mgr->LoadDwgTag(QLatin1String(id), *dwgs.back()));
    }
    const QString path = Outside() + QStringLiteral("/Tower 2.tpxzip");
    QString error;
    RTestProgress progress;
    ASSERT_EQ(CreateExportZip(QStringLiteral("7"), &dwgs, path, &progress, error), 1) << qPrintable(error);
    EXPECT_TRUE(progress.lines.contains(QStringLiteral("Zipping Drawing 3 of 3")));
    {
        // The block closes the reader before the archive is imported.
        RZipReader zip;
        ASSERT_TRUE(zip.Open(path, nullptr));
        ASSERT_EQ(zip.GetCount(), 4);
        const char* names[] = {"Tower 2.tpx", "A101.pdf", "A102.tif", "S1.pdf"};
        // The stream leads because its records say where each drawing goes. Unpacking moves
        // forward through the entries, so the drawings follow in the order of their records.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(zip.GetEntry(i).name, QLatin1String(names[i]));
    }
    // Without a list the archive holds every drawing of the project that has a file.
    const QString whole = Outside() + QStringLiteral("/Whole.tpxzip");
    ASSERT_EQ(CreateExportZip(QStringLiteral("7"), nullptr, whole, nullptr, error), 1) << qPrintable(error);
    {
        RZipReader zip;
        ASSERT_TRUE(zip.Open(whole, nullptr));
        EXPECT_EQ(zip.GetCount(), 4);
        // The stream is named after the archive, not after the project.
        EXPECT_EQ(zip.GetEntry(0).name, QLatin1String("Whole.tpx"));
    }
    // Another machine: the project's folder is not there; the project gets a new one under
    // the projects folder, and nothing goes into the folder of the package.
    ASSERT_TRUE(QDir(m_sampleFolder).removeRecursively());
    SwitchDatabase(22);
    const QString into = Outside() + QStringLiteral("/Imported");
    RMsgBoxRecorder box;
    CSbvProjImpExp importer;
    QString projId, guid;
    ASSERT_TRUE(ImportExportZip(importer, path, into, projId, guid, 0)) << qPrintable(box.Texts().join('|'));
    EXPECT_EQ(WithoutDrawings(Listing(projId)), WithoutDrawings(before));
    CSbvProj proj;
    ASSERT_TRUE(m_mgr->GetProj(projId, proj));
    // The new folder takes its name from the project's description and lies under the projects
    // folder, although the import was given another one.
    EXPECT_EQ(proj.Folder, m_folder + QStringLiteral("/Tower"));
    EXPECT_TRUE(QDir(into).isEmpty());
    for (const char* id : {"22.20", "22.21", "22.22"}) {
        CSbvDwgTag dwg;
        ASSERT_TRUE(m_mgr->LoadDwgTag(QLatin1String(id), dwg));
        EXPECT_TRUE(PathStartsWith(proj.Folder, dwg.DocFile)) << qPrintable(dwg.DocFile);
        // Ties each record to its own file: for "22.20" the text after the third character is
        // "20", so the file has to hold "drawing 7.20". Swapped drawings would fail here.
        EXPECT_EQ(vrnotest::ReadFile(dwg.DocFile), QByteArray("drawing 7.") + QByteArray(id + 3)) << id;
    }
}

TEST_P(XferTest, AnotherVersionGetsANewGuidAndTodaysDate)
{
    BuildSample();
    const QString path = Outside() + QStringLiteral("/Tower.tpx");
    QString error;
    ASSERT_EQ(CreateExportFile(QStringLiteral("7"), nullptr, path, nullptr, error), 1) << qPrintable(error);
    SwitchDatabase(22);
    m_pickFolder = m_sampleFolder;
    RMsgBoxRecorder box;
    // The first import meets no earlier copy, so the folder question is the only one to answer.
    box.QueueAnswer(IDYES);
    CSbvProjImpExp first;
    QString projId, guid;
    ASSERT_TRUE(ImportExportFile(first, path, QString(), projId, guid, 0)) << qPrintable(box.Texts().join('|'));
    CSbvItemNode firstItem;
    // Kept to compare GUIDs with the second version's copy of the same item.
    ASSERT_TRUE(m_mgr->GetItemNode(QStringLiteral("22.15"), 0, &firstItem));

    box.Clear();
    // Two answers this time, in the order asked: create another version, then use the folder that
    // has files.
    box.QueueAnswer(IDYES);
    box.QueueAnswer(IDYES);
    CSbvProjImpExp second;
    QString secondId, secondGuid;
    ASSERT_TRUE(ImportExportFile(second, path, QString(), secondId, secondGuid, 0));
    ASSERT_EQ(box.Texts().size(), 2) << "another version, then the folder with files";
    EXPECT_EQ(box.Texts()[0], QStringLiteral("The project you're importing already exists as:\n    Tower\n\n"
                                             "Do you want to create ANOTHER VERSION?"));
    EXPECT_EQ(box.Requests()[0].type, UINT(MB_YESNO));
    // The next project number of this database. Both versions stay side by side.
    EXPECT_EQ(secondId, QLatin1String("23"));
    EXPECT_NE(secondGuid, guid);
    // The importer sets this option itself when the user agrees; the call passed 0.
    EXPECT_TRUE(second.GetOptions() & CSbvProjImpExp::ImportNewVersion);
    CSbvProj proj;
    ASSERT_TRUE(m_mgr->GetProj(secondId, proj));
    // The date in the description tells the two versions apart in a list.
    EXPECT_EQ(proj.Desc, QStringLiteral("Tower - ") + QDate::currentDate().toString(QStringLiteral("MM-dd-yy")));
    EXPECT_EQ(proj.Guid, secondGuid);
    CSbvItemNode item;
    ASSERT_TRUE(m_mgr->GetItemNode(QStringLiteral("23.15"), 0, &item));
    EXPECT_NE(item.ItemGuid, firstItem.ItemGuid) << "a second version's records get their own GUIDs";
    // Its issue too, with IDs of its own project wherever the issue names a record.
    CSbvIssuePtrArray firstIssues, issues;
    m_mgr->ListIssues(projId, firstIssues);
    m_mgr->ListIssues(secondId, issues);
    ASSERT_EQ(firstIssues.size(), 1u);
    ASSERT_EQ(issues.size(), 1u);
    const CSbvIssue& issue = *issues[0];
    EXPECT_TRUE(issue.GetID().startsWith(QLatin1String("23."))) << qPrintable(issue.GetID());
    EXPECT_NE(issue.Guid, firstIssues[0]->Guid);
    ASSERT_EQ(issue.Assignments.size(), 1u);
    // The drawing was 7.20 at the sender. Left unmapped, or mapped to 22.20, the issue would point
    // into another project.
    EXPECT_EQ(issue.Assignments[0]->DocDoxID, QLatin1String("23.20"));
    EXPECT_EQ(issue.Assignments[0]->IssueID, issue.GetID());
    ASSERT_EQ(issue.Activities.size(), 1u);
    ASSERT_EQ(firstIssues[0]->Activities.size(), 1u);
    EXPECT_EQ(issue.Activities[0]->Targets, QStringList{QStringLiteral("23.20")});
    EXPECT_NE(issue.Activities[0]->Guid, firstIssues[0]->Activities[0]->Guid);
    EXPECT_FALSE(issue.Activities[0]->Guid.isEmpty());

    box.Clear();
    // Declining ends the import before a project is made, so one answer is enough.
    box.QueueAnswer(IDNO);
    CSbvProjImpExp third;
    QString thirdId;
    EXPECT_FALSE(ImportExportFile(third, path, QString(), thirdId, guid, 0));
    EXPECT_EQ(third.GetError(), QStringLiteral("The project you're importing already exists as:\n    Tower\n"
                                               "You need to delete it before importing another version"));
    // The refusal is shown to the user as well as kept as the importer's error.
    EXPECT_EQ(box.Texts().last(), third.GetError());
    // 24 would have been the next project number.
    EXPECT_FALSE(m_mgr->GetProj(QStringLiteral("24"), proj));
}

// The stream names a file outside the project in three ways: by its full path, by climbing with
// "..", and by a link whose own name looks ordinary. After the import none of the drawings may
// refer to that file, as deleting the project's drawings later would remove it.
TEST_P(XferTest, CraftedDrawingPathsStayInsideTheProjectFolder)
{
    const QString victim = Outside() + QStringLiteral("/victim.txt");
    ASSERT_TRUE(vrnotest::WriteFile(victim, "keep me"));
    const QString into = Outside() + QStringLiteral("/Crafted");
    QDir().mkpath(into);
    // The link lies inside the import folder, so a check of the path text alone would accept it.
    ASSERT_TRUE(QFile::link(victim, into + QStringLiteral("/link.pdf")));
    const QString dotdot = QStringLiteral("../") + QDir(into).relativeFilePath(victim);
    const QByteArray text = "Project{ Desc(\"Crafted\") Folder(\"../../etc\") Guid(\"{X}\") }\n"
                            "ItemTree{ }\n"
                            "Document{ ID(\"3.1\") Desc(\"abs\") File(\"" + victim.toUtf8() + "\") }\n"
                            "Document{ ID(\"3.2\") Desc(\"up\") File(\"" + dotdot.toUtf8() + "\") }\n"
                            "Document{ ID(\"3.3\") Desc(\"link\") File(\"link.pdf\") }\n";
    RMsgBoxRecorder box;
    QString projId;
    ASSERT_TRUE(ImportText(text, into, projId)) << qPrintable(box.Texts().join('|'));
    CSbvProj proj;
    ASSERT_TRUE(m_mgr->GetProj(projId, proj));
    EXPECT_EQ(proj.Folder, m_folder + QStringLiteral("/Crafted")) << "a folder that climbs is not taken";
    for (const char* n : {".1", ".2", ".3"}) {
        CSbvDwgTag dwg;
        ASSERT_TRUE(m_mgr->LoadDwgTag(projId + QLatin1String(n), dwg));
        // Canonical paths follow links, so a drawing left on link.pdf would count as the outside
        // file here.
        EXPECT_NE(MakeCanonicalPath(dwg.DocFile), MakeCanonicalPath(victim)) << qPrintable(dwg.DocFile);
        // A drawing may also end up without a file: the record is still imported, only its path is
        // given up.
        EXPECT_TRUE(dwg.DocFile.isEmpty() || PathStartsWith(proj.Folder, dwg.DocFile)) << qPrintable(dwg.DocFile);
    }
    // Deleting the project's files later cannot reach the file outside.
    m_mgr->DeleteProjDwgFiles(proj);
    QString error;
    EXPECT_TRUE(m_mgr->DeleteProj(projId, error)) << qPrintable(error);
    EXPECT_EQ(vrnotest::ReadFile(victim), QByteArray("keep me"));

    // A folder of the user's other files picked as the project's: only drawings and documents
    // may become a drawing's file, so none of them is the project's to delete later.
    const QString home = Outside() + QStringLiteral("/Home");
    // The three files are all inside the folder the user picks, so being inside is not enough to
    // tell them apart; only the last is a drawing.
    ASSERT_TRUE(vrnotest::WriteFile(home + QStringLiteral("/.profile"), "mine"));
    ASSERT_TRUE(vrnotest::WriteFile(home + QStringLiteral("/keys/id.key"), "mine"));
    ASSERT_TRUE(vrnotest::WriteFile(home + QStringLiteral("/Plans/A1.pdf"), "plan"));
    const QByteArray wide = "Project{ Desc(\"Wide\") Folder(\"" + home.toUtf8() + "\") }\nItemTree{ }\n"
                            "Document{ ID(\"4.1\") File(\"" + home.toUtf8() + "/.profile\") }\n"
                            "Document{ ID(\"4.2\") File(\"" + home.toUtf8() + "/keys/id.key\") }\n"
                            "Document{ ID(\"4.3\") File(\"" + home.toUtf8() + "/Plans/A1.pdf\") }\n";
    m_pickFolder = home;
    box.QueueAnswer(IDYES);
    ASSERT_TRUE(ImportText(wide, QString(), projId)) << qPrintable(box.Texts().join('|'));
    CSbvDwgTag profile, key, plan;
    ASSERT_TRUE(m_mgr->LoadDwgTag(projId + QStringLiteral(".1"), profile));
    ASSERT_TRUE(m_mgr->LoadDwgTag(projId + QStringLiteral(".2"), key));
    ASSERT_TRUE(m_mgr->LoadDwgTag(projId + QStringLiteral(".3"), plan));
    EXPECT_TRUE(profile.DocFile.isEmpty()) << qPrintable(profile.DocFile);
    // Either outcome is accepted, an empty path or one where no file exists, as long as the key
    // file is not taken over.
    EXPECT_TRUE(key.DocFile.isEmpty() || !QFile::exists(key.DocFile)) << qPrintable(key.DocFile);
    // The real drawing has to be kept, or refusing everything would pass this case as well.
    EXPECT_EQ(MakeCanonicalPath(plan.DocFile), MakeCanonicalPath(home + QStringLiteral("/Plans/A1.pdf")));
    ASSERT_TRUE(m_mgr->GetProj(projId, proj));
    m_mgr->DeleteProjDwgFiles(proj);
    // Both files are still there after the project's drawing files were deleted.
    EXPECT_EQ(vrnotest::ReadFile(home + QStringLiteral("/.profile")), QByteArray("mine"));
    EXPECT_EQ(vrnotest::ReadFile(home + QStringLiteral("/keys/id.key")), QByteArray("mine"));
}

// The archive mixes names that climb, a full path, an entry that is itself a link and an entry
// whose name matches a link already on disk. Just one drawing record exists, for ok.pdf, so the
// import has to succeed while the other entries leave nothing behind.
TEST_P(XferTest, ACraftedArchiveCannotWriteOutsideTheImportFolder)
{
    const QString into = Outside() + QStringLiteral("/Unpack");
    const QString elsewhere = vrnotest::MakeTempFolder(QStringLiteral("elsewhere"));
    QDir().mkpath(into);
    // The link's target does not exist. Writing through the link would create made.txt in the
    // other folder, and a plain test for existence would report that nothing is there.
    ASSERT_TRUE(QFile::link(elsewhere + QStringLiteral("/made.txt"), into + QStringLiteral("/dangle.pdf")));
    const QString path = Outside() + QStringLiteral("/evil.tpxzip");
    {
        int code = 0;
        zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
        ASSERT_TRUE(za);
        // The zip library does not copy a buffer it is given this way and reads it when the
        // archive is closed, so the bytes have to live until then. The vector may grow meanwhile:
        // that moves the QByteArray objects but not the bytes they hold.
        std::vector<QByteArray> keep;
        auto add = [&](const QByteArray& name, const QByteArray& bytes) {
            keep.push_back(bytes);
            zip_source_t* src = zip_source_buffer(za, keep.back().constData(), zip_uint64_t(keep.back().size()), 0);
            return zip_file_add(za, name.constData(), src, 0);
        };
        // Added first, as the import expects the stream at the head of the archive.
        add("evil.tpx", "Project{ Desc(\"Evil\") }\nItemTree{ }\nDocument{ ID(\"3.1\") File(\"ok.pdf\") }\n");
        add("../escaped.txt", "x");
        add((elsewhere + QStringLiteral("/absolute.txt")).toUtf8(), "x");
        // From the import folder this goes into sub, back out, and up once more, ending beside the
        // folder as climbed.txt.
        add("sub/../../climbed.txt", "x");
        const zip_int64_t link = add("link.pdf", (elsewhere + QStringLiteral("/linked.txt")).toUtf8());
        // Unix zip attributes hold the file mode in their upper 16 bits. Octal 0120777 is the mode
        // of a symbolic link, so the entry's content counts as the link's target.
        zip_file_set_external_attributes(za, zip_uint64_t(link), 0, ZIP_OPSYS_UNIX, (0120777u) << 16);
        add("dangle.pdf", "through the link");
        // The record says ok.pdf without a folder. Entries are compared by file name alone, so
        // this one matches after the five before it, which belong to no drawing, are passed over.
        add("nested/ok.pdf", "fine");
        // The entries are compressed and written here, so this result covers the adds above too.
        ASSERT_EQ(zip_close(za), 0);
    }
    m_pickFolder = into;
    RMsgBoxRecorder box;
    box.QueueAnswer(IDYES);
    CSbvProjImpExp importer;
    QString projId, guid;
    ASSERT_TRUE(ImportExportZip(importer, path, into, projId, guid, 0)) << qPrintable(box.Texts().join('|'));
    // System is in the filter because Qt lists broken links and special files only with it.
    EXPECT_TRUE(QDir(elsewhere).entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty());
    // "../escaped.txt" would land here, one level above the import folder.
    EXPECT_FALSE(QFile::exists(Outside() + QStringLiteral("/escaped.txt")));
    EXPECT_FALSE(QFile::exists(Outside() + QStringLiteral("/climbed.txt")));
    EXPECT_FALSE(QFileInfo(into + QStringLiteral("/link.pdf")).isSymLink());
    // Unpacked straight into the folder, without the "nested" part of the entry's name.
    EXPECT_EQ(vrnotest::ReadFile(into + QStringLiteral("/ok.pdf")), QByteArray("fine"));
    CSbvDwgTag dwg;
    ASSERT_TRUE(m_mgr->LoadDwgTag(projId + QStringLiteral(".1"), dwg));
    EXPECT_EQ(MakeCanonicalPath(dwg.DocFile), MakeCanonicalPath(into + QStringLiteral("/ok.pdf")));
}

// A cancelled export has to leave the disk as it was, at whichever stage the user stops it: an
// older file at the path stays and no temporary file remains.
TEST_P(XferTest, ACancelledExportLeavesNoFile)
{
    BuildSample();
    const QString tpx = Outside() + QStringLiteral("/Tower.tpx");
    ASSERT_TRUE(vrnotest::WriteFile(tpx, "an older export"));
    // Cancels at its third progress line, well inside the nine parts of the stream.
    RTestProgress cancelTpx(3);
    QString error;
    EXPECT_EQ(CreateExportFile(QStringLiteral("7"), nullptr, tpx, &cancelTpx, error), 0);
    EXPECT_EQ(error, QStringLiteral("Export canceled"));
    EXPECT_EQ(cancelTpx.lines.size(), 3) << "the export stops after the part it was cancelled in";
    EXPECT_EQ(vrnotest::ReadFile(tpx), QByteArray("an older export"));
    // The one file is the older export. Hidden files are counted too, so a partial file under a
    // dotted name would show.
    EXPECT_EQ(QDir(Outside()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no partial file beside it";

    CSbvDwgTagArray dwgs;
    for (const char* id : {"7.20", "7.21", "7.22"}) {
        dwgs.push_back(std::make_unique<CSbvDwgTag>());
        ASSERT_TRUE(m_mgr->LoadDwgTag(QLatin1String(id), *dwgs.back()));
    }
    const QString zipPath = Outside() + QStringLiteral("/Tower.tpxzip");
    // Nine parts of the stream, then one poll per drawing: the second drawing cancels.
    RTestProgress cancelZip(11);
    EXPECT_EQ(CreateExportZip(QStringLiteral("7"), &dwgs, zipPath, &cancelZip, error), 0);
    EXPECT_EQ(error, QStringLiteral("Export canceled"));
    EXPECT_EQ(cancelZip.lines.last(), QStringLiteral("Zipping Drawing 2 of 3"));
    EXPECT_FALSE(QFile::exists(zipPath));
    // The stream is written to a temporary file before it is zipped, and that file has to go even
    // when the cancel comes later, among the drawings.
    EXPECT_TRUE(QDir(GetUserTempFolder()).entryList({QStringLiteral("ExpZip*")}, QDir::Files).isEmpty());
    // Cancelled while the stream is written: neither archive nor temporary file.
    RTestProgress early(1);
    EXPECT_EQ(CreateExportZip(QStringLiteral("7"), &dwgs, zipPath, &early, error), 0);
    EXPECT_FALSE(QFile::exists(zipPath));
    EXPECT_TRUE(QDir(GetUserTempFolder()).entryList({QStringLiteral("ExpZip*")}, QDir::Files).isEmpty());
    // An unknown project gives 0 just as a cancel does; only the error text tells them apart.
    EXPECT_EQ(CreateExportFile(QStringLiteral("99"), nullptr, tpx, nullptr, error), 0);
    EXPECT_EQ(error, QStringLiteral("Project \"99\" not found"));
}

// Covers three ways of failing, each with its own end value: the file cannot be created, the
// export itself stops, or the finished file cannot take its place.
TEST_P(XferTest, AnExportThatCannotBeWrittenKeepsTheFileItWouldReplace)
{
    BuildSample();
    const QString tpx = Outside() + QStringLiteral("/Tower.tpx");
    ASSERT_TRUE(vrnotest::WriteFile(tpx, "an older export"));
    const struct {
        const char* what;
        QString path;
        QString projId;
        RExportResult::End end;
    } cases[] = {
        {"no folder to write in", Outside() + QStringLiteral("/gone/Tower.tpx"), QStringLiteral("7"),
         RExportResult::NotCreated},
        {"the export fails", tpx, QStringLiteral("99"), RExportResult::Stopped},
        {"a folder stands at the path", Outside() + QStringLiteral("/Folder.tpx"), QStringLiteral("7"),
         RExportResult::NotReplaced},
    };
    // Creates Folder.tpx as a folder with a file in it, so a finished export cannot be moved over
    // it.
    ASSERT_TRUE(vrnotest::WriteFile(Outside() + QStringLiteral("/Folder.tpx/inside.txt"), "kept"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The whole tree is compared before and after, which catches both a leftover temporary
        // file and a change to what stood at the path.
        const QStringList before = vrnotest::ListTree(Outside());
        const RExportResult result = WriteExportFile(c.projId, nullptr, c.path, nullptr);
        EXPECT_EQ(result.end, c.end);
        EXPECT_FALSE(result.error.isEmpty());
        EXPECT_EQ(vrnotest::ListTree(Outside()), before) << "nothing is left beside the file, nothing replaced";
    }
    EXPECT_EQ(vrnotest::ReadFile(tpx), QByteArray("an older export"));
    // An archive cancelled while its drawings are zipped keeps the older archive too.
    const QString zipPath = Outside() + QStringLiteral("/Tower.tpxzip");
    ASSERT_TRUE(vrnotest::WriteFile(zipPath, "an older archive"));
    CSbvDwgTagArray dwgs;
    for (const char* id : {"7.20", "7.21"}) {
        dwgs.push_back(std::make_unique<CSbvDwgTag>());
        ASSERT_TRUE(m_mgr->LoadDwgTag(QLatin1String(id), *dwgs.back()));
    }
    // Nine stream parts and two drawings, so the cancel comes at the last drawing, when most of
    // the archive is ready.
    RTestProgress cancelZip(11);
    QString error;
    EXPECT_EQ(CreateExportZip(QStringLiteral("7"), &dwgs, zipPath, &cancelZip, error), 0);
    EXPECT_EQ(error, QStringLiteral("Export canceled"));
    EXPECT_EQ(vrnotest::ReadFile(zipPath), QByteArray("an older archive"));
    // Removed so that the last listing can expect the export alone.
    ASSERT_TRUE(QFile::remove(zipPath));
    // Written, the new export takes the older one's place.
    const RExportResult written = WriteExportFile(QStringLiteral("7"), nullptr, tpx, nullptr);
    EXPECT_EQ(written.end, RExportResult::Written) << qPrintable(written.error);
    EXPECT_TRUE(vrnotest::ReadFile(tpx).startsWith("Project {"));
    // Folder.tpx does not appear, being a folder. A temporary file left by the successful export
    // would.
    EXPECT_EQ(QDir(Outside()).entryList(QDir::Files | QDir::Hidden), QStringList({"Tower.tpx"}));
}

// Each text breaks one rule of the format, some only after a valid heading has been read. The
// import has to fail with exactly one message and leave no rows, so whatever was taken in before
// the fault must not remain stored.
TEST_P(XferTest, DamagedFilesAreReportedAndLeaveNoProject)
{
    QByteArray deep = "Project{ Desc(\"Deep\") }\nItemTree{ ";
    // Each round leaves one INodeLink open, giving 300 levels. The second loop closes them and the
    // last brace closes the tree, so the text is well formed and only its depth is at fault.
    for (int i = 0; i < 300; ++i)
        deep += "INodeLink{ ItemNode{ NodeID(\"3." + QByteArray::number(i + 1) + "\") } ";
    for (int i = 0; i < 300; ++i)
        deep += "} ";
    deep += "}\n";
    // A null message means the wording is not checked, only that one message came.
    const struct {
        const char* what;
        QByteArray text;
        const char* message;
    } cases[] = {
        {"item tree first", "ItemTree{ }\nProject{ }\n", "Invalid file, doesn't start with \"Project\""},
        {"empty", "", "Invalid file, doesn't start with \"Project\""},
        {"no item tree", "Project{ Desc(\"P\") }\nDocument{ }\n", "Invalid file, \"ItemTree\" information missing"},
        {"unknown object", "Project{ Desc(\"P\") }\nItemTree{ }\nBogus{ }\n", "Invalid file, Unexpected information"},
        {"child before its node", "Project{ Desc(\"P\") }\nItemTree{ INodeLink{ INodeLink{ } } }\n",
         "Invalid file, Unexpected information"},
        {"nested too deeply", deep, "Invalid file, the item tree is nested too deeply"},
        {"broken stream", "Project{ Desc(\"P\") }\nItemTree{ }\nPref{ Key(\"a\" }\n", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RMsgBoxRecorder box;
        QString projId;
        EXPECT_FALSE(ImportText(c.text, QString(), projId));
        // The caller must not be handed the ID of a project that does not exist.
        EXPECT_TRUE(projId.isEmpty());
        ASSERT_EQ(box.Texts().size(), 1) << qPrintable(box.Texts().join('|'));
        if (c.message) {
            EXPECT_EQ(box.Texts().first(), QString::fromLatin1(c.message));
        }
        // Both tables are counted, since items could stay behind even if the project's row were
        // gone.
        EXPECT_EQ(CountRows(CSbvProjDBMgr::Projects, QString()), 0);
        EXPECT_EQ(CountRows(CSbvProjDBMgr::ItemNode, QString()), 0);
    }
}

TEST_P(XferTest, OlderHeadingsAndPartsWithoutAReaderStillImport)
{
    std::int64_t christmas = 0;
    QString error;
    // The expected time comes from the same parser, so the case checks that a heading accepts this
    // form, not how the date is read.
    ASSERT_TRUE(ParseDateTimeText(QStringLiteral("12/25/40 10:30"), christmas, error));
    // The three forms a heading may use for the bid date: a bare number, a number in quotes and a
    // date as text.
    struct Case {
        QByteArray bidDt;
        std::int64_t time;
    } const cases[] = {
        {"BidDt(1700000000)", 1700000000},
        {"BidDt(\"2524608000\")", 2524608000LL},
        {"BidDt(\"12/25/40 10:30\")", christmas},
    };
    for (const Case& c : cases) {
        RMsgBoxRecorder box;
        QString projId;
        ASSERT_TRUE(ImportText("Project{ Desc(\"Old\") " + c.bidDt + " }\nItemTree{ }\n", QString(), projId));
        CSbvProj proj;
        ASSERT_TRUE(m_mgr->GetProj(projId, proj));
        // The second value is beyond the 32-bit range and has to arrive uncut here as well.
        EXPECT_EQ(proj.BidDate, c.time) << c.bidDt.constData();
    }
    // Files of earlier versions may carry a drawing's password in the clear: it is not taken.
    {
        RMsgBoxRecorder box;
        QString projId;
        ASSERT_TRUE(ImportText("Project{ Desc(\"Pw\") }\nItemTree{ }\nPref{ Key(\"Dwg4/Password\") Data(\"pw\") }\n"
                               "Pref{ Key(\"Dwg4/Snap\") Data(\"1\") }\n",
                               QString(), projId));
        QString value;
        EXPECT_FALSE(m_mgr->GetProjPref(projId, QStringLiteral("Dwg4/Password"), value, false));
        // The neighbouring preference is kept, so the password is missing because of its key and
        // not because preferences were skipped as a whole.
        EXPECT_TRUE(m_mgr->GetProjPref(projId, QStringLiteral("Dwg4/Snap"), value, false));
    }
    // Without the model's readers, its objects are passed over and named.
    SetProjXferHooks({});
    CSbvProjImpExp importer;
    CRStrmStrIn in("Project{ Desc(\"Parts\") }\nItemTree{ ItemExt{ ID(\"E\") } }\nBrkdnCat{ ID(\"C1\") }\n"
                   "BrkdnDflt{ Cat(\"C1\") }\n");
    RMsgBoxRecorder box;
    QString projId, guid;
    // Skipped parts are not a failure: the project is made from what could be read.
    ASSERT_TRUE(importer.Import(in, QString(), projId, guid, 0));
    // One note for each skipped object, in the order of the stream, whether it stood inside the
    // item tree or after it.
    const QStringList skipped{QStringLiteral("\"ItemExt\" information skipped"),
                              QStringLiteral("\"BrkdnCat\" information skipped"),
                              QStringLiteral("\"BrkdnDflt\" information skipped")};
    EXPECT_EQ(importer.GetWarnings(), skipped);
    // The same notes reach the user in a single message, not one box for each.
    EXPECT_EQ(box.Texts(), QStringList{QStringLiteral("Project \"Parts\" imported, with these notes:\n") +
                                       skipped.join(QLatin1Char('\n'))});
}
