// Reading schema streams: the shipped schemas of every version and their record layouts,
// and the reports of malformed schemas.
#include "data/tests/engine/EngineEnv.h"

#include "foundation/ErrorSet.h"
#include "foundation/StrmTxt.h"

#include <map>

namespace {

// Loads schema streams into database objects and compares the tables, fields and indexes that
// result. ReadShipped() opens a shipped schema by name and records a failure if it cannot be
// opened or reports an error; it then returns null or the database, which owns what the tests look
// up through Field() and TableNames(). FirstError() serves the tests of malformed schemas, which
// are written out as text. Pointers from Field() are good only while the database they came from
// lives.
std::unique_ptr<CRDBaseCtr> ReadShipped(const QString& name)
{
    std::unique_ptr<CRStrmIn> in = ShippedStream(name);
    EXPECT_TRUE(in) << qPrintable(name);
    if (!in)
        return nullptr;
    auto db = std::make_unique<CRDBaseCtr>();
    db->ReadSchema(*in);
    EXPECT_EQ(in->HasErrors(), 0) << qPrintable(name) << ": " << qPrintable(in->GetErrorText(0));
    return db;
}

QStringList TableNames(const CRDBaseCtr& db)
{
    // Keeps the order of the schema, on which the checks of first and last tables rely.
    QStringList names;
    for (int i = 0; i < db.GetSourceCount(); ++i)
        names << db.GetSourceAt(i)->GetName();
    return names;
}

const CRDFldCtr* Field(const CRDBaseCtr& db, const char* table, const char* field)
{
    const CRDataSrc* t = db.GetSource(QString::fromLatin1(table));
    // Gives null for an unknown table as well as for an unknown field, so tests can also assert
    // that an older version lacks a field.
    return t ? static_cast<const CRDFldCtr*>(t->FieldByName(QString::fromLatin1(field))) : nullptr;
}

// The first error a schema text reports, or empty.
QString FirstError(const QByteArray& schema)
{
    // Later reports are ignored, because one fault in a schema can lead to others.
    CRStrmStrIn in(schema);
    CRDBaseCtr db;
    db.ReadSchema(in);
    return in.HasErrors() ? in.GetErrorText(0) : QString();
}

}  // namespace

