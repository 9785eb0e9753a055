// Drawing files of a ".tpxzip" package: each drawing's entry lands inside the project folder
// (never outside, whatever its relative path says), a file already there is overwritten, kept,
// dropped with its drawing or cancels the import as the user answers, and a drawing whose file
// the package lacks is dropped without shifting the others.
#include "stores/xfer/tests/cases/XferEnv.h"

#include "stores/xfer/DwgXfer.h"
#include "foundation/MsgBox.h"
#include "foundation/PathFns.h"
#include "foundation/PswdPrompt.h"
#include "platform/testing/TestEnv.h"
#include "platform/zip/Zip.h"
#include "model/projects/SbvDwgTag.h"
#include "model/projects/SbvProj.h"
#include "stores/xfer/SbvProjXfer.h"

#include <QDir>
#include <QFileInfo>

namespace {

// One answer of the file-exists question: the choice, "handle all", and another path.
struct RXstAnswer {
    int choice;
    bool applyToAll = false;
    QString path;
};

// Answers the file-exists question from the list, in order, recording what it was asked;
// past the end the question is closed without OK. The process-wide answer starts afresh.
class RXstRecorder {
public:
    explicit RXstRecorder(std::vector<RXstAnswer> answers = {}) { Answer(std::move(answers)); }
    ~RXstRecorder()
    {
        SetDocImpXstAsk(nullptr);
        DocImpXstState() = RDocImpXstState();
    }
    void Answer(std::vector<RXstAnswer> answers)
    {
        DocImpXstState() = RDocImpXstState();
        m_answers = std::move(answers);
        asked.clear();
        SetDocImpXstAsk([this](const QString& desc, QString& path) {
            asked << desc + QLatin1Char('|') + path;
            if (asked.size() > int(m_answers.size()))
                return false;
            const RXstAnswer& a = m_answers[size_t(asked.size() - 1)];
            DocImpXstState().lastChoice = a.choice;
            DocImpXstState().applyToAll = a.applyToAll;
            if (!a.path.isEmpty())
                path = a.path;
            return true;
        });
    }

    QStringList asked;

private:
    std::vector<RXstAnswer> m_answers;
};

bool Import(const QString& package, const QString& into, QString& projId)
{
    CSbvProjImpExp importer;
    QString guid;
    return ImportExportZip(importer, package, into, projId, guid, 0);
}

// The project exported as a package with every drawing that has a file; empty on failure.
QString ExportPackage(const QString& projId, const QString& folder)
{
    const QString path = folder + QStringLiteral("/Tower.tpxzip");
    QString error;
    EXPECT_EQ(CreateExportZip(projId, nullptr, path, nullptr, error), 1) << qPrintable(error);
    return QFileInfo::exists(path) ? path : QString();
}

QString FileOf(CSbvProjDBMgr& db, const QString& dwgId)
{
    CSbvDwgTag dwg;
    return db.LoadDwgTag(dwgId, dwg) ? dwg.DocFile : QStringLiteral("(none)");
}

// A package written by hand: the stream first, then the entries.
void WritePackage(const QString& path, const QByteArray& stream, const std::vector<std::pair<QString, QByteArray>>& entries)
{
    RZipWriter zip;
    QString error;
    ASSERT_TRUE(zip.Create(path, &error)) << qPrintable(error);
    ASSERT_TRUE(zip.AddBytes(QStringLiteral("p.tpx"), stream, {}, &error));
    for (const auto& [name, bytes] : entries)
        ASSERT_TRUE(zip.AddBytes(name, bytes, {}, &error)) << qPrintable(error);
    ASSERT_TRUE(zip.Close(&error)) << qPrintable(error);
}

}  // namespace

