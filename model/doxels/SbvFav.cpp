// Favourites: making them from detail scales and doxels, their stream form and their storage
// in the project preferences.
#include "model/doxels/SbvFav.h"

#include "foundation/GuidText.h"
#include "foundation/Kwd.h"
#include "foundation/PrefNames.h"
#include "foundation/Scale.h"
#include "foundation/StrmTxt.h"
#include "foundation/ValueList.h"
#include "model/doxels/DoxStore.h"
#include "model/doxels/SbvDoxAno.h"
#include "model/records/ProjPrefStore.h"
#include "model/records/Trace.h"

namespace {

// Turns detail scales and doxels into favourites by keeping their stream text, and builds them
// again from that text. SetDetScale, SetDoxel and the group branch of SetDoxelIds start with
// Become, which drops what the previous content left behind. A group writes no text of its own but
// holds one member favourite per doxel. LoadFavs and SaveFavs keep a list of favourites in project
// preferences numbered from 0 without gaps.
enum : int { KwType, KwAnoType, KwCrAno, KwPtDrag, KwGuid, KwDesc, KwStrm, KwMem };

const RKwdEntry kFavKeys[] = {
    {KwType, "Type"}, {KwAnoType, "AnoType"}, {KwCrAno, "CrAno"}, {KwPtDrag, "PtDrag"},
    {KwGuid, "Guid"}, {KwDesc, "Desc"},       {KwStrm, "Strm"},   {KwMem, "Mem"},
    {0, nullptr},
};

// TypeNone has no entry; it is what reading an unlisted type name gives.
const RKwdEntry kFavTypes[] = {
    {CSbvFav::TypeDetScale, "DetScale"}, {CSbvFav::TypeAno, "DoxAno"}, {CSbvFav::TypeTko, "DoxTko"},
    {CSbvFav::TypeGroup, "MultDox"},     {0, nullptr},
};

const RKwdEntry kAnoKinds[] = {
    {CSbvDoxAno::KindText, "AnoText"},   {CSbvDoxAno::KindLine, "AnoLine"},     {CSbvDoxAno::KindRect, "AnoRect"},
    {CSbvDoxAno::KindOval, "AnoOval"},   {CSbvDoxAno::KindHLnk, "AnoHLnk"},     {CSbvDoxAno::KindScrb, "AnoScrb"},
    {CSbvDoxAno::KindCloud, "AnoCloud"}, {CSbvDoxAno::KindHiLt, "AnoHiLt"},     {CSbvDoxAno::KindPSRect, "AnoPSRect"},
    {CSbvDoxAno::KindPSPoly, "AnoPSPoly"}, {CSbvDoxAno::KindDim, "AnoDim"},     {CSbvDoxAno::KindPoly, "AnoPoly"},
    {0, nullptr},
};

// The result of the lookup is used unchecked, so the ID must have an entry in kFavKeys.
QString Key(int id) { return QString::fromLatin1(FindKwdById(kFavKeys, id)->name); }

// A keyword value that names no entry gives the fallback without marking the stream as failed,
// so the properties after it still read.
int KwdOf(CRStrmIn& in, const RKwdEntry* table, int fallback)
{
    const RKwdEntry* entry = FindKwdByName(table, in.GetStr());
    return entry ? entry->id : fallback;
}

QString PrefKey(int index) { return FormatPrefName(RProjPref::FavoriteN, index); }

}  // namespace

CSbvFav::CSbvFav() = default;

CSbvFav::~CSbvFav() { DeleteFavs(m_members); }

void CSbvFav::Clone(CSbvFav& target) const
{
    // Without this test, cloning onto itself would delete the members before they could be copied.
    if (&target == this)
        return;
    DeleteFavs(target.m_members);
    target.m_type = m_type;
    target.m_anoKind = m_anoKind;
    target.m_member = m_member;
    target.m_anoColor = m_anoColor;
    target.m_dragPt = m_dragPt;
    target.m_desc = m_desc;
    // The clone carries the same GUID; a caller that needs a separate identity calls NewGuid on
    // it.
    target.m_guid = m_guid;
    target.m_strm = m_strm;
    if (m_trace) {
        if (!target.m_trace)
            target.m_trace = std::make_unique<CRTrace>();
        target.m_trace->Copy(*m_trace);
    }
    // Members are owned by their array, so each is cloned, along with its own trace, rather than
    // shared.
    for (const auto& member : m_members)
        target.m_members.push_back(member->Clone());
}

