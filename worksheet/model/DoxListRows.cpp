// The measurement list's order, totals and cell texts.
#include "worksheet/model/DoxListRows.h"

#include "foundation/ValueList.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/records/Trace.h"

#include <QDateTime>

#include <algorithm>

namespace {

// Keeps the measurement rows sorted by integer keys, weaves nested total rows between them and
// makes the text of each cell. m_rows owns measurement and total rows alike, while m_shown holds
// plain pointers into it, so a change to m_rows has to end in RebuildShown. Reorder runs the whole
// course: totals out, sort, totals in, shown rows rebuilt. Insert and Remove skip the sort and
// rely on the rows being in order already. The settings are public, and writing them directly
// changes no row until a reordering call follows.
bool IsQtyValue(int kind)
{
    return kind == 5 || kind == 20 || kind == 24 || kind == 28;
}

// These kinds sort as right-aligned integers instead of by their cell text.
bool IsCountKind(int kind)
{
    return kind == RDoxCol::AsnCnt || kind == RDoxCol::IssAsn || kind == RDoxCol::Page || kind == RDoxCol::DetNum ||
           kind == RDoxCol::Created || kind == RDoxCol::EstAsnCnt;
}

// Thousands separators into the integer digits of a formatted number.
QString InsertSeparators(const QString& text)
{
    // Signs and padding before the first digit are skipped, and the decimals lie beyond end.
    qsizetype first = 0;
    while (first < text.size() && !text[first].isDigit())
        ++first;
    qsizetype end = first;
    while (end < text.size() && text[end].isDigit())
        ++end;
    QString out = text;
    // Working from the right keeps the positions still to come valid: "1234567.89" gets commas at
    // 4 and then 1, giving "1,234,567.89". Stopping above first keeps "123" from starting with a
    // comma.
    for (qsizetype at = end - 3; at > first; at -= 3)
        out.insert(at, QLatin1Char(','));
    return out;
}

// A name new to the total copies the first row's whole value, so its decimals and type come from
// that row; later rows add only their Number.
void AddExtVals(std::map<QString, RDoxListExtVal>& to, const std::map<QString, RDoxListExtVal>& from, double sign)
{
    for (const auto& [name, value] : from) {
        auto it = to.find(name);
        if (it == to.end()) {
            RDoxListExtVal copy = value;
            copy.Number *= sign;
            to.emplace(name, copy);
        } else {
            it->second.Number += sign * value.Number;
        }
    }
}

void AddToTotal(CSbvDoxListInfo& total, const CSbvDoxListInfo& row)
{
    // Counted before the loop, so that 1 below means the first row of the group. A unit cleared by
    // a mismatch stays empty, since a later row with a unit differs from the empty text too.
    ++total.SumCnt;
    for (int s = 0; s < 4; ++s) {
        total.Qty[s] += row.Qty[s];
        // Mixed units show no unit.
        if (total.SumCnt == 1) {
            total.UomLong[s] = row.UomLong[s];
            total.UomShort[s] = row.UomShort[s];
        } else {
            if (total.UomLong[s] != row.UomLong[s])
                total.UomLong[s].clear();
            if (total.UomShort[s] != row.UomShort[s])
                total.UomShort[s].clear();
        }
    }
    AddExtVals(total.ExtVals, row.ExtVals, 1.0);
}

}  // namespace

RDoxListRows::RDoxListRows() = default;
RDoxListRows::~RDoxListRows() = default;

void RDoxListRows::Clear()
{
    // The shown pointers go first, as they point at rows that m_rows is about to delete.
    m_shown.clear();
    m_rows.clear();
}

void RDoxListRows::Load(std::vector<std::unique_ptr<CSbvDoxListInfo>> rows)
{
    Clear();
    m_rows = std::move(rows);
    Reorder(nullptr);
}

int RDoxListRows::Insert(std::unique_ptr<CSbvDoxListInfo> row)
{
    // Taken before the move, which leaves row null.
    CSbvDoxListInfo* added = row.get();
    if (SortCols.empty()) {
        m_rows.push_back(std::move(row));
        RebuildShown();
        return int(m_rows.size()) - 1;
    }
    const bool totals = Totals != 0;
    // Totals must not take part in the key walk below, and the group sums have to be made anew
    // with the added row.
    RemoveTotals(nullptr);
    // Walking back from the end while the previous key is greater keeps equal keys in order.
    const std::vector<int> key = RowKey(*added);
    size_t at = m_rows.size();
    while (at > 0 && RowKey(*m_rows[at - 1]) > key)
        --at;
    m_rows.insert(m_rows.begin() + qsizetype(at), std::move(row));
    if (totals)
        BuildTotals();
    RebuildShown();
    // BuildTotals may have put total rows in front, so at is no longer the row's index.
    return FindRow(added->GetDoxId());
}

