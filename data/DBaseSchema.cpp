// Reading a database schema stream: tables ("SrcCtr"), fields ("Fld"), indexes ("Index"),
// lookup lists ("List") and the schema version, with the record layout they imply.
#include "data/DBaseCtr.h"

#include "foundation/ErrorSet.h"
#include "data/LkupLst.h"
#include "foundation/Kwd.h"
#include "foundation/Strm.h"

namespace {

// Reads a schema stream by descent: the database reader creates tables, a table creates its fields
// and indexes, and they pull items in turn from one shared CRStrmIn. MatchIn turns each item into
// an id, Finish brings the stream back to the caller's level, and a changed error figure tells the
// caller to drop the object just read. Field offsets add up while a table is read, so
// BuildDefinition can run only after the whole stream is done. Ids start at 1 because 0 stands for
// "no match".
enum : int { kList = 1, kSrcCtr, kVersion, kName, kSingleRec, kVariable, kFld, kIndex, kType, kDesc,
             kFormat, kLen, kDec, kCommas, kFldAscend, kFldDescend };

const RKwdEntry kTopProps[] = {{kList, "List"}, {kSrcCtr, "SrcCtr"}, {kVersion, "Version"}, {0, nullptr}};
const RKwdEntry kSrcProps[] = {{kName, "Name"}, {kSingleRec, "SingleRec"}, {kVariable, "Variable"},
                               {kFld, "Fld"}, {kIndex, "Index"}, {0, nullptr}};
const RKwdEntry kFldProps[] = {{kType, "Type"}, {kName, "Name"}, {kDesc, "Desc"}, {kFormat, "Format"},
                               {kLen, "Len"}, {kDec, "Dec"}, {kCommas, "Commas"}, {0, nullptr}};
const RKwdEntry kIdxProps[] = {{kFldAscend, "FldAscend"}, {kFldDescend, "FldDescend"}, {0, nullptr}};

// Schema problems do not stop the stream: reading goes on with the next item.
void Report(CRStrmIn& in, const QString& message)
{
    in.GetErrors().AddError(1, message, CRError::FlagError, in.GetPosText());
}

bool IsObjectProp(int id) { return id == kList || id == kSrcCtr || id == kFld || id == kIndex; }

// The keyword of the current item, or 0 after reporting it (an unknown object is skipped).
int MatchIn(CRStrmIn& in, const RKwdEntry* table)
{
    const RKwdEntry* e = FindKwdByName(table, in.GetName());
    if (e && IsObjectProp(e->id) == in.IsObject())
        return e->id;
    Report(in, QStringLiteral("Unexpected property \"%1\"").arg(in.GetName()));
    // Without this skip the next Next() would enter the unknown object and take its contents for
    // properties of the current one.
    if (in.IsObject())
        in.LeaveLevels(-1);
    return 0;
}

// After an object that stopped reading early, back to the level it was met at.
void Finish(CRStrmIn& in, int level)
{
    if (in.GetDepth() > level)
        in.LeaveLevels(level);
}

}  // namespace

void CRDBaseCtr::ReadSchema(CRStrmIn& in)
{
    const int level = in.GetDepth();
    while (in.Next()) {
        // Taken before the item is matched and read, so the comparison afterwards covers errors
        // from nested readers too. A bad field therefore costs not just itself but also the table
        // that holds it.
        const int before = in.HasErrors();
        switch (MatchIn(in, kTopProps)) {
        case kList: {
            auto list = std::make_unique<CRLkupLst>();
            list->ReadStream(in);
            Finish(in, level);
            if (in.HasErrors() == before)
                m_lists.push_back(std::move(list));
            break;
        }
        case kSrcCtr: {
            // The number is the count of tables kept so far. A rejected table leaves no gap,
            // because the next one gets the same number.
            auto table = std::make_unique<CRDSrcCtr>(this, int(m_tables.size()));
            table->ReadSchema(in);
            Finish(in, level);
            if (in.HasErrors() == before) {
                // The helper sees a table only once its fields and indexes are complete and
                // accepted.
                if (m_helperFactory)
                    m_helperFactory->AttachHelper(*table);
                m_tables.push_back(std::move(table));
            }
            break;
        }
        case kVersion: m_schemaVersion = in.GetStr(); break;
        default: break;
        }
    }
    if (m_tables.empty())
        Report(in, QStringLiteral("Data sources required"));
    // Runs after the loop, when the list of tables and their numbers are final.
    for (size_t i = 0; i < m_tables.size(); ++i)
        GetTable(int(i))->BuildDefinition(int(i));
}