TEST(ShippedSchemas, CurrentTablesHaveTheDocumentedFixedLengths)
{
    // Record lengths decide where bytes lie in stored records, so a changed number here means
    // existing files no longer match the schema.
    const std::map<QString, int> project = {
        {"SorbelInfo", 27},  {"Projects", 901},  {"Documents", 1676}, {"DocScales", 288},   {"Doxels", 356},
        {"ItemBrkdn", 82},   {"ItemNode", 734},  {"DoxelAsn", 80},    {"ProjPrefs", 68},    {"Guids", 62},
        {"ItemUser", 43},    {"DocDwgCmp", 1100}, {"Issue", 241},     {"IssueAsn", 74},     {"Label", 1048},
        {"DwgLabelAsn", 40}, {"PSrchPatDef", 20}, {"PSrchDwgSrch", 113}, {"WBProjDflt", 80}};
    const std::map<QString, int> standards = {
        {"StdInfo", 37},      {"StdLayers", 199},  {"StdScales", 147},   {"StdTraces", 703},
        {"StdExtensions", 132}, {"StdBidCodes", 244}, {"NameMapping", 938}, {"Substitution", 138},
        {"PtSymbols", 10},    {"WBStdsCat", 20},   {"WBStdsDflt", 60}};
    // Both schemas go through the same checks, each paired with its own table of lengths.
    for (const auto& [stream, expected] :
         {std::pair{QStringLiteral("SbvProjSchema"), project}, std::pair{QStringLiteral("SbvStdsSchema"), standards}}) {
        std::unique_ptr<CRDBaseCtr> db = ReadShipped(stream);
        ASSERT_TRUE(db);
        // Equal counts, together with the lookup of each name below, leave no expected table out.
        ASSERT_EQ(db->GetSourceCount(), int(expected.size()));
        for (int i = 0; i < db->GetSourceCount(); ++i) {
            CRDSrcCtr* t = db->GetTable(i);
            SCOPED_TRACE(qPrintable(t->GetName()));
            // Stops before at() would throw for a table that is not in the list.
            ASSERT_TRUE(expected.count(t->GetName()));
            EXPECT_EQ(t->GetFixedLength(), expected.at(t->GetName()));
            // The record buffer is four bytes longer than the fixed part of the record.
            EXPECT_EQ(t->GetRecBufSize(), t->GetFixedLength() + 4);
        }
    }
    std::unique_ptr<CRDBaseCtr> proj = ReadShipped(QStringLiteral("SbvProjSchema"));
    EXPECT_EQ(proj->GetSchemaVersion(), QLatin1String("0015"));
    EXPECT_EQ(TableNames(*proj).first(), QLatin1String("SorbelInfo"));
    EXPECT_TRUE(proj->GetSource(QStringLiteral("SorbelInfo"))->IsSingleRecord());
    EXPECT_TRUE(proj->GetTable(2)->IsVariable());  // Documents
    // Only strings have a length of their own here; for other types GetLength() is 0.
    struct Offset {
        const char* table;
        const char* field;
        int offset;
        int length;
    };
    // A string of length 9 takes ten bytes, so ProjID in ItemNode, at 724, ends at 734, which is
    // the table's fixed length above.
    for (const Offset o : {Offset{"Projects", "ProjSize", 832, 0}, Offset{"Documents", "NewPostDate", 1668, 0},
                           Offset{"ItemNode", "ProjID", 724, 9}, Offset{"Label", "DnldURL", 510, 512},
                           Offset{"DocScales", "ActDist", 162, 0}}) {
        const CRDFldCtr* f = Field(*proj, o.table, o.field);
        ASSERT_TRUE(f) << o.field;
        EXPECT_EQ(f->GetOffset(), o.offset) << o.field;
        EXPECT_EQ(f->GetLength(), o.length) << o.field;
    }
    EXPECT_EQ(Field(*proj, "DocScales", "ActDist")->GetDecimals(), 4);
    EXPECT_EQ(Field(*proj, "Projects", "AutoSave")->GetType(), CRDFldCtr::Flag);
    EXPECT_EQ(Field(*proj, "Projects", "ProjScale")->GetDesc(), QLatin1String("Default Scale Description"));
    // Four string segments, each stored with one byte more than its length, add up to a key of 80
    // bytes. That equals the fixed length of the whole WBProjDflt record.
    const CRDataIdx* idx = proj->GetSource(QStringLiteral("WBProjDflt"))->GetIndex(0);
    ASSERT_EQ(idx->Segments().size(), 4u);
    EXPECT_EQ(idx->Segments()[2].field->GetName(), QLatin1String("DfltKey"));
    // The cast reaches GetKeyLength(), which is asked of the index type of this engine and not of
    // the general one.
    EXPECT_EQ(static_cast<const CRDIdxCtr*>(idx)->GetKeyLength(), 10 + 10 + 40 + 20);
}

TEST(ShippedSchemas, DescriptionsStandAsTheSystemGivesThem)
{
    const QString isSpec = QStringLiteral("Is this a specification file (rather than a plan file)");
    // The current stream has no number in its name; the older ones carry their version at the end.
    for (const char* stream : {"SbvProjSchema", "SbvProjSchema0012", "SbvProjSchema0013", "SbvProjSchema0014"}) {
        SCOPED_TRACE(stream);
        std::unique_ptr<CRDBaseCtr> db = ReadShipped(QString::fromLatin1(stream));
        ASSERT_TRUE(db);
        const CRDFldCtr* f = Field(*db, "Documents", "IsSpec");
        ASSERT_TRUE(f);
        EXPECT_EQ(f->GetDesc(), isSpec);
    }
}