bool RDoxListRows::Remove(const QString& doxId)
{
    const int index = FindRow(doxId);
    if (index < 0)
        return false;
    const bool totals = Totals != 0 && !SortCols.empty();
    if (totals)
        RemoveTotals(nullptr);
    // Looked up again because removing the totals shifts the rows behind them, which makes index
    // stale.
    m_rows.erase(m_rows.begin() + FindRow(doxId));
    // The totals are summed again: a group that lost its last row loses its totals.
    if (totals)
        BuildTotals();
    RebuildShown();
    return true;
}

void RDoxListRows::Resort()
{
    Reorder(nullptr);
}

void RDoxListRows::SortByColumn(int kind, bool ascending, bool add, int* focus)
{
    const int column = kind | (ascending ? RDoxCol::Ascending : 0);
    if (add) {
        // A column already sorted on moves to the last place with its new direction, so no kind is
        // sorted on twice. Kind 5 ascending is stored as 0x8005.
        std::erase_if(SortCols, [kind](int c) { return (c & ~RDoxCol::Ascending) == kind; });
        SortCols.push_back(column);
    } else {
        SortCols = {column};
    }
    Reorder(focus);
}

void RDoxListRows::SetTotals(bool on, int* focus)
{
    if (on == (Totals != 0))
        return;
    // The focus is remembered by row and not by index, because total rows coming or going shift
    // the indexes.
    CSbvDoxListInfo* kept = focus && *focus >= 0 && *focus < GetShownCount() ? m_shown[size_t(*focus)] : nullptr;
    if (!on) {
        RemoveTotals(nullptr);
        Totals = 0;
        // With the totals gone and detail still hidden, the list would show no rows at all.
        ShowDetail = 1;
    } else {
        Totals = 1;
        if (!SortCols.empty())
            BuildTotals();
    }
    RebuildShown();
    if (focus && kept) {
        // A row no longer shown, such as a removed total, leaves the focus near its old index,
        // held to the last shown row; an empty list gives -1.
        const auto it = std::find(m_shown.begin(), m_shown.end(), kept);
        *focus = it == m_shown.end() ? std::min(*focus, GetShownCount() - 1) : int(it - m_shown.begin());
    }
}

void RDoxListRows::SetShowDetail(bool on)
{
    // Only m_shown changes; hidden rows stay in m_rows, so FindRow still finds them while
    // FindShownRow gives -1.
    ShowDetail = on ? 1 : 0;
    RebuildShown();
}

void RDoxListRows::SetDecimals(int decimals)
{
    Decimals = std::clamp(decimals, 0, 9);
}

int RDoxListRows::FindRow(const QString& doxId) const
{
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (!m_rows[i]->IsTotal() && m_rows[i]->GetDoxId() == doxId)
            return int(i);
    }
    return -1;
}

int RDoxListRows::FindShownRow(const QString& doxId) const
{
    for (size_t i = 0; i < m_shown.size(); ++i) {
        if (!m_shown[i]->IsTotal() && m_shown[i]->GetDoxId() == doxId)
            return int(i);
    }
    return -1;
}

QString RDoxListRows::FormatNumber(double value) const
{
    return FormatNumber(value, Decimals);
}

QString RDoxListRows::FormatNumber(double value, int decimals) const
{
    // The width matters only without decimals, where 5 becomes " 5"; with decimals the shortest
    // number, such as 0.50, already fills it.
    const QString text = QString::asprintf("%*.*lf", decimals + 2, decimals, value);
    return Separators ? InsertSeparators(text) : text;
}