void CRDSrcCtr::ReadSchema(CRStrmIn& in)
{
    // One less than the depth at entry, so level + 1 below is the table's own level, where its
    // next property is read.
    const int level = in.GetDepth() - 1;
    int offset = 0;
    while (in.Next()) {
        const int before = in.HasErrors();
        switch (MatchIn(in, kSrcProps)) {
        case kName: m_name = in.GetStr(); break;
        case kSingleRec: m_singleRecord = in.GetInt() != 0; break;
        case kVariable: m_variable = in.GetInt() != 0; break;
        case kFld: {
            auto field = std::make_unique<CRDFldCtr>(this, int(m_fields.size()));
            field->ReadSchema(in);
            Finish(in, level + 1);
            if (in.HasErrors() != before)
                break;
            // Checked before an offset is given out, so a rejected duplicate takes up no room in
            // the record.
            if (FieldByName(field->GetName())) {
                Report(in, QStringLiteral("Duplicate field name"));
                break;
            }
            // Fields are packed in stream order without padding. Stored sizes of 8, 11 and 9 give
            // offsets 0, 8 and 19 and a fixed length of 28, so reordering Fld items changes the
            // record layout.
            field->SetOffset(offset);
            offset += field->StoredSize();
            m_fields.push_back(std::move(field));
            break;
        }
        // An index looks its fields up in this table while it is read, so the Fld items it names
        // must come earlier in the stream.
        case kIndex: {
            auto index = std::make_unique<CRDIdxCtr>(this, int(m_indexes.size()));
            index->ReadSchema(in);
            Finish(in, level + 1);
            if (in.HasErrors() == before)
                m_indexes.push_back(std::move(index));
            break;
        }
        default: break;
        }
    }
    m_fixedLength = offset;
    m_curLength = m_fixedLength;
    // The buffer is zero-filled and four bytes longer than the fixed part: 32 bytes for a fixed
    // length of 28.
    m_record = QByteArray(m_fixedLength + 4, '\0');
    if (m_fields.empty())
        Report(in, QStringLiteral("Fields required"));
    if (m_name.isEmpty())
        Report(in, QStringLiteral("Data source name required"));
}