std::unique_ptr<CSbvFav> CSbvFav::Clone() const
{
    auto fav = std::make_unique<CSbvFav>();
    Clone(*fav);
    return fav;
}

// Resets everything tied to the old content and takes a new GUID. The description and the drag
// point stay: callers set the description themselves, and SetDoxelIds passes the drag point on to
// the members.
void CSbvFav::Become(int type)
{
    DeleteFavs(m_members);
    m_type = type;
    m_anoKind = -1;
    m_member = 0;
    m_anoColor = 0;
    m_strm.clear();
    m_trace.reset();
    NewGuid();
}

void CSbvFav::SetDetScale(const CRScaleDet& scale)
{
    Become(TypeDetScale);
    m_desc = QString::asprintf("Detail Scale %s", scale.Desc.toUtf8().constData());
    CRStrmStrOut out;
    scale.WriteStrm(out);
    m_strm = QString::fromUtf8(out.GetBuffer());
}

// A doxel that is neither an annotation nor a measurement keeps TypeNone. Its text is stored, but
// CreateDoxel returns null for it.
void CSbvFav::SetDoxel(const CSbvDox& dox)
{
    Become(TypeNone);
    m_desc = dox.GetDisplayDesc();
    if (auto* ano = dynamic_cast<const CSbvDoxAno*>(&dox)) {
        if (m_desc.isEmpty())
            m_desc = QString::asprintf("%s Annotation", ano->GetKindText().toUtf8().constData());
        m_type = TypeAno;
        m_anoKind = ano->GetAnoVals().KindCode;
        m_anoColor = ano->GetAnoVals().LineColor;
    } else if (dox.IsTko()) {
        if (m_desc.isEmpty())
            m_desc = QStringLiteral("Measurement");
        m_type = TypeTko;
        // Write leaves the trace out because the stream text holds it already; after a read,
        // TraceFromStrm restores this copy from there.
        if (const CRTrace* trace = dox.GetTrace())
            m_trace = std::make_unique<CRTrace>(*trace);
    }
    CRStrmStrOut out;
    // Written without a context, and CreateDoxel reads it back without one, so no identifiers are
    // mapped on the way.
    dox.Write(out, nullptr);
    m_strm = QString::fromUtf8(out.GetBuffer());
}

// Returns the number of doxels loaded. When none loads, it returns 0 before Become is reached, so
// the favourite keeps its old content.
int CSbvFav::SetDoxelIds(const QString& ids, const CRXlateList& xlate)
{
    QStringList list;
    for (qsizetype pos = 0; pos < ids.size();) {
        const QString id = ReadListStr(ids, pos);
        if (!id.isEmpty())
            list.push_back(id);
    }
    RDoxStore* store = GetDoxStore();
    std::vector<std::unique_ptr<CSbvDox>> doxs;
    for (const QString& id : list) {
        // IDs that do not load are passed over; the rest are transformed before their text is
        // taken, so the favourite holds the transformed coordinates.
        if (auto dox = store ? store->LoadDox(id, 0, 1) : nullptr) {
            dox->Transform(xlate);
            doxs.push_back(std::move(dox));
        }
    }
    if (doxs.empty())
        return 0;
    // The number of IDs asked for decides, not the number loaded: two IDs of which one loads still
    // make a group, with one member.
    if (list.size() == 1) {
        SetDoxel(*doxs.front());
        return 1;
    }
    Become(TypeGroup);
    int annotations = 0;
    for (const auto& dox : doxs) {
        auto member = std::make_unique<CSbvFav>();
        member->m_dragPt = m_dragPt;
        member->SetDoxel(*dox);
        // Must follow SetDoxel, whose call to Become sets the mark back to 0.
        member->m_member = 1;
        if (member->m_type == TypeAno)
            ++annotations;
        m_members.push_back(std::move(member));
    }
    m_desc = FormatDoxCounts(GetMemberCount() - annotations, annotations);
    return int(doxs.size());
}