QString RDoxListRows::CellText(const CSbvDoxListInfo& row, int kind) const
{
    if (row.IsTotal())
        return TotalCellText(row, kind);
    // A measurement that is no takeoff has a blank in each column.
    const CSbvDoxTko* tko = row.GetTko();
    if (!tko)
        return {};
    int slot = 0;
    int base = 0;
    // Tested first so that the kinds of the four slots share one switch on their base kind.
    if (DoxQtySlot(kind, slot, base)) {
        switch (base) {
        case RDoxCol::QtyType:
            // A slot the trace assigns nothing shows nothing.
            return tko->GetDataTypeCode(slot) != CRTrace::NoData ? tko->GetDataTypeName(slot) : QString();
        case RDoxCol::QtyValue: {
            const CRVar& v = row.QtyVar[slot];
            if (v.GetKind() == CRVar::Text)
                return v.GetStr();
            return v.GetKind() == CRVar::Number ? FormatNumber(v.GetDouble()) : QString();
        }
        case RDoxCol::UomLong:
            return row.UomLong[slot];
        default:
            return row.UomShort[slot];
        }
    }
    // Has to come before the extension test, since work-breakdown kinds also lie above
    // RDoxCol::Ext.
    if (kind >= RDoxCol::Wbs) {
        return WbsValue ? WbsValue(*tko, kind - RDoxCol::Wbs) : QString();
    }
    if (kind >= RDoxCol::Ext) {
        const int index = kind - RDoxCol::Ext;
        // The index can outlast the names it was made from, so a kind beyond the list shows
        // nothing.
        if (index >= ExtNames.size())
            return {};
        const auto it = row.ExtVals.find(ExtNames[index]);
        if (it == row.ExtVals.end())
            return {};
        const RDoxListExtVal& v = it->second;
        // The variable's own decimals win; a negative count falls back to the list's setting.
        if (v.Numeric || v.Value.GetKind() == CRVar::Number)
            return FormatNumber(v.Numeric ? v.Number : v.Value.GetDouble(), v.Decimals < 0 ? Decimals : v.Decimals);
        if (v.Value.GetKind() == CRVar::Text)
            return v.Value.GetStr();
        if (v.Value.GetKind() == CRVar::Flag)
            return QLatin1String(v.Value.GetDate() ? CRVar::kYes : CRVar::kNo);
        return {};
    }
    switch (kind) {
    case RDoxCol::Desc:
        return tko->GetDisplayDesc();
    case RDoxCol::Dwg:
        return row.DwgDesc;
    case RDoxCol::Layer:
        return row.LayerDesc;
    case RDoxCol::Trace:
        return tko->GetTrace() ? tko->GetTrace()->Desc : QString();
    case RDoxCol::AsnCnt:
        return QString::asprintf("%d", row.AsnCnt);
    case RDoxCol::BdCd:
        return row.BidCode;
    case RDoxCol::BdCdDesc:
        return row.BidCodeDesc;
    case RDoxCol::BdCdBoth:
        return row.BidCodeDesc.isEmpty() ? row.BidCode : row.BidCode + QStringLiteral(" - ") + row.BidCodeDesc;
    case RDoxCol::Extension:
        return row.ExtName;
    case RDoxCol::IssAsn:
        return QString::asprintf("%d", tko->GetVals().IssueCount);
    case RDoxCol::Page:
        return row.PageText;
    case RDoxCol::DetNum:
        return QString::asprintf("%d", row.DetNum);
    case RDoxCol::Created:
        // Zero means no creation time and shows blank; other values are seconds since the epoch,
        // shown in local time.
        return row.Created == 0 ? QString()
                                : QDateTime::fromSecsSinceEpoch(row.Created).toString(QStringLiteral("MM/dd/yy HH:mm"));
    case RDoxCol::EstAsnCnt:
        // Estimate assignments are kept by the estimating program, which this system does not reach.
        return QStringLiteral("0");
    case RDoxCol::CreatedBy:
        return tko->GetVals().CreatedBy;
    default:
        return {};
    }
}

