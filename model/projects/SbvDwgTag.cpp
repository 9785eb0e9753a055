// Drawing records, page use and drawing comparisons.
#include "model/projects/SbvDwgTag.h"

#include "foundation/PathFns.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <iterator>

// Compares, copies, sorts and grades drawing records, collects which kinds of markup lie on the
// pages of a drawing, and maps points between the two pages of a comparison. The status code a
// record works out is the index into the icon table at the end, so the two must change together.
// Page use gathers in a map that owns its entries until it is freed. In a comparison, MapPt turns
// a point, hands it to MapPtUnrotated and turns it back, while SetOffsets runs the middle steps in
// reverse and stores the alignment in the record.
CSbvDwgSource::~CSbvDwgSource() = default;

CSbvDwgTag::CSbvDwgTag() = default;
CSbvDwgTag::~CSbvDwgTag() = default;

bool CSbvDwgTag::IsDwgFile() const
{
    static const QSet<QString> types = [] {
        QSet<QString> set;
        SplitListToSet(QStringLiteral("tif;tiff;cpc;cal;pdf;pln;ivs;bmp;gif;jpg;jpeg;png"), set);
        return set;
    }();
    const qsizetype dot = FindPathExt(DocFile);
    // File types are told by their extension in any case ("A101.PDF").
    return dot >= 0 && ExtSetHas(types, DocFile.mid(dot + 1).toLower());
}

void CSbvDwgTag::SetDocFile(const QString& file)
{
    DocFile = file;
    if (m_source)
        m_source->OnDocFile(file);
}

bool CSbvDwgTag::IsSameDwg(const CSbvDwgTag& other) const
{
    // Two DocIDs settle the matter alone. Otherwise both records need a source, so a record with
    // neither DocID nor source is not even the same as itself.
    if (!DocID.isEmpty() && !other.DocID.isEmpty())
        return DocID == other.DocID;
    if (!m_source || !other.m_source)
        return false;
    return m_source->GetIdentifier() == other.m_source->GetIdentifier();
}

bool CSbvDwgTag::MaySave() const { return !m_source || m_source->MaySave(); }

// The tests run in order of precedence. A marked drawing deleted from the plan room gives 3 + 1 +
// 4 = 8, but with a new post date as well it gives 5 + 1 = 6, because the deletion counts only
// when nothing newer is known.
int CSbvDwgTag::GetStatus() const
{
    const int m = Marked ? 1 : 0;
    if (DocFile.isEmpty() && m_source)
        return NextVersRemID.isEmpty() ? 0 : 1;
    if (DocID.isEmpty() || Temporary)
        return 2;
    // A post date of its own is no newer version: only a new post or a newer version is.
    if (NextVersRemID.isEmpty() && NewPostDate == 0)
        return 3 + m + (RemDelete ? 4 : 0);
    return 5 + m;
}

void SetDwgFileInArray(CSbvDwgTagArray& tags, const QString& docId, const QString& file, const QString& docType)
{
    // The loop goes on after a match, as several records may share a DocID. SetDocFile is used so
    // that each one's source hears of the change.
    for (auto& tag : tags) {
        if (tag->DocID == docId) {
            tag->SetDocFile(file);
            tag->DocType = docType;
        }
    }
}

// Records cannot be copied by the language, so a new field must be added here by hand. Selected,
// RowVersion and the unchecked protected source keep their defaults. DocFile is assigned directly,
// as the copy has no source to tell.
std::unique_ptr<CSbvDwgTag> CopyDwgTag(const CSbvDwgTag& from)
{
    auto to = std::make_unique<CSbvDwgTag>();
    to->DocID = from.DocID;
    to->ProjID = from.ProjID;
    to->Desc = from.Desc;
    to->DocType = from.DocType;
    to->DocFile = from.DocFile;
    to->ProjRelPath = from.ProjRelPath;
    to->RemoteURL = from.RemoteURL;
    to->Rotation = from.Rotation;
    to->Source = from.Source;
    to->DrawingNum = from.DrawingNum;
    to->CurrVersRemID = from.CurrVersRemID;
    to->NextVersRemID = from.NextVersRemID;
    to->PrevVersRemID = from.PrevVersRemID;
    to->Version = from.Version;
    to->Formats = from.Formats;
    to->Hidden = from.Hidden;
    to->PageCount = from.PageCount;
    to->IsSpec = from.IsSpec;
    to->PostDate = from.PostDate;
    to->RemDelete = from.RemDelete;
    to->NewPostDate = from.NewPostDate;
    to->RelPath = from.RelPath;
    to->Marked = from.Marked;
    to->AsnCount = from.AsnCount;
    to->Temporary = from.Temporary;
    to->BmpX = from.BmpX;
    to->ViewText = from.ViewText;
    return to;
}

void InsertDwgTagSorted(CSbvDwgTagArray& tags, std::unique_ptr<CSbvDwgTag> tag)
{
    // Expects an array already in this order. Searching from the end puts an equal description
    // last: "c" goes after both entries of "A", "C", "C".
    size_t at = tags.size();
    while (at > 0 && tags[at - 1]->Desc.compare(tag->Desc, Qt::CaseInsensitive) > 0)
        --at;
    tags.insert(tags.begin() + std::ptrdiff_t(at), std::move(tag));
}