// The loop only collects values; the checks follow it because properties may come in any order,
// for instance Len before Type.
void CRDFldCtr::ReadSchema(CRStrmIn& in)
{
    bool typeBad = false;
    bool hasDesc = false;
    bool hasLen = false;
    bool hasDec = false;
    bool commas = false;
    int len = 0;
    int dec = 0;
    while (in.Next()) {
        switch (MatchIn(in, kFldProps)) {
        case kType: {
            const QString t = in.GetStr().toUpper();
            // Only the first letter counts, in either case, except after D: "DT" is DateTime,
            // while "D" and "Date" are Date. Empty text yields a null character and so a bad type.
            const QChar c = t.isEmpty() ? QChar() : t.front();
            if (c == QLatin1Char('B'))
                m_type = Flag;
            else if (c == QLatin1Char('D'))
                m_type = t.size() > 1 && t[1] == QLatin1Char('T') ? DateTime : Date;
            else if (c == QLatin1Char('N'))
                m_type = Number;
            else if (c == QLatin1Char('S'))
                m_type = String;
            else if (c == QLatin1Char('T'))
                m_type = Time;
            else
                typeBad = true;
            break;
        }
        case kName: m_name = in.GetStr(); break;
        case kDesc:
            m_desc = in.GetStr();
            hasDesc = true;
            break;
        case kFormat: m_format = in.GetStr(); break;
        case kLen:
            len = in.GetInt();
            hasLen = true;
            break;
        case kDec:
            dec = in.GetInt();
            hasDec = true;
            break;
        case kCommas: commas = in.GetInt() != 0; break;
        default: break;
        }
    }
    if (typeBad) {
        // Falling back to String keeps the checks and the size switch below on a known type. A bad
        // type without Len is thus reported twice, the second time for the missing length.
        m_type = String;
        Report(in, QStringLiteral("Invalid field type (B,D,DT,N,S,T)"));
    }
    if (hasLen && len <= 0)
        Report(in, QStringLiteral("Len must be greater than zero"));
    if (hasDec && dec < 0)
        Report(in, QStringLiteral("Dec must be zero or greater"));
    if (m_name.isEmpty())
        Report(in, QStringLiteral("Data field name required"));
    // Only an absent Desc takes the name; one that is given but empty stays empty.
    if (!hasDesc)
        m_desc = m_name;
    if (m_type == String && !hasLen)
        Report(in, QStringLiteral("Need Len=XX for strings"));
    // A Len of zero or less was already reported above, so it is left out here to avoid a second
    // message.
    if (m_type != String && hasLen && len > 0)
        Report(in, QStringLiteral("Len=XX is only for strings"));
    if (m_type != Number && dec > 0)
        Report(in, QStringLiteral("Dec=XX is only for numbers"));
    if (m_type != Number && commas)
        Report(in, QStringLiteral("Commas=XX is only for numbers"));
    // Negative input is raised to zero, so a string's size cannot fall below 1.
    m_length = std::max(len, 0);
    m_decimals = std::max(dec, 0);
    m_commas = commas;
    switch (m_type) {
    case Flag: m_size = 1; break;
    case Date: m_size = 9; break;
    case DateTime: m_size = 13; break;
    case Number: m_size = 8; break;
    // A string takes one byte more than its Len: Len=10 is stored in 11 bytes.
    case String: m_size = m_length + 1; break;
    case Time: m_size = 4; break;
    }
    // BuildDefinition passes this mode on with each index segment made from the field.
    m_keyMode = m_type == Number ? DbSegFloat : (m_type == Time ? DbSegSigned : DbSegBytes);
}

// Each property adds one key segment, so the order in the stream is the order of the fields in the
// key.
void CRDIdxCtr::ReadSchema(CRStrmIn& in)
{
    while (in.Next()) {
        const int id = MatchIn(in, kIdxProps);
        if (id != kFldAscend && id != kFldDescend)
            continue;
        CRDataFld* f = m_source->FindField(in.GetStr());
        // The field must belong to this very table: its offset is meaningful only in this table's
        // record, and the cast to CRDFldCtr below relies on it.
        if (!f || f->GetSource() != m_source) {
            Report(in, QStringLiteral("Field not found"));
            continue;
        }
        m_segments.push_back(CRDataIFld{id == kFldAscend ? 1 : 0, f});
        m_keyLength += static_cast<const CRDFldCtr*>(f)->StoredSize();
    }
    if (m_segments.empty())
        Report(in, QStringLiteral("Fields required"));
}

// Adds up the sizes of the segments before the given one. With sizes 8 and 11, segment 0 starts at
// 0 and segment 1 at 8; a number past the end gives the whole key length, 19.
int CRDIdxCtr::SegmentOffset(int segment) const
{
    int at = 0;
    for (int i = 0; i < segment && i < int(m_segments.size()); ++i)
        at += static_cast<const CRDFldCtr*>(m_segments[size_t(i)].field)->StoredSize();
    return at;
}

// Turns the fields and indexes into the description the database layer uses. Offsets must already
// be set, and a second call replaces the earlier definition.
void CRDSrcCtr::BuildDefinition(int number)
{
    m_number = number;
    auto def = std::make_unique<RDbMemberDef>();
    def->name = m_name;
    def->recordLength = m_fixedLength;
    def->variable = m_variable;
    for (const auto& idx : m_indexes) {
        RDbIndexDef d;
        for (const CRDataIFld& seg : idx->Segments()) {
            const auto* f = static_cast<const CRDFldCtr*>(seg.field);
            // Segment offsets are positions in the record, not in the key. The descending flag is
            // combined with the field's key mode, so one field can be ascending in one index and
            // descending in another.
            d.segments.push_back({f->GetOffset(), f->StoredSize(),
                                  f->KeyMode() | (seg.ascending ? 0 : DbSegDescending)});
        }
        def->indexes.push_back(std::move(d));
    }
    m_definition = std::move(def);
}
