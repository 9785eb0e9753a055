// Names that look like format directives ("%s", "%n", "%d") go through every message of the
// manager that names a record, as text: the message holds the name as it stands. Names that
// cannot be stored whole (a NUL in them, too long for their column) are refused.
#include "stores/tests/cases/ProjDbEnv.h"

#include "foundation/Scale.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/records/BrkdnCat.h"
#include "model/online/SbvIssue.h"
#include "model/projects/SbvDwgTag.h"
#include "model/projects/SbvProj.h"

#include <QDir>

#include <memory>

namespace {

// Each entry would change if read as a format. In printf terms "% s" in the first is a directive,
// the second asks for arguments that do not exist, the third ends in a lone percent sign, and "%%"
// in the last would shrink to one. The last also carries "%1" and "%2", the place markers of
// QString::arg.
const char* const kNames[] = {"Roof 10% slope", "%s%s%s%s%n%n", "%d%ld%%d %x%p%", "50%% %1 %2"};

// The drawing is fixed at 5.1, so a test adds that Documents row before it stores the result. The
// three points give the measurement a real outline; only the ID and the description matter to the
// messages.
std::unique_ptr<CSbvDoxTko> MakeTko(const QString& id, const QString& desc)
{
    auto tko = std::make_unique<CSbvDoxTko>(nullptr);
    tko->SetID(id);
    tko->SetDwgID(QStringLiteral("5.1"));
    tko->SetDesc(desc);
    for (const POINT& p : {POINT{0, 0}, POINT{40, 0}, POINT{40, 30}})
        tko->AddPt(p.x, p.y, false);
    return tko;
}

// Tied to drawing 5.1 like MakeTko. The caller's desc is what the scale messages quote, while the
// ID decides which row is meant.
CRScaleDet MakeDet(const QString& id, const QString& desc)
{
    CRScaleDet det;
    det.SetDwgID(QStringLiteral("5.1"));
    det.ID = id;
    det.Desc = desc;
    det.Rect = {10, 20, 300, 400};
    return det;
}

// Joins the pieces by concatenation on purpose: building the expected text with arg() or a printf
// format could alter the very names under test. For example "Doxel ", a%s and " already deleted"
// give Doxel "a%s" already deleted.
QString Quoted(const char* before, const QString& name, const char* after)
{
    return QString::fromUtf8(before) + QLatin1Char('"') + name + QLatin1Char('"') + QString::fromUtf8(after);
}

}  // namespace