TEST_P(XferTest, PackageFilesAlreadyThereAreOverwrittenKeptOrDroppedAsTheUserAnswers)
{
    BuildSample();
    const QString package = ExportPackage(QStringLiteral("7"), Outside());
    ASSERT_FALSE(package.isEmpty());
    // The same computer: the project folder is there with files edited since.
    for (const char* f : {"A101.pdf", "Arch/A102.tif", "S1.pdf"})
        ASSERT_TRUE(vrnotest::WriteFile(m_sampleFolder + QLatin1Char('/') + QLatin1String(f), "edited here"));
    SwitchDatabase(22);
    // The user picks the project's old folder for the import, and says yes to its files.
    m_pickFolder = m_sampleFolder;
    RXstRecorder xst({{XstOverwrite}, {XstUseExisting}, {XstDeleteDwg}});
    RMsgBoxRecorder box;
    // Yes to the folder, then to another version and the folder for each import after.
    for (int i = 0; i < 5; ++i)
        box.QueueAnswer(IDYES);
    QString projId;
    ASSERT_TRUE(Import(package, Outside() + QStringLiteral("/unused"), projId)) << qPrintable(box.Texts().join('|'));
    EXPECT_EQ(xst.asked, (QStringList{QStringLiteral("Sheet 7.20|") + m_sampleFolder + QStringLiteral("/A101.pdf"),
                                    QStringLiteral("Sheet 7.21|") + m_sampleFolder + QStringLiteral("/Arch/A102.tif"),
                                    QStringLiteral("Sheet 7.22|") + m_sampleFolder + QStringLiteral("/S1.pdf")}));
    EXPECT_EQ(vrnotest::ReadFile(m_sampleFolder + QStringLiteral("/A101.pdf")), QByteArray("drawing 7.20"));
    EXPECT_EQ(vrnotest::ReadFile(m_sampleFolder + QStringLiteral("/Arch/A102.tif")), QByteArray("edited here"));
    EXPECT_EQ(vrnotest::ReadFile(m_sampleFolder + QStringLiteral("/S1.pdf")), QByteArray("edited here"));
    EXPECT_EQ(MakeCanonicalPath(FileOf(*m_mgr, QStringLiteral("22.20"))), MakeCanonicalPath(m_sampleFolder + QStringLiteral("/A101.pdf")));
    EXPECT_EQ(MakeCanonicalPath(FileOf(*m_mgr, QStringLiteral("22.21"))),
              MakeCanonicalPath(m_sampleFolder + QStringLiteral("/Arch/A102.tif")));
    EXPECT_EQ(FileOf(*m_mgr, QStringLiteral("22.22")), QLatin1String("(none)"));

    // "Handle all drawings this way" answers the rest of that import, and only that one.
    xst.Answer({{XstOverwrite, true}, {XstUseExisting, true}});
    ASSERT_TRUE(Import(package, Outside() + QStringLiteral("/unused"), projId));
    EXPECT_EQ(xst.asked.size(), 1);
    EXPECT_EQ(vrnotest::ReadFile(m_sampleFolder + QStringLiteral("/Arch/A102.tif")), QByteArray("drawing 7.21"));
    EXPECT_EQ(vrnotest::ReadFile(m_sampleFolder + QStringLiteral("/S1.pdf")), QByteArray("drawing 7.22"));
    ASSERT_TRUE(Import(package, Outside() + QStringLiteral("/unused"), projId));
    EXPECT_EQ(xst.asked.size(), 2) << "a new import asks again";
    EXPECT_EQ(DocImpXstState().lastChoice, int(XstUseExisting));
}

TEST_P(XferTest, PackageFilesTakeAnotherNameCancelTheImportOrGoBesideWithNobodyToAsk)
{
    BuildSample();
    const QString package = ExportPackage(QStringLiteral("7"), Outside());
    ASSERT_FALSE(package.isEmpty());
    SwitchDatabase(22);
    m_pickFolder = m_sampleFolder;
    // "Another name" with "handle all" still asks for every clash.
    const QString other = m_sampleFolder + QStringLiteral("/renamed.pdf");
    RXstRecorder xst({{XstOtherName, true, other}, {XstOtherName, true, m_sampleFolder + QStringLiteral("/Arch/r2.tif")},
                      {XstUseExisting}});
    RMsgBoxRecorder box;
    box.QueueAnswer(IDYES);
    QString projId;
    ASSERT_TRUE(Import(package, Outside() + QStringLiteral("/unused"), projId)) << qPrintable(box.Texts().join('|'));
    EXPECT_EQ(xst.asked.size(), 3);
    EXPECT_EQ(vrnotest::ReadFile(other), QByteArray("drawing 7.20"));
    EXPECT_EQ(vrnotest::ReadFile(m_sampleFolder + QStringLiteral("/A101.pdf")), QByteArray("drawing 7.20"));
    EXPECT_EQ(MakeCanonicalPath(FileOf(*m_mgr, projId + QStringLiteral(".20"))), MakeCanonicalPath(other));

    // Cancelling the import (or closing the question) stops it and keeps nothing of it.
    const int projects = CountRows(CSbvProjDBMgr::Projects, QString());
    for (const std::vector<RXstAnswer>& answers : {std::vector<RXstAnswer>{{XstCancel}}, std::vector<RXstAnswer>{}}) {
        xst.Answer(answers);
        RMsgBoxRecorder cancel;
        cancel.QueueAnswer(IDYES);
        cancel.QueueAnswer(IDYES);
        QString cancelled;
        EXPECT_FALSE(Import(package, Outside() + QStringLiteral("/unused"), cancelled));
        EXPECT_EQ(xst.asked.size(), 1);
        EXPECT_EQ(cancel.Texts().last(), QStringLiteral("Import canceled")) << qPrintable(cancel.Texts().join('|'));
        EXPECT_EQ(CountRows(CSbvProjDBMgr::Projects, QString()), projects);
    }

    // Without anyone to ask, the package's file goes beside the one there under a new name.
    SetDocImpXstAsk(nullptr);
    DocImpXstState() = RDocImpXstState();
    ASSERT_TRUE(vrnotest::WriteFile(m_sampleFolder + QStringLiteral("/S1.pdf"), "mine"));
    box.QueueAnswer(IDYES);
    box.QueueAnswer(IDYES);
    ASSERT_TRUE(Import(package, Outside() + QStringLiteral("/unused"), projId));
    const QString placed = FileOf(*m_mgr, projId + QStringLiteral(".22"));
    EXPECT_NE(MakeCanonicalPath(placed), MakeCanonicalPath(m_sampleFolder + QStringLiteral("/S1.pdf")));
    EXPECT_TRUE(PathStartsWith(m_sampleFolder, placed)) << qPrintable(placed);
    EXPECT_EQ(vrnotest::ReadFile(placed), QByteArray("drawing 7.22"));
    EXPECT_EQ(vrnotest::ReadFile(m_sampleFolder + QStringLiteral("/S1.pdf")), QByteArray("mine"));
}

