// Opening databases through the converter: creating missing files, upgrading files of older
// versions with every row kept, and leaving the original untouched whenever that fails.
#include "data/tests/engine/EngineEnv.h"

#include "data/DCvt.h"
#include "foundation/ErrorSet.h"
#include "foundation/MsgBox.h"
#include "foundation/StrmTxt.h"
#include "platform/testing/TestEnv.h"

#include <QDir>
#include <QFileInfo>

#include <map>

namespace {

// Runs the converter on database files in a temporary folder and checks the opened data, the
// recorded message boxes and the files left behind. The upgrade tests build a file from an older
// schema, fill it, close it and then open it with OpenDatabase. The helpers read and write fields
// as text on a table's current row, so a test has to find a row before it reads from it. Databases
// are kept in inner blocks where the file must be closed before the converter takes it, and a
// message recorder is made before the calls whose texts it collects.
QString Get(CRDataSrc& t, const char* field)
{
    QString text;
    t.FindField(QString::fromLatin1(field))->GetText(text);
    return text;
}

void Put(CRDataSrc& t, CRDataRec& rec, const char* field, const QString& text)
{
    CRVar v;
    v.SetStr(text);
    CRErrorSet errors;
    CRDataFld* f = t.FindField(QString::fromLatin1(field));
    // A failed ASSERT returns from this helper alone: the test is marked as failed but its caller
    // carries on.
    ASSERT_TRUE(f) << field;
    rec.SetFieldValue(*f, v, errors);
}

// Adds a row from field/value pairs, with an optional variable part.
void AddRow(CRDataSrc& t, std::initializer_list<std::pair<const char*, const char*>> fields,
            const QByteArray& var = {})
{
    std::unique_ptr<CRDataRec> rec = t.NewRec();
    t.NewRecClear(*rec);
    for (const auto& [f, v] : fields)
        Put(t, *rec, f, QString::fromUtf8(v));
    if (!var.isEmpty())
        rec->SetVarData(var);
    ASSERT_EQ(t.Add(*rec), DataOk) << qPrintable(t.GetName());
}

// Keyed by table name, so files of different versions can be compared whatever order their tables
// have.
std::map<QString, std::int64_t> Counts(CRDBaseCtr& db)
{
    std::map<QString, std::int64_t> counts;
    for (int i = 0; i < db.GetSourceCount(); ++i)
        counts[db.GetSourceAt(i)->GetName()] = db.GetSourceAt(i)->RecordCount();
    return counts;
}

// Rows of a table whose field has a value.
int CountWhere(CRDataSrc& t, const char* field, const QString& value)
{
    int n = 0;
    // The walk moves the table's current row, so a Get on the same table afterwards needs a new
    // Find.
    for (int r = t.First(0, 0); r == DataOk; r = t.Next(0, 0))
        n += Get(t, field) == value;
    return n;
}

// GoogleTest makes a new fixture for each test, and SetUp gives it a new folder, so the tests can
// share file names without seeing one another's files.
class ConvertTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_session = TestSession(RTestEngine::Sqlite);
        m_folder = vrnotest::MakeTempFolder(QStringLiteral("cvt"));
        m_path = m_folder + QStringLiteral("/ProjData.ctr");
    }

    // Creates a file from the named schema and returns it open. The file stays open as long as the
    // returned pointer lives, so a caller that ignores the result closes it at once.
    std::unique_ptr<CRDBaseCtr> Build(const QString& schema, const QString& path)
    {
        CRDCvtBaseSbv cvt(m_session);
        std::unique_ptr<CRDBaseCtr> db = cvt.CreateDatabase(schema);
        EXPECT_TRUE(db);
        QString error;
        EXPECT_EQ(db->Open(path, 1, &error), 1) << qPrintable(error);
        return db;
    }

    std::unique_ptr<CRDBaseCtr> Reopen(const QString& schema, const QString& path)
    {
        CRDCvtBaseSbv cvt(m_session);
        std::unique_ptr<CRDBaseCtr> db = cvt.CreateDatabase(schema);
        QString error;
        // Unlike Build, this passes 0, as the file is expected to exist already.
        EXPECT_EQ(db->Open(path, 0, &error), 1) << qPrintable(error);
        return db;
    }

    QString Notice(const char* from) const
    {
        // Both values go into one arg call, so a percent sign in the path cannot be taken for the
        // second placeholder.
        return QStringLiteral("The information contained in this file:\n    %1\nneeds to be upgraded from version "
                              "\"%2\" to version \"0015\".\n\nThis is a normal part of the upgrade you installed.\n"
                              "We're just letting you know.")
            .arg(m_path, QLatin1String(from));
    }

    QStringList Files() const
    {
        // QDir sorts by name unless told otherwise, which lets the tests compare against lists in
        // a fixed order: "ProjData.ctr" comes before "ProjData0014.ctr".
        QStringList names = QDir(m_folder).entryList(QDir::Files | QDir::Hidden);
        // The engine's side files: the log and its index, and the record locks.
        names.removeIf([](const QString& n) {
            return n.endsWith(QLatin1String("-wal")) || n.endsWith(QLatin1String("-shm")) || n.endsWith(QLatin1String("-lck"));
        });
        return names;
    }

    std::shared_ptr<CRDbSession> m_session;
    QString m_folder;
    QString m_path;
};

}  // namespace