TEST(ShippedSchemas, OlderVersionsFollowTheirDeltas)
{
    // The last table is checked besides the count, because it shows that a version added its
    // tables at the end or kept the earlier order.
    struct Version {
        const char* stream;
        const char* version;
        int tables;
        const char* lastTable;
    };
    // The standards schema 0000 has an empty version text, so code that compares versions has to
    // cope with one.
    const Version versions[] = {
        {"SbvProjSchema0002", "0002", 9, "ProjPrefs"},   {"SbvProjSchema0006", "0006", 9, "ProjPrefs"},
        {"SbvProjSchema0007", "0007", 10, "Guids"},      {"SbvProjSchema0010", "0010", 12, "DocDwgCmp"},
        {"SbvProjSchema0011", "0011", 14, "IssueAsn"},   {"SbvProjSchema0013", "0013", 16, "DwgLabelAsn"},
        {"SbvProjSchema0014", "0014", 18, "PSrchDwgSrch"}, {"SbvStdsSchema0000", "", 2, "StdTraces"},
        {"SbvStdsSchema0001", "0001", 4, "StdTraces"},   {"SbvStdsSchema0004", "0004", 6, "StdBidCodes"},
        {"SbvStdsSchema0009", "0009", 9, "PtSymbols"},
    };
    for (const Version& v : versions) {
        SCOPED_TRACE(v.stream);
        std::unique_ptr<CRDBaseCtr> db = ReadShipped(QString::fromLatin1(v.stream));
        ASSERT_TRUE(db);
        EXPECT_EQ(db->GetSchemaVersion(), QLatin1String(v.version));
        EXPECT_EQ(db->GetSourceCount(), v.tables);
        EXPECT_EQ(TableNames(*db).last(), QLatin1String(v.lastTable));
    }
    // The databases below stay in named variables because the fields looked up belong to them.
    std::unique_ptr<CRDBaseCtr> v2 = ReadShipped(QStringLiteral("SbvProjSchema0002"));
    EXPECT_EQ(Field(*v2, "Doxels", "DocID")->GetLength(), 9);
    // The field is missing in this version, so Field() returns null; the same form is used for
    // DrawingNum in version 0011.
    EXPECT_FALSE(Field(*v2, "DocScales", "ActFtIn"));
    EXPECT_EQ(v2->GetSource(QStringLiteral("DocScales"))->GetIndex(0)->Segments()[1].field->GetName(),
              QLatin1String("DetDesc"));
    // Trace holds 60 characters here and 240 in version 0011 below, so a conversion between the
    // two has to deal with different record layouts.
    EXPECT_EQ(Field(*v2, "ItemNode", "Trace")->GetLength(), 60);
    std::unique_ptr<CRDBaseCtr> v11 = ReadShipped(QStringLiteral("SbvProjSchema0011"));
    EXPECT_EQ(Field(*v11, "Projects", "RemoteID")->GetLength(), 31);
    EXPECT_EQ(Field(*v11, "ItemNode", "Trace")->GetLength(), 240);
    EXPECT_EQ(Field(*v11, "Documents", "DocFile")->GetLength(), 255);
    EXPECT_FALSE(Field(*v11, "Documents", "DrawingNum"));
    std::unique_ptr<CRDBaseCtr> s8 = ReadShipped(QStringLiteral("SbvStdsSchema0008"));
    // The table has a fixed record length in this version, so its Desc is limited to the 80
    // characters checked next.
    EXPECT_FALSE(static_cast<CRDSrcCtr*>(s8->GetSource(QStringLiteral("StdTraces")))->IsVariable());
    EXPECT_EQ(Field(*s8, "StdTraces", "Desc")->GetLength(), 80);
    std::unique_ptr<CRDBaseCtr> s4 = ReadShipped(QStringLiteral("SbvStdsSchema0004"));
    EXPECT_EQ(Field(*s4, "StdTraces", "DataType")->GetLength(), 1);
    EXPECT_EQ(Field(*s4, "StdBidCodes", "Desc")->GetLength(), 60);
}