QString RDoxListRows::TotalCellText(const CSbvDoxListInfo& row, int kind) const
{
    // The label stands in the column that the total's level sorts by: when sorting by layer and
    // then page, a level 1 total is labelled under Page. This comes before the quantity test, so a
    // list sorted on a quantity shows the label there and not the sum.
    if (row.Level < int(SortCols.size()) && (SortCols[size_t(row.Level)] & ~RDoxCol::Ascending) == kind)
        return TotalText ? QStringLiteral("  %1 Total").arg(row.TotalLabel) : row.TotalLabel;
    int slot = 0;
    int base = 0;
    if (DoxQtySlot(kind, slot, base)) {
        if (base == RDoxCol::QtyValue)
            return FormatNumber(row.Qty[slot]);
        if (base == RDoxCol::UomLong)
            return row.UomLong[slot];
        if (base == RDoxCol::UomShort)
            return row.UomShort[slot];
        return {};
    }
    // Only numeric extension values have a sum worth showing; whether one is numeric was settled
    // by the first row of the group that had it.
    if (kind >= RDoxCol::Ext && kind < RDoxCol::Wbs && kind - RDoxCol::Ext < ExtNames.size()) {
        const auto it = row.ExtVals.find(ExtNames[kind - RDoxCol::Ext]);
        if (it != row.ExtVals.end() && (it->second.Numeric || it->second.Value.GetKind() == CRVar::Number))
            return FormatNumber(it->second.Number, it->second.Decimals < 0 ? Decimals : it->second.Decimals);
    }
    return {};
}

// Builds a text whose character order is the wanted row order, then turns it into integers. A
// leading letter ranks the kinds of value, and padding to a fixed width lets nonnegative numbers
// compare as text: 9 becomes eight spaces and "9.0000", which sorts before seven spaces and
// "10.0000". BuildTotals compares the same keys to find where a group ends.
std::vector<int> RDoxListRows::ColKey(const CSbvDoxListInfo& row, int sortCol) const
{
    const int kind = sortCol & ~RDoxCol::Ascending;
    QString text;
    if (IsQtyValue(kind)) {
        int slot = 0;
        int base = 0;
        // The result needs no check, as the four kinds of IsQtyValue are all quantity kinds with
        // base 5.
        DoxQtySlot(kind, slot, base);
        const CRVar& v = row.QtyVar[slot];
        if (v.GetKind() == CRVar::Number)
            text = QString::asprintf("A%14.4lf", v.GetDouble());
        else if (v.GetKind() == CRVar::Text)
            text = QStringLiteral("B") + v.GetStr();
        else
            text = QStringLiteral("C");
    } else if (IsCountKind(kind)) {
        const CSbvDoxTko* tko = row.GetTko();
        int n = 0;
        switch (kind) {
        case RDoxCol::AsnCnt: n = row.AsnCnt; break;
        case RDoxCol::IssAsn: n = tko ? tko->GetVals().IssueCount : 0; break;
        case RDoxCol::Page: n = tko ? tko->GetVals().Page + 1 : 0; break;
        case RDoxCol::DetNum: n = row.DetNum; break;
        case RDoxCol::Created: n = int(row.Created); break;
        default: break;
        }
        text = QString::asprintf("%9d", n);
    } else if (kind >= RDoxCol::Ext && kind < RDoxCol::Wbs) {
        // Here a missing value ranks first with "A", unlike a quantity, where an empty one ranks
        // last with "C".
        const int index = kind - RDoxCol::Ext;
        const auto it = index < ExtNames.size() ? row.ExtVals.find(ExtNames[index]) : row.ExtVals.end();
        if (it == row.ExtVals.end())
            text = QStringLiteral("A");
        else if (it->second.Numeric || it->second.Value.GetKind() == CRVar::Number)
            text = QString::asprintf("B%14.4lf", it->second.Numeric ? it->second.Number : it->second.Value.GetDouble());
        else if (it->second.Value.GetKind() == CRVar::Text)
            text = QStringLiteral("C") + it->second.Value.GetStr();
        else
            text = QStringLiteral("D");
    } else {
        // The remaining columns sort by what they show, in capitals so that case makes no
        // difference; texts differing only in case thus fall into one group.
        text = CellText(row, kind).toUpper();
    }
    // A descending column turns every character round; its end mark sorts after every one.
    const bool ascending = (sortCol & RDoxCol::Ascending) != 0;
    std::vector<int> key;
    key.reserve(size_t(text.size()) + 1);
    for (QChar c : text)
        key.push_back(ascending ? int(c.unicode()) : 127 - int(c.unicode()));
    // The mark decides between a text and a longer one starting with it: ascending, "AB" comes
    // before "ABC" because 1 is below 'C'; descending, "ABC" comes first. It also keeps one
    // column's key from running into the next in RowKey.
    key.push_back(ascending ? 0x01 : 0xFF);
    return key;
}

// The column keys are joined in the order of SortCols, so a later column counts only where the
// earlier ones are equal. Without sort columns the key is empty.
std::vector<int> RDoxListRows::RowKey(const CSbvDoxListInfo& row) const
{
    std::vector<int> key;
    for (int col : SortCols) {
        const std::vector<int> part = ColKey(row, col);
        key.insert(key.end(), part.begin(), part.end());
    }
    return key;
}