// Fills a 0014 file with rows that the upgrade must copy and rows that it must complete, then
// compares the new file, the message shown and the saved old file.
TEST_F(ConvertTest, UpgradesVersion0014KeepingEveryRow)
{
    std::map<QString, std::int64_t> before;
    {
        std::unique_ptr<CRDBaseCtr> old = Build(QStringLiteral("SbvProjSchema0014"), m_path);
        CRDataSrc& projects = *old->GetSource(QStringLiteral("Projects"));
        // Project 12 has no GUID while project 13 has one with its row in Guids. Together with the
        // doxel and the item below, three things lack a GUID, so Guids is to grow from 1 row to 4.
        AddRow(projects, {{"ProjID", "12"}, {"ProjDesc", "School"}, {"ProjFolder", "/p/school"}});
        AddRow(projects, {{"ProjID", "13"}, {"ProjDesc", "Hall"}, {"ProjGuid", "{GUID-13}"}});
        AddRow(*old->GetSource(QStringLiteral("Guids")), {{"Guid", "{GUID-13}"}, {"GuidType", "P"}, {"ID", "13"}});
        // The text has 20 characters; a length of 21 takes in the closing zero byte as well, so
        // the check further down also shows that a zero byte in the variable part survives.
        AddRow(*old->GetSource(QStringLiteral("Documents")), {{"DocID", "12.1"}, {"ProjID", "12"}, {"DocFile", "/p/a.pdf"}},
               QByteArray("Document{ Scale(1) }", 21));
        AddRow(*old->GetSource(QStringLiteral("Doxels")), {{"DoxID", "12.2"}, {"DocID", "12.1"}, {"DoxDesc", "Wall"}});
        AddRow(*old->GetSource(QStringLiteral("ItemNode")), {{"NodeID", "12.7"}, {"ContID", "12"}, {"Desc", "Walls"}});
        AddRow(*old->GetSource(QStringLiteral("ProjPrefs")), {{"ProjID", "12"}, {"PrefKey", "Snap"}}, "1");
        AddRow(*old->GetSource(QStringLiteral("PSrchPatDef")), {{"PatDefID", "12.9"}});
        CRDataSrc& info = *old->GetSource(QStringLiteral("SorbelInfo"));
        // Build has already put a row in SorbelInfo, so that row is changed instead of a second
        // one being added. The value 41 later shows that the old row came across and was not
        // replaced by a fresh one.
        ASSERT_EQ(info.First(1, 0), DataOk);
        std::unique_ptr<CRDataRec> rec = info.GetCurRec();
        Put(info, *rec, "LastID", QStringLiteral("41"));
        ASSERT_EQ(info.Update(*rec, nullptr), DataOk);
        // Counted while the old file is still open; the block then closes it ahead of the
        // conversion.
        before = Counts(*old);
    }
    RMsgBoxRecorder box;
    CRDCvtBaseSbv cvt(m_session);
    std::unique_ptr<CRDBaseCtr> db = cvt.OpenDatabase(QStringLiteral("SbvProjSchema"), m_path, QStringLiteral("0015"), 1);
    ASSERT_TRUE(db) << qPrintable(box.Texts().join(QStringLiteral(" | ")));
    EXPECT_EQ(box.Texts(), QStringList{Notice("0014")});
    EXPECT_EQ(cvt.IsConverted(), 1);
    EXPECT_EQ(cvt.GetOldVersion(), QLatin1String("0014"));
    EXPECT_EQ(db->ReadVersion(), QLatin1String("0015"));

    std::map<QString, std::int64_t> after = Counts(*db);
    EXPECT_EQ(after.size(), 19u);
    // The loop below goes through the tables of the old file, which has no WBProjDflt, so that
    // table is checked here.
    EXPECT_EQ(after[QStringLiteral("WBProjDflt")], 0);
    for (const auto& [table, n] : before) {
        // Guids gains one row for each project, measurement and item that had no GUID.
        EXPECT_EQ(after[table], table == QLatin1String("Guids") ? n + 3 : n) << qPrintable(table);
    }
    CRDataSrc& projects = *db->GetSource(QStringLiteral("Projects"));
    CRDataSrc& guids = *db->GetSource(QStringLiteral("Guids"));
    ASSERT_EQ(projects.FindByKeyText(0, QStringLiteral("12"), 0), DataOk);
    const QString made = Get(projects, "ProjGuid");
    // A GUID written without braces has 32 hex digits and 4 hyphens, 36 characters. The older one
    // of project 13 keeps the form it was stored in.
    EXPECT_EQ(made.size(), 36) << qPrintable(made);
    EXPECT_EQ(Get(projects, "ProjFolder"), QLatin1String("/p/school"));
    // The new GUID must also lead back from Guids to its project, by type and ID.
    ASSERT_EQ(guids.FindByKeyText(0, made, 0), DataOk);
    EXPECT_EQ(Get(guids, "GuidType"), QLatin1String("P"));
    EXPECT_EQ(Get(guids, "ID"), QLatin1String("12"));
    ASSERT_EQ(projects.FindByKeyText(0, QStringLiteral("13"), 0), DataOk);
    EXPECT_EQ(Get(projects, "ProjGuid"), QLatin1String("{GUID-13}"));
    // Exactly one row means that the upgrade kept the existing GUID row and added no second one
    // for the project.
    EXPECT_EQ(CountWhere(guids, "ID", QStringLiteral("13")), 1);
    EXPECT_EQ(CountWhere(guids, "GuidType", QStringLiteral("D")), 1);
    EXPECT_EQ(CountWhere(guids, "GuidType", QStringLiteral("I")), 1);

    CRDataSrc& items = *db->GetSource(QStringLiteral("ItemNode"));
    ASSERT_EQ(items.FindByKeyText(0, QStringLiteral("12.7"), 0), DataOk);
    // The old row was added without a ProjID or an ItemGuid, so both values must have been filled
    // in by the upgrade.
    EXPECT_EQ(Get(items, "ProjID"), QLatin1String("12"));
    EXPECT_FALSE(Get(items, "ItemGuid").isEmpty());
    auto* docs = static_cast<CRDSrcCtr*>(db->GetSource(QStringLiteral("Documents")));
    ASSERT_EQ(docs->FindByKeyText(0, QStringLiteral("12.1"), 0), DataOk);
    // The bytes after the fixed length are the variable part; comparing them raw avoids a text
    // conversion that could hide a lost zero byte.
    EXPECT_EQ(docs->GetCurBytes().mid(docs->GetFixedLength()), QByteArray("Document{ Scale(1) }", 21));
    EXPECT_EQ(Get(*db->GetSource(QStringLiteral("SorbelInfo")), "LastID"), QLatin1String("41"));

    // The old file stays beside the new one, under its version.
    const QString saved = m_folder + QStringLiteral("/ProjData0014.ctr");
    EXPECT_EQ(Files(), (QStringList{"ProjData.ctr", "ProjData0014.ctr"}));
    // Opening the saved file with its own schema shows that it is still a whole 0014 database with
    // the counts taken before.
    std::unique_ptr<CRDBaseCtr> old = Reopen(QStringLiteral("SbvProjSchema0014"), saved);
    EXPECT_EQ(old->ReadVersion(), QLatin1String("0014"));
    EXPECT_EQ(Counts(*old), before);
}