// Each refusal is provoked on purpose, by a repeated add, a delete of an ID no row has, or a
// missing project, and its whole text is compared. Rows of earlier names stay in the tables while
// later names run, so the IDs have to differ from round to round.
TEST_P(ProjDbTest, NamesLikeFormatDirectivesStayTextInEveryMessage)
{
    AddProject(QStringLiteral("5"));
    ASSERT_EQ(AddRow(CSbvProjDBMgr::Documents, {{"DocID", QStringLiteral("5.1")}, {"ProjID", QStringLiteral("5")}}), 0);
    int n = 0;
    for (const char* raw : kNames) {
        const QString name = QString::fromUtf8(raw);
        SCOPED_TRACE(raw);
        // The counter rises before use, so the four names get 5.901 to 5.904.
        const QString id = QStringLiteral("5.") + QString::number(900 + ++n);
        QString error;

        std::unique_ptr<CSbvDoxTko> tko = MakeTko(id, name);
        ASSERT_EQ(m_mgr->AddDox(*tko, error), 1) << qPrintable(error);
        // A fresh object with the same ID is refused, and this message quotes the ID rather than
        // the description.
        EXPECT_EQ(m_mgr->AddDox(*MakeTko(id, name), error), 0);
        EXPECT_EQ(error, Quoted("A doxel with ID ", id, " already exists"));
        // The first argument picks the row and the second is only the name to show. An ID such as
        // "5.1Roof 10% slope" matches nothing, so the delete reports the row as gone.
        EXPECT_EQ(m_mgr->DeleteDox(QStringLiteral("5.1") + name, name, error), 0);
        EXPECT_EQ(error, Quoted("Doxel ", name, " already deleted"));
        // Since the duplicate message shows the ID, the name has to be part of the ID here to
        // reach that message.
        std::unique_ptr<CSbvDox> other = MakeTko(QStringLiteral("5.") + name, name);
        EXPECT_EQ(m_mgr->AddDox(*other, error), 1) << qPrintable(error);
        EXPECT_EQ(m_mgr->AddDox(*other, error), 0);
        EXPECT_EQ(error, Quoted("A doxel with ID ", QStringLiteral("5.") + name, " already exists"));

        CSbvBrkdnDflt dflt(QStringLiteral("4"), name, QStringLiteral("5"));
        ASSERT_EQ(m_mgr->AddProjDflt(dflt, &error), 1) << qPrintable(error);
        EXPECT_EQ(m_mgr->AddProjDflt(dflt, &error), 0);
        EXPECT_EQ(error, Quoted("Breakdown default ", name, " already exists"));
        CSbvBrkdnDflt gone(QStringLiteral("4"), name, QStringLiteral("5"));
        // Same value as the stored default but an ID that no row has: the delete goes by the ID,
        // so the stored default does not count as a match.
        gone.DfltID = QStringLiteral("999");
        EXPECT_EQ(m_mgr->DeleteProjDflt(gone, error), 0);
        EXPECT_EQ(error, Quoted("Breakdown default ", name, " already deleted"));
        // The third argument is the project, so here the name stands in for a project ID that does
        // not exist, and the message quotes it as such.
        CSbvBrkdnDflt orphan(QStringLiteral("4"), name, name);
        EXPECT_EQ(m_mgr->AddProjDflt(orphan, &error), 0);
        EXPECT_EQ(error, Quoted("Project ", name, " not found"));

        const CRScaleDet det = MakeDet(id, name);
        ASSERT_EQ(m_mgr->AddDetailScale(det, error), 1) << qPrintable(error);
        EXPECT_EQ(m_mgr->AddDetailScale(det, error), 0);
        EXPECT_EQ(error, Quoted("Detail scale ", name, " already exists"));
        // Appending a zero turns 5.901 into 5.9010, an ID without a row. The message still shows
        // the description, not the ID.
        EXPECT_EQ(m_mgr->DeleteDetailScale(MakeDet(id + QStringLiteral("0"), name), error), 0);
        EXPECT_EQ(error, Quoted("Detail scale ", name, " already deleted"));

        // Drawings and projects are reported by ID when they are missing, so the name is passed as
        // the ID itself.
        EXPECT_EQ(m_mgr->DeleteDwg(name, error, true), 0);
        EXPECT_EQ(error, Quoted("Drawing ", name, " already deleted"));
        EXPECT_EQ(m_mgr->DeleteProj(name, error), 0);
        EXPECT_EQ(error, Quoted("Project ", name, " already deleted"));

        CSbvProj proj;
        proj.ProjID = QStringLiteral("5");
        proj.Desc = name;
        proj.Folder = m_folder + QStringLiteral("/") + name;
        // The folder exists before the call, which leaves the taken ID 5 as the reason for the
        // refusal.
        QDir().mkpath(proj.Folder);
        EXPECT_EQ(m_mgr->AddProj(proj, &error), 0);
        EXPECT_EQ(error, Quoted("A project with ID ", QStringLiteral("5"), " already exists"));
        proj.ProjID = QStringLiteral("6");
        // One repeat more than fits into 500 gives a path part above 500 characters for any name
        // length: 14 characters give 500 / 14 + 1 = 36 repeats, or 504. ID 6 is free, so the
        // folder length is what gets refused.
        proj.Folder = m_folder + QLatin1Char('/') + name.repeated(500 / name.size() + 1);
        EXPECT_EQ(m_mgr->AddProj(proj, &error), 0);
        EXPECT_EQ(error, Quoted("Project folder ", proj.Folder, " is too long"));
    }
}