TEST(SchemaReading, FieldTypesAndLayout)
{
    CRStrmStrIn in(R"(Version("0003")
SrcCtr { Name("T")
 Fld { Name("Flag") Type("b") }
 Fld { Name("Code") Len(9) }
 Fld { Name("When") Type("dt") }
 Fld { Name("Day") Type("Date") }
 Fld { Name("Qty") Type("N") Dec(2) Commas(1) Format("%.1f") }
 Fld { Name("At") Type("T") Desc("Time of day") }
 Index { FldAscend("Code") FldDescend("Qty") }
})");
    // Type names are read without regard to case, and the word "Date" works as well as "D".
    CRDBaseCtr db;
    db.ReadSchema(in);
    ASSERT_EQ(in.HasErrors(), 0) << qPrintable(in.GetErrorText(0));
    EXPECT_EQ(db.GetSchemaVersion(), QLatin1String("0003"));
    struct Expect {
        const char* name;
        CRDFldCtr::Type type;
        int offset;
        int size;
        int varType;
    };
    // Each offset is the one before plus its stored size, with no padding: 0 + 1 = 1, 1 + 10 = 11,
    // 11 + 13 = 24, 24 + 9 = 33, 33 + 8 = 41. The last field adds 4, which gives the record length
    // of 45 checked below. A field inserted in the middle therefore moves all that follow it.
    for (const Expect e : {Expect{"Flag", CRDFldCtr::Flag, 0, 1, DataVarFlag},
                           Expect{"Code", CRDFldCtr::String, 1, 10, DataVarText},
                           Expect{"When", CRDFldCtr::DateTime, 11, 13, DataVarDateTime},
                           Expect{"Day", CRDFldCtr::Date, 24, 9, DataVarDate},
                           Expect{"Qty", CRDFldCtr::Number, 33, 8, DataVarNumber},
                           Expect{"At", CRDFldCtr::Time, 41, 4, DataVarTime}}) {
        // Looked up by name, so a wrong offset is reported with the field it belongs to.
        const CRDFldCtr* f = Field(db, "T", e.name);
        ASSERT_TRUE(f) << e.name;
        EXPECT_EQ(f->GetType(), e.type) << e.name;
        EXPECT_EQ(f->GetOffset(), e.offset) << e.name;
        EXPECT_EQ(f->StoredSize(), e.size) << e.name;
        EXPECT_EQ(f->GetVarType(), e.varType) << e.name;
    }
    EXPECT_EQ(Field(db, "T", "Flag")->GetDesc(), QLatin1String("Flag"));  // defaults to the name
    EXPECT_EQ(Field(db, "T", "At")->GetDesc(), QLatin1String("Time of day"));
    EXPECT_TRUE(Field(db, "T", "Qty")->HasCommas());
    EXPECT_EQ(Field(db, "T", "Qty")->GetFormat(), QLatin1String("%.1f"));
    EXPECT_EQ(db.GetTable(0)->GetFixedLength(), 45);
    const auto* idx = static_cast<const CRDIdxCtr*>(db.GetTable(0)->GetIndex(0));
    // Code takes 10 bytes and Qty 8, the same sizes as in the record, so the key has 18.
    EXPECT_EQ(idx->GetKeyLength(), 18);
    // FldDescend clears the ascending mark; the segments keep the order in which the index lists
    // them.
    EXPECT_EQ(idx->Segments()[1].ascending, 0);

    // One flag and one 9-character string: offsets 0 and 1, 11 bytes, a buffer of 15.
    CRStrmStrIn small(R"(SrcCtr { Name("S") Fld { Name("F") Type("B") } Fld { Name("N") Len(9) } Index { FldAscend("N") } })");
    CRDBaseCtr db2;
    db2.ReadSchema(small);
    EXPECT_EQ(Field(db2, "S", "N")->GetOffset(), 1);
    EXPECT_EQ(db2.GetTable(0)->GetFixedLength(), 11);
    EXPECT_EQ(db2.GetTable(0)->GetRecBufSize(), 15);
}