// Goes from 0002 straight to 0015 with a single call, and checks that old values survive and that
// the result has the full set of tables.
TEST_F(ConvertTest, UpgradesTheOldestVersion)
{
    {
        std::unique_ptr<CRDBaseCtr> old = Build(QStringLiteral("SbvProjSchema0002"), m_path);
        AddRow(*old->GetSource(QStringLiteral("Projects")), {{"ProjID", "4"}, {"ProjDesc", "Depot"}});
        AddRow(*old->GetSource(QStringLiteral("DocScales")),
               {{"DocID", "4.1"}, {"ScaleID", "4.2"}, {"DetDesc", "Detail A"}, {"ActDist", "12.5"}});
    }
    RMsgBoxRecorder box;
    CRDCvtBaseSbv cvt(m_session);
    std::unique_ptr<CRDBaseCtr> db = cvt.OpenDatabase(QStringLiteral("SbvProjSchema"), m_path, QStringLiteral("0015"), 1);
    ASSERT_TRUE(db);
    EXPECT_EQ(cvt.GetOldVersion(), QLatin1String("0002"));
    EXPECT_EQ(db->GetSourceCount(), 19);
    CRDataSrc& scales = *db->GetSource(QStringLiteral("DocScales"));
    ASSERT_EQ(scales.First(0, 0), DataOk);
    EXPECT_EQ(Get(scales, "DetDesc"), QLatin1String("Detail A"));
    EXPECT_EQ(Get(scales, "ActDist"), QLatin1String("12.5"));
    // The old row was given no value for this field, so it has to read as empty.
    EXPECT_EQ(Get(scales, "ActFtIn"), QString());
    EXPECT_EQ(db->GetSource(QStringLiteral("Projects"))->RecordCount(), 1);
    // The test added no Guids row, so this one was made for the Depot project.
    EXPECT_EQ(db->GetSource(QStringLiteral("Guids"))->RecordCount(), 1);
    EXPECT_EQ(db->GetSource(QStringLiteral("Issue"))->RecordCount(), 0);
    // One row, not two: the row of the old file and the one a new file starts with must not both
    // be there.
    EXPECT_EQ(db->GetSource(QStringLiteral("SorbelInfo"))->RecordCount(), 1);
}