// The rows must exist before deletes are blocked; otherwise the calls would answer "already
// deleted" and the path with the engine's code would not be reached.
TEST_P(ProjDbTest, AFailedDeleteNamesTheRecordAndTheCodeWithoutReadingTheNameAsAFormat)
{
    AddProject(QStringLiteral("5"));
    ASSERT_EQ(AddRow(CSbvProjDBMgr::Documents, {{"DocID", QStringLiteral("5.1")}, {"ProjID", QStringLiteral("5")}}), 0);
    const QString name = QStringLiteral("Roof 10% slope %s%n%d");
    QString error;
    std::unique_ptr<CSbvDoxTko> tko = MakeTko(QStringLiteral("5.900"), name);
    ASSERT_EQ(m_mgr->AddDox(*tko, error), 1) << qPrintable(error);
    CSbvBrkdnDflt dflt(QStringLiteral("4"), name, QStringLiteral("5"));
    ASSERT_EQ(m_mgr->AddProjDflt(dflt, &error), 1) << qPrintable(error);
    const CRScaleDet det = MakeDet(QStringLiteral("5.901"), name);
    ASSERT_EQ(m_mgr->AddDetailScale(det, error), 1) << qPrintable(error);
    // A drawing without measurements: only its own row's delete is refused.
    ASSERT_EQ(AddRow(CSbvProjDBMgr::Documents, {{"DocID", QStringLiteral("5.2")}, {"ProjID", QStringLiteral("5")}}),
              DataOk);
    for (const char* table : {"Doxels", "WBProjDflt", "DocScales", "Documents"})
        RefuseDeletes(table);

    // prefix is the expected text up to and including the opening bracket. What follows depends on
    // the database engine, so it is checked by shape instead of by value.
    struct Case {
        const char* what;
        std::function<int(QString&)> remove;
        QString prefix;
    };
    const Case cases[] = {
        {"doxel", [&](QString& e) { return m_mgr->DeleteDox(tko->GetOwnID(), name, e); },
         Quoted("Unable to delete doxel ", name, " (")},
        {"breakdown default", [&](QString& e) { return m_mgr->DeleteProjDflt(dflt, e); },
         Quoted("Unable to delete breakdown default ", name, " (")},
        {"detail scale", [&](QString& e) { return m_mgr->DeleteDetailScale(det, e); },
         Quoted("Unable to delete detail scale ", name, " (")},
        {"drawing", [&](QString& e) { return m_mgr->DeleteDwg(QStringLiteral("5.2"), e, true); },
         Quoted("Unable to delete drawing ", QStringLiteral("5.2"), " (")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied so that text left by the previous case cannot satisfy the checks.
        error.clear();
        EXPECT_EQ(c.remove(error), 0);
        // Must stop here on a mismatch, because the code below is cut out by the length of the
        // prefix.
        ASSERT_TRUE(error.startsWith(c.prefix)) << qPrintable(error);
        // The rest is the engine's code.
        const QString code = error.mid(c.prefix.size()).chopped(1);
        bool number = false;
        // toInt also returns 0 when the text is not a number, so the flag is checked as well. With
        // "(19)" at the end, mid() and chopped(1) leave "19".
        EXPECT_NE(code.toInt(&number), 0);
        EXPECT_TRUE(number) << qPrintable(error);
        EXPECT_TRUE(error.endsWith(QLatin1Char(')')));
    }
    // The refused delete must leave the measurement in its table.
    EXPECT_TRUE(m_mgr->SeekDox(tko->GetOwnID(), 0));
}

TEST_P(ProjDbTest, NamesWithANulOrBeyondTheirColumnAreRefusedAndNothingIsStored)
{
    AddProject(QStringLiteral("5"));
    ASSERT_EQ(AddRow(CSbvProjDBMgr::Documents, {{"DocID", QStringLiteral("5.1")}, {"ProjID", QStringLiteral("5")}}), 0);
    // QString keeps a NUL as an ordinary character, so this name is nine characters long, whereas
    // code that reads it as a C string would stop after "Roof". The message shows the NUL as a
    // backslash and a zero.
    const QString withNul = QStringLiteral("Roof") + QChar(0) + QStringLiteral(".pdf");
    const QString shownNul = QStringLiteral("The name \"Roof\\0.pdf\" contains a NUL character");
    const QString huge(10000, QLatin1Char('n'));
    // The message quotes just the first 40 characters of the name. The limit is read from the
    // column itself, so the expected text follows the table definition.
    auto tooLong = [&](RProjCol column) {
        return QStringLiteral("The name \"%1...\" is too long: the project database keeps at most %2 characters")
            .arg(huge.left(40), QString::number(m_mgr->GetColumn(column)->GetLength()));
    };

    // column supplies the length limit for the message and the boundary check; table is the one
    // whose rows are counted around each attempt.
    struct Case {
        const char* what;
        std::function<int(const QString& name, QString& error)> store;
        RProjCol column;
        CSbvProjDBMgr::Table table;
    };
    // Shared by the lambdas so that each stored object gets a new ID and no refusal can come from
    // a duplicate. With three calls per case, doxels use 5.801 to 5.803, scales 5.804 to 5.806 and
    // projects 67 to 69; labels do not take a number.
    int n = 0;
    const Case cases[] = {
        {"doxel",
         [&](const QString& name, QString& e) {
             return m_mgr->AddDox(*MakeTko(QStringLiteral("5.") + QString::number(800 + ++n), name), e);
         },
         Doxels_DoxDesc, CSbvProjDBMgr::Doxels},
        {"detail scale",
         [&](const QString& name, QString& e) {
             return m_mgr->AddDetailScale(MakeDet(QStringLiteral("5.") + QString::number(800 + ++n), name), e);
         },
         DocScales_DetDesc, CSbvProjDBMgr::DocScales},
        {"label",
         [&](const QString& name, QString& e) {
             CSbvLabel label;
             label.ContID = QStringLiteral("5");
             label.Name = name;
             return m_mgr->AddLabel(label, &e);
         },
         Label_Name, CSbvProjDBMgr::Label},
        {"project",
         [&](const QString& name, QString& e) {
             CSbvProj proj;
             proj.ProjID = QString::number(60 + ++n);
             proj.Desc = name;
             proj.Folder = m_folder + QStringLiteral("/q") + proj.ProjID;
             QDir().mkpath(proj.Folder);
             return m_mgr->AddProj(proj, &e);
         },
         Projects_ProjDesc, CSbvProjDBMgr::Projects},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Counted before the attempts: both refusals must leave this number as it is, and the
        // accepted name must raise it by exactly one.
        const auto rows = m_mgr->GetTable(c.table)->RecordCount();
        QString error;
        EXPECT_EQ(c.store(withNul, error), 0);
        EXPECT_EQ(error, shownNul);
        EXPECT_EQ(c.store(huge, error), 0);
        EXPECT_EQ(error, tooLong(c.column));
        EXPECT_EQ(m_mgr->GetTable(c.table)->RecordCount(), rows);
        // A name that fits is stored whole.
        error.clear();
        // Exactly the column's length is the largest name accepted, so the limit is inclusive.
        EXPECT_EQ(c.store(huge.left(m_mgr->GetColumn(c.column)->GetLength()), error), 1) << qPrintable(error);
        EXPECT_EQ(m_mgr->GetTable(c.table)->RecordCount(), rows + 1);
    }

    // A stored measurement keeps its row when a rewrite names it so.
    std::unique_ptr<CSbvDoxTko> tko = MakeTko(QStringLiteral("5.899"), QStringLiteral("Roof"));
    QString error;
    ASSERT_EQ(m_mgr->AddDox(*tko, error), 1) << qPrintable(error);
    // The update is refused before the row changes, which the reload below proves by still finding
    // "Roof".
    tko->SetDesc(withNul);
    EXPECT_EQ(m_mgr->UpdateDox(*tko, error), 0);
    EXPECT_EQ(error, shownNul);
    std::unique_ptr<CSbvDox> stored = m_mgr->LoadDox(QStringLiteral("5.899"), 0, 0);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->GetDesc(), QLatin1String("Roof"));

    // A file name with a NUL would lose its extension.
    CSbvDwgTag dwg;
    dwg.ProjID = QStringLiteral("5");
    dwg.Desc = QStringLiteral("Plan");
    // The NUL sits before the extension, so a reader that stops there would see ".../plan" without
    // ".pdf".
    dwg.DocFile = m_folder + QStringLiteral("/plan") + QChar(0) + QStringLiteral(".pdf");
    EXPECT_EQ(m_mgr->AddDwgTag(dwg, nullptr, &error), 0);
    EXPECT_TRUE(error.contains(QLatin1String("contains a NUL character"))) << qPrintable(error);
    EXPECT_EQ(m_mgr->GetTable(CSbvProjDBMgr::Documents)->RecordCount(), 1) << "only the measurements' drawing";
}