void CSbvFav::NewGuid() { m_guid = NewGuidText(); }

// Never returns null: for any other type the result is a default scale.
std::unique_ptr<CRScaleDet> CSbvFav::CreateDetScale() const
{
    auto scale = std::make_unique<CRScaleDet>();
    if (m_type == TypeDetScale) {
        CRStrmStrIn in(m_strm.toUtf8());
        scale->ReadStrm(in);
    }
    return scale;
}

std::unique_ptr<CSbvDox> CSbvFav::CreateDoxel() const
{
    if (m_type != TypeAno && m_type != TypeTko)
        return nullptr;
    CRStrmStrIn in(m_strm.toUtf8());
    return ReadDoxel(in, nullptr);
}

QString CSbvFav::GetCountDesc() const
{
    if (m_type != TypeGroup)
        return {};
    int measurements = 0;
    for (const auto& member : m_members)
        measurements += member->m_type == TypeTko ? 1 : 0;
    return FormatDoxCounts(measurements, GetMemberCount() - measurements);
}

std::unique_ptr<CSbvFav> CSbvFav::TakeMember(int index)
{
    if (m_type != TypeGroup || index < 0 || index >= GetMemberCount())
        return nullptr;
    // Compared before the array changes, to learn whether the description is the automatic one. "2
    // Measurements" then becomes "1 Measurement", while a description worded otherwise stays.
    const bool counted = m_desc == GetCountDesc();
    std::unique_ptr<CSbvFav> member = std::move(m_members[size_t(index)]);
    m_members.erase(m_members.begin() + index);
    if (counted)
        m_desc = GetCountDesc();
    return member;
}

bool CSbvFav::InsertMember(int index, std::unique_ptr<CSbvFav> member)
{
    // Groups do not nest. An index equal to the member count appends. The member is taken by
    // value, so a refused one is destroyed on return.
    if (m_type != TypeGroup || !member || member->m_type == TypeGroup || index < 0 || index > GetMemberCount())
        return false;
    const bool counted = m_desc == GetCountDesc();
    m_members.insert(m_members.begin() + index, std::move(member));
    if (counted)
        m_desc = GetCountDesc();
    return true;
}

// Dropping the returned pointer destroys the member; an index out of range does nothing.
void CSbvFav::DeleteMember(int index) { TakeMember(index); }

CSbvFav* CSbvFav::GetMember(int index) const
{
    return index >= 0 && index < GetMemberCount() ? m_members[size_t(index)].get() : nullptr;
}

void CSbvFav::Write(CRStrmOut& out) const
{
    out.WriteKwd(Key(KwType), kFavTypes, m_type);
    if (m_type == TypeAno) {
        out.WriteKwd(Key(KwAnoType), kAnoKinds, m_anoKind);
        // The unsigned colour travels as a signed number, and ReadProps casts it back, so a value
        // with the top bit set is written as negative yet returns unchanged.
        out.WriteInt(Key(KwCrAno), std::int32_t(m_anoColor));
    }
    QString drag;
    AppendListIntPair(drag, m_dragPt.x, m_dragPt.y);
    out.WriteStr(Key(KwPtDrag), drag);
    out.WriteStr(Key(KwGuid), m_guid);
    out.WriteStr(Key(KwDesc), m_desc);
    if (m_type != TypeGroup)
        out.WriteStr(Key(KwStrm), m_strm);
    else {
        for (const auto& member : m_members) {
            out.BeginObject(Key(KwMem));
            member->Write(out);
            out.EndObject();
        }
    }
}

// Meant for a newly made favourite: properties absent from the stream keep their values, and
// members are added to those already held.
void CSbvFav::Read(CRStrmIn& in) { ReadProps(in, true); }