TEST_F(ConvertTest, ProgressFollowsTheTables)
{
    // Notes the calls in the order they come. The wait counter goes up and down, so 0 at the end
    // means that each BeginWait had its EndWait.
    class Recorder : public CRDCvtProgress {
    public:
        void Open(const QString& line) override { lines << line; }
        void SetTableLine(const QString& line) override { lines << line; }
        void SetPos(int pos) override { positions.push_back(pos); }
        void PumpMessages() override { ++pumps; }
        void Close() override { lines << QStringLiteral("closed"); }
        void BeginWait() override { ++waits; }
        void EndWait() override { --waits; }
        QStringList lines;
        std::vector<int> positions;
        int pumps = 0;
        int waits = 0;
    } progress;
    {
        std::unique_ptr<CRDBaseCtr> old = Build(QStringLiteral("SbvProjSchema0014"), m_path);
        CRDataSrc& prefs = *old->GetSource(QStringLiteral("ProjPrefs"));
        for (int i = 0; i < 200; ++i)
            AddRow(prefs, {{"ProjID", "1"}, {"PrefKey", qPrintable(QString::number(i))}});
    }
    RMsgBoxRecorder box;
    CRDCvtBaseSbv cvt(m_session);
    // The converter is handed a pointer, so progress is declared before it and outlives it.
    cvt.SetProgress(&progress);
    ASSERT_TRUE(cvt.OpenDatabase(QStringLiteral("SbvProjSchema"), m_path, QStringLiteral("0015"), 1));
    ASSERT_GE(progress.lines.size(), 3);
    EXPECT_EQ(progress.lines.front(), QLatin1String("Converting ProjData.ctr"));
    EXPECT_TRUE(progress.lines.contains(QStringLiteral("Converting table ProjPrefs")));
    EXPECT_FALSE(progress.lines.contains(QStringLiteral("Converting table WBProjDflt")));  // not in 0014
    EXPECT_EQ(progress.lines.back(), QLatin1String("closed"));
    ASSERT_FALSE(progress.positions.empty());
    // The position may stand still but must not go back, and it has to end at 100.
    EXPECT_TRUE(std::is_sorted(progress.positions.begin(), progress.positions.end()));
    EXPECT_EQ(progress.positions.back(), 100);
    // Equal counts show that messages are pumped as often as the position is set, which keeps a
    // progress window responsive.
    EXPECT_EQ(int(progress.positions.size()), progress.pumps);
    EXPECT_EQ(progress.waits, 0);
}