CSbvDwgPgUse::CSbvDwgPgUse(const QString& docId, int page, const QString& doxType) : m_docId(docId)
{
    SetPage(page, doxType);
}

int CSbvDwgPgUse::TypeBit(const QString& doxType)
{
    if (doxType.startsWith(QLatin1String("TKO"), Qt::CaseInsensitive))
        return 2;
    if (doxType.startsWith(QLatin1String("ANO"), Qt::CaseInsensitive))
        return 1;
    if (doxType.startsWith(QLatin1String("VIEW"), Qt::CaseInsensitive))
        return 4;
    return 0;
}

int CSbvDwgPgUse::SetPage(int page, const QString& doxType)
{
    if (page < 0)
        return 0;
    // An unknown type still grows the bytes, so the page counts in GetPageCount although its bit
    // is 0. Page 3 on an empty record makes four bytes; "TKO" and then "VIEW" there give 2 | 4 =
    // 6.
    if (page >= m_pages.size())
        m_pages.resize(page + 1, '\0');
    const int bit = TypeBit(doxType);
    m_pages[page] = char(m_pages[page] | bit);
    return bit;
}

int CSbvDwgPgUse::GetPage(int page) const
{
    return page >= 0 && page < m_pages.size() ? int(quint8(m_pages[page])) : 0;
}

void AddDoxPageUse(CSbvDwgPgUseMap& map, const QString& docId, int page, const QString& doxType)
{
    // A missing drawing yields a null pointer. The map owns the new entry, which FreeDwgPgUseMap
    // deletes.
    if (CSbvDwgPgUse* use = map.value(docId))
        use->SetPage(page, doxType);
    else
        map.insert(docId, new CSbvDwgPgUse(docId, page, doxType));
}

void FreeDwgPgUseMap(CSbvDwgPgUseMap& map)
{
    qDeleteAll(map);
    map.clear();
}

int CSbvDwgCmp::GetTotalRotation() const
{
    // One correction is enough only for sums from -360 to 719: 270 + 180 = 450 gives 90.
    int total = BaseRotation + NewRelRotate;
    if (total >= 360)
        total -= 360;
    else if (total < 0)
        total += 360;
    return total;
}

int CSbvDwgCmp::SetTotalRotation(int total)
{
    // A total of 0 over a base of 270 gives -270, stored as 90, and GetTotalRotation returns 0
    // again.
    int rel = total - BaseRotation;
    if (rel < 0)
        rel += 360;
    else if (rel >= 360)
        rel -= 360;
    NewRelRotate = rel;
    return rel;
}

void CSbvDwgCmpXfm::SetOffsets(int ax, int ay, int bx, int by, CSbvDwgCmp& cmp)
{
    const double q = InvScale;
    auto round = [](double v) { return int(std::trunc(v + 0.5)); };
    // MapPtUnrotated multiplies by InvScale last, so the way back divides by it first.
    if (q != 1.0 && q != 0.0) {
        bx = round(bx / q);
        by = round(by / q);
    }
    // The x is corrected first, from the still skewed y, and then the y from the corrected x. With
    // OldHeight 1000 and factor 0.01, (207, 302) goes back to (200, 300).
    if (SkewSign > 0) {
        bx = bx - round((OldHeight - by) * SkewFactor);
        by = by - round(bx * SkewFactor);
    } else if (SkewSign < 0) {
        bx = bx - round(by * SkewFactor);
        by = by - round((OldWidth - bx) * SkewFactor);
    }
    OffsetX = ax - bx;
    OffsetY = ay - by;
    cmp.AlignX = OffsetX;
    // This is the constructor's sum for OffsetY solved for dy: an offset of 400 with OldHeight
    // 1000, NewHeight 300 and InvScale 0.5 gives 600 + 400 - 1000 = 0.
    cmp.AlignY = round(NewHeight / (q != 0.0 ? q : 1.0)) + ay - OldHeight - by;
    Cmp = &cmp;
}

POINT CSbvDwgCmpXfm::MapPt(int x, int y) const
{
    const LONG p = OldHeight;
    const LONG q = OldWidth;
    LONG px = x;
    LONG py = y;
    switch (BaseRotation) {
    case 90: px = q - y; py = x; break;
    case 180: px = q - x; py = p - y; break;
    case 270: px = y; py = p - x; break;
    default: break;
    }
    const POINT m = MapPtUnrotated(px, py);
    // Undoes the total rotation in the way the first switch applied the base one. With both at 90,
    // both widths 2000 and no change between, (100, 50) becomes (1950, 100) and then (100, 50)
    // again.
    switch (TotalRotation) {
    case 90: return {m.y, NewWidth - m.x};
    case 180: return {NewWidth - m.x, NewHeight - m.y};
    case 270: return {NewHeight - m.y, m.x};
    default: return m;
    }
}

RECT CSbvDwgCmpXfm::MapRect(const RECT& rect) const
{
    const POINT a = MapPt(rect.left, rect.top);
    const POINT b = MapPt(rect.right, rect.bottom);
    // A turn can swap which corner is left or top, hence the minimum and maximum.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

int CSbvDwgCmpXfm::GetTargetPage() const { return Cmp ? Cmp->NewPage : 0; }

int GetDwgTagIcon(int status)
{
    static constexpr int kIcons[] = {4, 5, 3, 2, 6, 7, 8, 9, 10};
    return status >= 0 && status < int(std::size(kIcons)) ? kIcons[status] : -1;
}