TEST(SchemaReading, MalformedSchemasAreReported)
{
    // Wraps the given fields in a table named T and puts an index on A behind them. A case
    // therefore has to define a field A, unless its own fault is reported before that index is
    // read. An Index inside the body comes ahead of the fixed one.
    auto table = [](const char* body) {
        return QByteArray(R"(SrcCtr { Name("T") )") + body + R"( Index { FldAscend("A") } })";
    };
    // The error is the text of the first report only.
    struct Case {
        QByteArray schema;
        const char* error;
    };
    // Field names are compared without regard to case, so "Size" and "SIZE" clash. Len is required
    // for strings and refused for other types, while Dec and Commas belong to numbers; a field
    // without a Type is a string, which is why a bare name asks for Len. An unknown property is an
    // error here, unlike in lookup lists.
    const Case cases[] = {
        {table(R"(Fld { Name("A") Type("X") Len(3) })"), "Invalid field type (B,D,DT,N,S,T)"},
        {table(R"(Fld { Name("A") Len(0) })"), "Len must be greater than zero"},
        {table(R"(Fld { Name("A") Type("N") Dec(-1) })"), "Dec must be zero or greater"},
        {table(R"(Fld { Type("N") } Fld { Name("A") Len(2) })"), "Data field name required"},
        {table(R"(Fld { Name("A") })"), "Need Len=XX for strings"},
        {table(R"(Fld { Name("A") Type("N") Len(4) })"), "Len=XX is only for strings"},
        {table(R"(Fld { Name("A") Len(4) Dec(2) })"), "Dec=XX is only for numbers"},
        {table(R"(Fld { Name("A") Type("D") Commas(1) })"), "Commas=XX is only for numbers"},
        {table(R"(Fld { Name("A") Type("N") } Fld { Name("Size") Type("N") } Fld { Name("SIZE") Type("B") })"),
         "Duplicate field name"},
        {table(R"(Fld { Name("A") Type("N") } Index { FldAscend("Z") })"), "Field not found"},
        {table(R"(Fld { Name("A") Type("N") } Index { })"), "Fields required"},
        {R"(SrcCtr { Name("T") })", "Fields required"},
        {R"(SrcCtr { Fld { Name("A") Type("N") } Index { FldAscend("A") } })", "Data source name required"},
        {R"(Version("0001"))", "Data sources required"},
        {table(R"(Fld { Name("A") Type("N") Width(3) })"), "Unexpected property \"Width\""},
        {R"(Tables { SrcCtr { Name("T") } } )", "Unexpected property \"Tables\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.schema.constData());
        EXPECT_EQ(FirstError(c.schema), QLatin1String(c.error));
    }
    // Reports carry code 1 and the error flag; a table with a problem is left out.
    CRStrmStrIn in(table(R"(Fld { Name("A") Type("X") })") + R"( SrcCtr { Name("U") Fld { Name("B") Type("N") } Index { FldAscend("B") } })");
    // Two tables are read from one stream: T, whose field has an unknown type, and a correct table
    // U after it.
    CRDBaseCtr db;
    db.ReadSchema(in);
    int code = 0;
    int flags = 0;
    // Asserted first, because code and flags mean nothing when there is no report.
    ASSERT_TRUE(in.GetErrors().GetError(0, &code, &flags));
    EXPECT_EQ(code, 1);
    EXPECT_EQ(flags & CRError::FlagError, CRError::FlagError);
    // A caller that goes on after errors must be ready for a missing table.
    EXPECT_FALSE(db.GetSource(QStringLiteral("T")));
}

TEST(SchemaReading, IndexFieldsMustBelongToTheTableItself)
{
    CRStrmStrIn other(R"(SrcCtr { Name("Other") Fld { Name("Name") Len(9) } Index { FldAscend("Name") } })");
    CRDBaseCtr db;
    // The other table is read first, because the join below needs it to exist.
    db.ReadSchema(other);
    CRDSrcCtr table(&db, 1);
    // With the join in place, "Other.Name" names a real field that the table can reach. The index
    // must still refuse it, since a key is built from the bytes of the table's own record.
    table.SetJoined(db.GetSource(QStringLiteral("Other")));
    CRStrmStrIn in(R"(T { Name("T") Fld { Name("Own") Len(3) } Index { FldAscend("Other.Name") } })");
    // Moves onto the object T, because the table reads from the stream's current object and not
    // from the start of the text.
    ASSERT_TRUE(in.Next());
    table.ReadSchema(in);
    EXPECT_EQ(in.GetErrorText(0), QLatin1String("Field not found"));
}