void RDoxListRows::SortRows()
{
    if (SortCols.empty())
        return;
    // Each key is worked out once per row and travels with it, instead of being built again at
    // each comparison.
    std::vector<std::pair<std::vector<int>, std::unique_ptr<CSbvDoxListInfo>>> keyed;
    keyed.reserve(m_rows.size());
    for (auto& row : m_rows)
        keyed.emplace_back(RowKey(*row), std::move(row));
    // Stable, so rows with equal keys keep the order they had before.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < keyed.size(); ++i)
        m_rows[i] = std::move(keyed[i].second);
}

// Walks the sorted rows once, keeping one open total per sort column, and writes a total behind
// the last row of its group. m_rows must be sorted and free of totals. Sorted by layer and page,
// the rows A/1, A/2, B/2 become A/1, total 1, A/2, total 2, total A, B/2, total 2, total B.
void RDoxListRows::BuildTotals()
{
    const size_t levels = SortCols.size();
    if (levels == 0 || m_rows.empty())
        return;
    std::vector<std::unique_ptr<CSbvDoxListInfo>> out;
    std::vector<std::unique_ptr<CSbvDoxListInfo>> open(levels);
    std::vector<std::vector<int>> previous(levels);
    const auto openTotal = [&](size_t level, const CSbvDoxListInfo& row) {
        open[level] = std::make_unique<CSbvDoxListInfo>();
        open[level]->Level = int(level);
        // The label is the cell text of the group's first row, taken now because it is the row at
        // hand.
        open[level]->TotalLabel = CellText(row, SortCols[level] & ~RDoxCol::Ascending);
    };
    bool first = true;
    for (auto& row : m_rows) {
        std::vector<std::vector<int>> keys(levels);
        for (size_t i = 0; i < levels; ++i)
            keys[i] = ColKey(*row, SortCols[i]);
        if (first) {
            for (size_t i = 0; i < levels; ++i)
                openTotal(i, *row);
            first = false;
        } else {
            // f is the outermost level whose key changed. Totals from there inward close, even
            // where an inner key is the same: from A/2 to B/2 the page total closes along with the
            // layer's.
            size_t f = 0;
            while (f < levels && keys[f] == previous[f])
                ++f;
            // The inner totals close before the outer ones.
            for (size_t i = levels; f < levels && i-- > f;) {
                out.push_back(std::move(open[i]));
                openTotal(i, *row);
            }
        }
        // Must come before the row is moved to out, which leaves row null. The row counts in the
        // open total of every level.
        for (size_t i = 0; i < levels; ++i)
            AddToTotal(*open[i], *row);
        previous = std::move(keys);
        out.push_back(std::move(row));
    }
    // No further row closes the last groups, so they are closed here, innermost first.
    for (size_t i = levels; i-- > 0;)
        out.push_back(std::move(open[i]));
    m_rows = std::move(out);
}

// Deletes the total rows, so pointers to them in m_shown are stale until RebuildShown runs. A
// given focus is an index into m_rows and drops by the number of totals before it.
void RDoxListRows::RemoveTotals(int* focus)
{
    int removedBefore = 0;
    std::vector<std::unique_ptr<CSbvDoxListInfo>> kept;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i]->IsTotal()) {
            if (focus && int(i) < *focus)
                ++removedBefore;
            continue;
        }
        kept.push_back(std::move(m_rows[i]));
    }
    m_rows = std::move(kept);
    if (focus)
        *focus -= removedBefore;
}

void RDoxListRows::RebuildShown()
{
    m_shown.clear();
    for (const auto& row : m_rows) {
        if (ShowDetail || row->IsTotal())
            m_shown.push_back(row.get());
    }
}

void RDoxListRows::Reorder(int* focus)
{
    CSbvDoxListInfo* kept = focus && *focus >= 0 && *focus < GetShownCount() ? m_shown[size_t(*focus)] : nullptr;
    // Emptied before RemoveTotals deletes rows it may point to. Totals then leave before the sort,
    // which would scatter them, and return after it, because grouping needs equal keys side by
    // side.
    m_shown.clear();
    RemoveTotals(nullptr);
    SortRows();
    if (Totals)
        BuildTotals();
    RebuildShown();
    if (focus && kept && !kept->IsTotal()) {
        const auto it = std::find(m_shown.begin(), m_shown.end(), kept);
        if (it != m_shown.end())
            *focus = int(it - m_shown.begin());
    }
}