// Three conversions are refused for different reasons, and after each the file must still open as
// version 0014.
TEST_F(ConvertTest, RefusalsLeaveTheFileAsItWas)
{
    Build(QStringLiteral("SbvProjSchema0014"), m_path);
    const QString saved = m_folder + QStringLiteral("/ProjData0014.ctr");
    struct Case {
        const char* what;
        std::function<void()> arrange;
        // Goes to OpenDatabase as its last argument; with 0 an old file is reported and not
        // converted.
        BOOL allow;
        QStringList messages;
    };
    // Declared outside the cases so that the file opened by the last one stays open while the
    // conversion is tried.
    std::unique_ptr<CRDBaseCtr> holder;
    // The order matters: the second case creates the file at the saved path and the third removes
    // it again, so that the open file is the one remaining reason to refuse.
    const Case cases[] = {
        {"not allowed here", [] {}, 0,
         {QStringLiteral("The information contained in this file:\n    %1\nneeds to be upgraded from version \"0014\" "
                         "to version \"0015\".\n\nThe conversion must be done on the server.")
              .arg(m_path)}},
        {"saved file exists", [&] { vrnotest::WriteFile(saved, "keep"); }, 1,
         {Notice("0014"), QStringLiteral("Saved data file \"%1\" already exists").arg(saved)}},
        {"file in use", [&] { QFile::remove(saved); holder = Reopen(QStringLiteral("SbvProjSchema0014"), m_path); }, 1,
         {Notice("0014"), QStringLiteral("CTree error 42 opening \"%1\"").arg(m_path)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        // A new recorder for each case keeps the messages of the earlier ones out of the
        // comparison.
        RMsgBoxRecorder box;
        CRDCvtBaseSbv cvt(m_session);
        EXPECT_FALSE(cvt.OpenDatabase(QStringLiteral("SbvProjSchema"), m_path, QStringLiteral("0015"), c.allow));
        EXPECT_EQ(box.Texts(), c.messages);
        EXPECT_EQ(cvt.IsConverted(), 0);
        // This ordinary open has to succeed in the last case too, while holder still has the file
        // open.
        EXPECT_EQ(Reopen(QStringLiteral("SbvProjSchema0014"), m_path)->ReadVersion(), QLatin1String("0014"));
    }
    // The last case removed the file at this path, and its failed conversion must not have left a
    // new one there.
    EXPECT_EQ(vrnotest::ReadFile(saved), QByteArray());
    EXPECT_EQ(Files(), QStringList{"ProjData.ctr"});
}

// Makes the conversion fail once while rows are being copied and once after that, and checks that
// the old file and its rows remain and that no other file is left.
TEST_F(ConvertTest, AFailureMidwayKeepsTheOriginal)
{
    // Version 2 adds a unique index on Code, which two old rows share.
    const std::map<QString, QByteArray> schemas = {
        {QStringLiteral("TSchema0001"), R"(Version("0001") SrcCtr { Name("T") Fld { Name("ID") Len(4) }
            Fld { Name("Code") Len(4) } Index { FldAscend("ID") } })"},
        {QStringLiteral("TSchema"), R"(Version("0002") SrcCtr { Name("T") Fld { Name("ID") Len(4) }
            Fld { Name("Code") Len(4) } Index { FldAscend("ID") } Index { FldAscend("Code") } })"},
    };
    class Converter : public CRDCvtBase {
    public:
        Converter(const std::map<QString, QByteArray>& schemas, std::shared_ptr<CRDbSession> session)
            : CRDCvtBase(std::move(session)), m_schemas(schemas)
        {
        }
        std::unique_ptr<CRStrmIn> OpenSchemaStream(const QString& name) override
        {
            // Serves the schemas from the map: the plain name gives the current version and the
            // name with "0001" added gives the old one. An unknown name gives null. The map is
            // held by reference and must outlive the converter.
            auto it = m_schemas.find(name);
            return it == m_schemas.end() ? nullptr : std::make_unique<CRStrmStrIn>(it->second);
        }

    private:
        const std::map<QString, QByteArray>& m_schemas;
    };
    {
        Converter cvt(schemas, m_session);
        std::unique_ptr<CRDBaseCtr> old = cvt.CreateDatabase(QStringLiteral("TSchema0001"));
        QString error;
        ASSERT_EQ(old->Open(m_path, 1, &error), 1);
        CRDataSrc& t = *old->GetSource(QStringLiteral("T"));
        AddRow(t, {{"ID", "1"}, {"Code", "A"}});
        AddRow(t, {{"ID", "2"}, {"Code", "B"}});
        // Repeats the code of row 1, which the old schema allows. The new unique index refuses it,
        // so two rows have been accepted by the time the copy fails.
        AddRow(t, {{"ID", "3"}, {"Code", "A"}});
    }
    RMsgBoxRecorder box;
    Converter cvt(schemas, m_session);
    EXPECT_FALSE(cvt.OpenDatabase(QStringLiteral("TSchema"), m_path, QStringLiteral("0002"), 1));
    // Two messages are expected, and the failure is the second of them.
    ASSERT_EQ(box.Texts().size(), 2);
    EXPECT_EQ(box.Texts()[1],
              QLatin1String("Unexpected error 1 converting table \"T\"Conversion Aborted.  Contact support."));
    // Neither a half-filled new file nor a saved copy may remain, and the original is back under
    // its own name.
    EXPECT_EQ(Files(), QStringList{"ProjData.ctr"});
    std::unique_ptr<CRDBaseCtr> again = cvt.CreateDatabase(QStringLiteral("TSchema0001"));
    QString error;
    ASSERT_EQ(again->Open(m_path, 0, &error), 1) << qPrintable(error);
    EXPECT_EQ(again->GetSource(QStringLiteral("T"))->RecordCount(), 3);

    // A converter whose last step fails leaves the original as well.
    class Refusing : public CRDCvtBaseSbv {
    public:
        using CRDCvtBaseSbv::CRDCvtBaseSbv;
        // Returning 0 makes ConvertFile fail although the tables have been converted by then.
        int AfterConvert(CRDBaseCtr&) override { return 0; }
    };
    again.reset();
    Build(QStringLiteral("SbvProjSchema0013"), m_folder + QStringLiteral("/Other.ctr"));
    Refusing refusing(m_session);
    // Calls ConvertFile directly, so the old version is given by the test and not read from the
    // file.
    EXPECT_EQ(refusing.ConvertFile(QStringLiteral("SbvProjSchema"), m_folder + QStringLiteral("/Other.ctr"),
                                   QStringLiteral("0013")),
              0);
    EXPECT_EQ(Files(), (QStringList{"Other.ctr", "ProjData.ctr"}));
    EXPECT_EQ(Reopen(QStringLiteral("SbvProjSchema0013"), m_folder + QStringLiteral("/Other.ctr"))->ReadVersion(),
              QLatin1String("0013"));
}