TEST_P(XferTest, AProtectedPackageAsksForItsPasswordUntilItsStreamOpens)
{
    BuildSample();
    const QString plain = ExportPackage(QStringLiteral("7"), Outside());
    ASSERT_FALSE(plain.isEmpty());
    // The same package with every entry behind one password.
    const QString locked = Outside() + QStringLiteral("/Locked.tpxzip");
    {
        RZipReader in;
        ASSERT_TRUE(in.Open(plain, nullptr));
        RZipWriter out;
        ASSERT_TRUE(out.Create(locked, nullptr));
        for (int i = 0; i < in.GetCount(); ++i) {
            QByteArray bytes;
            ASSERT_EQ(in.Read(i, {}, bytes, nullptr), RZipRead::Ok);
            ASSERT_TRUE(out.AddBytes(in.GetEntry(i).name, bytes, QStringLiteral("harbour"), nullptr));
        }
        ASSERT_TRUE(out.Close(nullptr));
    }
    SwitchDatabase(22);
    SetDocImpXstAsk(nullptr);
    DocImpXstState() = RDocImpXstState();
    struct Case {
        const char* name;
        std::vector<QString> answers;
        int prompts;
        bool imported;
    };
    // Cancelled or left empty, the import ends quietly; a wrong password asks again.
    const Case cases[] = {
        {"cancelled", {}, 1, false},
        {"empty", {QString()}, 1, false},
        {"wrong, then right", {QStringLiteral("tower"), QStringLiteral("harbour")}, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RPswdPromptRecorder prompt;
        for (const QString& answer : c.answers)
            prompt.QueueAnswer(answer);
        RMsgBoxRecorder box;
        QString projId;
        EXPECT_EQ(Import(locked, Outside() + QStringLiteral("/unused"), projId), c.imported);
        EXPECT_EQ(prompt.Count(), c.prompts);
        if (!c.imported) {
            EXPECT_TRUE(box.Texts().isEmpty()) << qPrintable(box.Texts().join('|'));
            continue;
        }
        // The password opens the drawings' entries too.
        EXPECT_EQ(vrnotest::ReadFile(FileOf(*m_mgr, projId + QStringLiteral(".20"))), QByteArray("drawing 7.20"));
    }
}

TEST_P(XferTest, APackageDrawingsRelativePathNeverTakesItsFileOutsideTheProjectFolder)
{
    // The drawing's own reader places the files, with the relative paths of the stream.
    RProjXferHooks hooks = GetProjXferHooks();
    SetDwgXferHooks(hooks);
    SetProjXferHooks(hooks);
    RXstRecorder xst;
    const QString into = Outside() + QStringLiteral("/Job");
    const QString outsideFolder = Outside() + QStringLiteral("/other");
    QDir().mkpath(outsideFolder);
    QDir().mkpath(into);
    ASSERT_TRUE(QFile::link(outsideFolder, into + QStringLiteral("/linked")));
    const struct {
        const char* file;
        const char* rel;
        const char* lands;  // relative to the project folder; empty: dropped
    } cases[] = {
        {"a.pdf", "../other/a.pdf", "a.pdf"},
        {"b.pdf", "./sub/../../other/b.pdf", "b.pdf"},
        {"c.pdf", "/etc/c.pdf", "c.pdf"},
        {"d.pdf", "./linked/d.pdf", "d.pdf"},
        {"e.pdf", "./Arch/e.pdf", "Arch/e.pdf"},
        {"f.pdf", "./Arch/f.tif", "Arch/f.pdf"},
        {"g.pdf", "./G.PDF", "G.PDF"},
        {"missing.pdf", "./missing.pdf", ""},
        {"h.pdf", "", "h.pdf"},
    };
    QByteArray stream = "Project{ Desc(\"Job\") }\nItemTree{ }\n";
    std::vector<std::pair<QString, QByteArray>> entries;
    int n = 0;
    for (const auto& c : cases) {
        stream += "Document{ Type(\"PDF\") ID(\"3." + QByteArray::number(++n) + "\") Desc(\"" + c.file + "\") File(\"C:\\\\old\\\\" +
                  c.file + "\") RelPath(\"" + c.rel + "\") }\n";
        if (*c.lands)
            entries.emplace_back(QStringLiteral("dir/") + QLatin1String(c.file), QByteArray("content ") + c.file);
    }
    const QString package = Outside() + QStringLiteral("/crafted.tpxzip");
    WritePackage(package, stream, entries);
    m_pickFolder = into;
    RMsgBoxRecorder box;
    box.QueueAnswer(IDYES);
    QString projId;
    ASSERT_TRUE(Import(package, into, projId)) << qPrintable(box.Texts().join('|'));
    EXPECT_TRUE(QDir(outsideFolder).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(QFile::exists(Outside() + QStringLiteral("/c.pdf")));
    n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QString file = FileOf(*m_mgr, projId + QLatin1Char('.') + QString::number(++n));
        if (!*c.lands) {
            EXPECT_EQ(file, QLatin1String("(none)"));
            continue;
        }
        EXPECT_EQ(MakeCanonicalPath(file), MakeCanonicalPath(into + QLatin1Char('/') + QLatin1String(c.lands)))
            << qPrintable(file);
        EXPECT_EQ(vrnotest::ReadFile(file), QByteArray("content ") + c.file);
    }
}

TEST_P(XferTest, TwoDrawingFilesOfOneNameBothTravelInAPackage)
{
    BuildSample();
    const QString second = m_sampleFolder + QStringLiteral("/Arch/A101.pdf");
    ASSERT_TRUE(vrnotest::WriteFile(second, "drawing 7.23"));
    CSbvDwgTag dwg;
    dwg.DocID = QStringLiteral("7.23");
    dwg.ProjID = QStringLiteral("7");
    dwg.Desc = QStringLiteral("Sheet 7.23");
    dwg.DocFile = second;
    dwg.DocType = QStringLiteral("PDF");
    QString error;
    ASSERT_EQ(m_mgr->AddDwgTag(dwg, nullptr, &error), 1) << qPrintable(error);

    const QString package = ExportPackage(QStringLiteral("7"), Outside());
    ASSERT_FALSE(package.isEmpty());
    RZipReader zip;
    ASSERT_TRUE(zip.Open(package, &error)) << qPrintable(error);
    EXPECT_EQ(zip.GetCount(), 5) << "the stream and four drawing files";

    SwitchDatabase(22);
    m_pickFolder = Outside() + QStringLiteral("/Moved");
    RXstRecorder xst;
    RMsgBoxRecorder box;
    for (int i = 0; i < 3; ++i)
        box.QueueAnswer(IDYES);
    QString projId;
    ASSERT_TRUE(Import(package, m_pickFolder, projId)) << qPrintable(box.Texts().join('|'));
    EXPECT_TRUE(xst.asked.isEmpty());
    for (const char* id : {"20", "23"}) {
        const QString file = FileOf(*m_mgr, projId + QLatin1Char('.') + QLatin1String(id));
        EXPECT_TRUE(PathStartsWith(m_pickFolder, file)) << qPrintable(file);
        EXPECT_EQ(vrnotest::ReadFile(file), QByteArray("drawing 7.") + id) << qPrintable(file);
    }
}