void CSbvFav::ReadProps(CRStrmIn& in, bool topLevel)
{
    while (in.Next()) {
        if (in.IsObject()) {
            // Members are accepted at the top level only. Inside a member, a further "Mem" object
            // is skipped like an unknown one, which keeps groups one level deep.
            if (topLevel && in.MatchProp(kFavKeys) == KwMem) {
                auto member = std::make_unique<CSbvFav>();
                member->ReadProps(in, false);
                member->m_member = 1;
                m_members.push_back(std::move(member));
            } else {
                in.LeaveLevels(-1);
            }
            continue;
        }
        switch (in.MatchProp(kFavKeys)) {
        case KwType: m_type = KwdOf(in, kFavTypes, TypeNone); break;
        case KwAnoType: m_anoKind = KwdOf(in, kAnoKinds, -1); break;
        case KwCrAno: m_anoColor = COLORREF(in.GetInt()); break;
        case KwPtDrag: {
            const QString list = in.GetStr();
            qsizetype pos = 0;
            int x = 0;
            int y = 0;
            ReadListIntPair(list, pos, x, y);
            m_dragPt = {x, y};
            break;
        }
        case KwGuid: m_guid = in.GetStr(); break;
        case KwDesc: m_desc = in.GetStr(); break;
        case KwStrm: m_strm = in.GetStr(); break;
        default: break;
        }
    }
    // Waits for the end of the loop because it needs both the type and the stream text, which may
    // come in either order.
    if (m_type == TypeTko)
        TraceFromStrm();
}

// Takes the first property named "Trace", in upper or lower case, and stops there. Without one,
// m_trace stays as it was.
void CSbvFav::TraceFromStrm()
{
    CRStrmStrIn in(m_strm.toUtf8());
    while (in.Next()) {
        if (in.IsObject() || in.GetName().compare(QLatin1String("Trace"), Qt::CaseInsensitive) != 0)
            continue;
        m_trace = std::make_unique<CRTrace>();
        m_trace->FromStr(in.GetStr(), true);
        return;
    }
}

// Frees the favourites from the last to the first and leaves the array empty.
void DeleteFavs(CSbvFavArray& favs)
{
    while (!favs.empty())
        favs.pop_back();
}

void LoadFavs(const QString& projId, CSbvFavArray& favs)
{
    RProjPrefStore* store = GetProjPrefStore();
    QString text;
    // The first number without a preference ends the list: with 0, 1 and 3 stored, 3 is not
    // loaded. The favourites are appended to what the array already holds.
    for (int n = 0; store && store->GetProjPref(projId, PrefKey(n), text, true); ++n) {
        CRStrmStrIn in(text.toUtf8());
        auto fav = std::make_unique<CSbvFav>();
        fav->Read(in);
        favs.push_back(std::move(fav));
    }
}

void SaveFavs(const QString& projId, CSbvFavArray& favs)
{
    RProjPrefStore* store = GetProjPrefStore();
    if (!store)
        return;
    int i = 0;
    for (const auto& fav : favs) {
        // Assigned before writing, so that the stored favourite and the one in memory share the
        // GUID.
        if (fav->GetGuid().isEmpty())
            fav->NewGuid();
        CRStrmStrOut out;
        fav->Write(out);
        store->SetProjPref(projId, PrefKey(i++), QString::fromUtf8(out.GetBuffer()), true);
    }
    // Removes what a longer list left behind. With five stored and three saved now, 0 to 2 are
    // overwritten, 3 and 4 are deleted, and the failed delete of 5 ends the loop.
    while (store->DeleteProjPref(projId, PrefKey(i), true))
        ++i;
}

const QString& GetFavRowClipFormat()
{
    static const QString format = QStringLiteral("RGuiLRowFavorite");
    return format;
}

// Counts of zero are left out: 2 and 1 give "2 Measurements and 1 Annotation", 0 and 3 give "3
// Annotations", and 0 and 0 give an empty text.
QString FormatDoxCounts(int measurements, int annotations)
{
    QString text;
    if (measurements > 0) {
        text = QString::asprintf("%d Measurement", measurements);
        if (measurements > 1)
            text += QLatin1Char('s');
        if (annotations > 0)
            text += QLatin1String(" and ");
    }
    if (annotations > 0) {
        text += QString::asprintf("%d Annotation", annotations);
        if (annotations > 1)
            text += QLatin1Char('s');
    }
    return text;
}