TEST_F(ConvertTest, OpeningReportsWhatCannotBeOpened)
{
    const QString stds = m_folder + QStringLiteral("/Stds.ctr");
    Build(QStringLiteral("SbvStdsSchema0000"), stds);
    struct Case {
        const char* schema;
        QString path;
        const char* expected;
        QString message;
    };
    // The first file has no version number, the second call expects 0014 from a schema that is at
    // 0015, and the third names a schema that does not exist.
    const Case cases[] = {
        {"SbvStdsSchema", stds, "0010", QStringLiteral("\"%1\" has no version number").arg(stds)},
        {"SbvProjSchema", m_path, "0014",
         QStringLiteral("You must install a newer version of the software (SbvProjSchema version 0015 vs 0014)")},
        {"Nope", m_path, "0015", QStringLiteral("Couldn't create database for schema \"Nope\"")},
    };
    for (const Case& c : cases) {
        RMsgBoxRecorder box;
        CRDCvtBaseSbv cvt(m_session);
        EXPECT_FALSE(cvt.OpenDatabase(QString::fromLatin1(c.schema), c.path, QString::fromLatin1(c.expected), 1));
        EXPECT_EQ(box.Texts(), QStringList{c.message});
    }
    // OpenDatabase creates a missing file when it succeeds, so this shows that the two refused
    // calls on this path stopped before that.
    EXPECT_FALSE(QFileInfo::exists(m_path));
    RMsgBoxRecorder box;
    CRDCvtBaseSbv cvt(m_session);
    // The old schema's name is the schema name with the version added, and no schema
    // "SbvProjSchema0001" exists, so the call fails although the data file does exist.
    EXPECT_EQ(cvt.ConvertFile(QStringLiteral("SbvProjSchema"), stds, QStringLiteral("0001")), 0);
    EXPECT_EQ(box.Texts(), QStringList{QStringLiteral("Couldn't create database for schema \"SbvProjSchema0001\"")});
    EXPECT_EQ(cvt.ConvertFile(QStringLiteral("SbvProjSchema"), m_path, QStringLiteral("0014")), 0);
    // The recorder still holds the message of the call before, so the last text is the one
    // compared.
    EXPECT_EQ(box.Texts().last(), QStringLiteral("Data file \"%1\" doesn't exists").arg(m_path));
}