// ParseState reads these values back by position, so the two must keep the same order.
QString RDoxListRows::FormatState() const
{
    QString text;
    AppendListInt(text, Decimals);
    AppendListInt(text, Totals);
    AppendListInt(text, Separators);
    AppendSortCols(text);
    return text;
}

// An index can change between saving and loading, so the name or category ID is written behind the
// number. An unknown one is written as an empty text, which keeps number and text in pairs for
// ReadSortCols.
void RDoxListRows::AppendSortCols(QString& text) const
{
    for (int col : SortCols) {
        AppendListInt(text, col);
        const int kind = col & ~RDoxCol::Ascending;
        if (kind >= RDoxCol::Wbs)
            AppendListStr(text, WbsCatId ? WbsCatId(kind - RDoxCol::Wbs) : QString());
        else if (kind >= RDoxCol::Ext)
            AppendListStr(text, kind - RDoxCol::Ext < ExtNames.size() ? ExtNames[kind - RDoxCol::Ext] : QString());
    }
}

// The order differs from FormatState and has to match ParseLayoutState. The sort columns go last
// because their reader runs on to the end of the list.
void RDoxListRows::AppendLayoutState(QString& list) const
{
    AppendListInt(list, Decimals);
    AppendListInt(list, Separators);
    AppendListInt(list, ShowDetail);
    AppendListInt(list, Totals);
    AppendListInt(list, TotalText);
    AppendSortCols(list);
}

void RDoxListRows::ParseLayoutState(QStringView list, qsizetype& pos)
{
    SetDecimals(ReadListInt(list, pos));
    Separators = ReadListInt(list, pos) != 0 ? 1 : 0;
    ShowDetail = ReadListInt(list, pos) != 0 ? 1 : 0;
    Totals = ReadListInt(list, pos) != 0 ? 1 : 0;
    TotalText = ReadListInt(list, pos) != 0 ? 1 : 0;
    ReadSortCols(list, pos, 4);
    Reorder(nullptr);
}

// Sets only the settings; the rows keep their order until Resort or Load runs. ExtNames and
// WbsCatIndex have to be in place first, or the columns that need them are dropped. Below version
// 4, Separators keeps its present value.
void RDoxListRows::ParseState(const QString& text, int version)
{
    qsizetype pos = 0;
    SetDecimals(ReadListInt(text, pos));
    Totals = ReadListInt(text, pos) != 0 ? 1 : 0;
    if (version >= 4)
        Separators = ReadListInt(text, pos) != 0 ? 1 : 0;
    ReadSortCols(text, pos, version);
}

void RDoxListRows::ReadSortCols(QStringView text, qsizetype& pos, int version)
{
    SortCols.clear();
    while (pos < text.size()) {
        const qsizetype before = pos;
        const int col = ReadListInt(text, pos);
        // A damaged setting (a character no number takes) ends the list.
        if (pos == before)
            break;
        const int asc = col & RDoxCol::Ascending;
        const int kind = col & ~RDoxCol::Ascending;
        if (version < 4) {
            // Older states count extension columns from 32.
            if (kind >= 32) {
                // An old kind 34 is index 2 and becomes 0x1002, or 0x9002 when ascending. No name
                // follows the number in these versions.
                if (kind - 32 < ExtNames.size())
                    SortCols.push_back((RDoxCol::Ext + (kind - 32)) | asc);
            } else if (kind > 0) {
                SortCols.push_back(col);
            }
            continue;
        }
        if (kind >= RDoxCol::Wbs) {
            // The text is read even if its category turns out to be gone, so that the next read
            // starts at a number. The ID decides the index; the one inside the stored number is
            // ignored.
            const QString id = ReadListStr(text, pos);
            const int index = WbsCatIndex ? WbsCatIndex(id) : -1;
            if (index >= 0)
                SortCols.push_back((RDoxCol::Wbs + index) | asc);
        } else if (kind >= RDoxCol::Ext) {
            const qsizetype index = ExtNames.indexOf(ReadListStr(text, pos));
            if (index >= 0)
                SortCols.push_back((RDoxCol::Ext + int(index)) | asc);
        } else if (kind > 0) {
            SortCols.push_back(col);
        }
    }
}