// A missing file is not treated as an upgrade: no message appears, nothing counts as converted,
// and the new file carries the current version.
TEST_F(ConvertTest, AMissingFileIsCreatedAndOpened)
{
    RMsgBoxRecorder box;
    CRDCvtBaseSbv cvt(m_session);
    std::unique_ptr<CRDBaseCtr> db = cvt.OpenDatabase(QStringLiteral("SbvProjSchema"), m_path, QStringLiteral("0015"), 1);
    ASSERT_TRUE(db);
    EXPECT_TRUE(box.Texts().isEmpty());
    EXPECT_EQ(cvt.IsConverted(), 0);
    EXPECT_EQ(db->ReadVersion(), QLatin1String("0015"));
    // A new file already has a current row in SorbelInfo, without the caller adding one.
    EXPECT_TRUE(db->GetSource(QStringLiteral("SorbelInfo"))->HasCurrent());
    // The version goes in front of the extension, or at the end of the name when there is none.
    EXPECT_EQ(CRDCvtBase::SavedPath(QStringLiteral("/d/ProjData.ctr"), QStringLiteral("0014")),
              QLatin1String("/d/ProjData0014.ctr"));
    EXPECT_EQ(CRDCvtBase::SavedPath(QStringLiteral("/d/Data"), QStringLiteral("0003")), QLatin1String("/d/Data0003"));
}
