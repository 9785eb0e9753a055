// The trace legend: rows from the page's doxels, the per-page options and place, the layout
// kept inside the page image and the context menu's choices.
#include "model/drawing/TraceLgndMgr.h"

#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/Units.h"
#include "foundation/ValueList.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/doxels/SbvTkoQty.h"
#include "model/drawing/DwgVwMap.h"
#include "model/drawing/SorbelDwg.h"
#include "model/records/CompoundId.h"
#include "model/records/ProjPrefStore.h"

#include <QFont>
#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace {

// Menu rows of the shown legend, then those of the defaults of new pages.
enum : int {
    // The ids run without gaps inside each group, because ApplyMenuChoice gets values by
    // subtraction: 109 to 113 give the defaults 0 to 4, and 106 to 108 or 119 to 121 give frame 0
    // to 2. The rows between the named ends are written as an end plus an offset.
    MenuHide = 100,
    MenuTrans = 101,
    MenuRead = 102,
    MenuDetail = 103,
    MenuQty = 104,
    MenuDecimal = 105,
    MenuFrame0 = 106,
    MenuFrame2 = 108,
    MenuDfltHide = 109,
    MenuDfltCorner4 = 113,
    MenuDfltTrans = 114,
    MenuDfltDecimal = 118,
    MenuDfltFrame0 = 119,
    MenuDfltFrame2 = 121,
};

// The drawing's ID and the page number are both part of the name, so each page keeps its own
// legend setting.
QString PageKey(const QString& dwgId, int page) { return FormatPrefName(RProjPref::DwgX_N_Legend, dwgId, page); }

// The caller's default comes back when there are no application preferences.
int ReadPref(QLatin1String name, int dflt)
{
    int value = dflt;
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->ReadInt(name, value);
    return value;
}

void WritePref(QLatin1String name, int value)
{
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->WriteInt(name, value);
}

// The page's own setting; false without one or without a project store.
bool ReadPageSetting(const QString& dwgId, int page, QString& value)
{
    RProjPrefStore* store = GetProjPrefStore();
    // A result other than 1 counts as having no page setting, and the callers then fall back to
    // the defaults.
    return !dwgId.isEmpty() && store && store->GetProjPref(ProjIdOf(dwgId), PageKey(dwgId, page), value, true) == 1;
}

void WritePageSetting(const QString& dwgId, int page, const QString& value)
{
    if (RProjPrefStore* store = GetProjPrefStore(); store && !dwgId.isEmpty())
        store->SetProjPref(ProjIdOf(dwgId), PageKey(dwgId, page), value, true);
}

// The unit text and the page quantity of a measurement's first data type.
void PageQtyOf(const CSbvDoxTko& tko, double& qty, QString& unit)
{
    const int uom = tko.GetSlotUnit(0, &unit);
    // The slot's own unit text has priority; the abbreviation from the unit table fills in only
    // when that text is empty and the unit number is not negative.
    if (unit.isEmpty() && uom >= 0) {
        if (const RUomInfo* info = GetUomInfo(uom))
            unit = QString::fromLatin1(info->abbrev);
    }
    const std::unique_ptr<CSbvTkoQty> sel = CreatePageQtySel(tko);
    // A measurement without a page quantity counts as 0, so it still gets its row in the legend.
    qty = sel ? sel->GetValue(tko) : 0.0;
}

int TextWidth(const QFontMetricsF& metrics, const QString& text)
{
    // Rounded up so that no column is narrower than its text: 41.2 becomes 42.
    return int(std::ceil(metrics.size(0, text).width()));
}

}  // namespace

// Just the settings are read here. The rows wait for the first Layout, which builds them when
// m_built is off.
CRTraceLgndMgr::CRTraceLgndMgr(CSorbelDwg& dwg) : m_dwg(dwg)
{
    LoadSettings();
}

CRTraceLgndMgr::~CRTraceLgndMgr() { DeleteTraceLgnds(m_rows); }

// The shown flag is the first item of the page setting. Without a setting the default for new
// pages decides, where 0 is hidden and any corner means shown.
bool CRTraceLgndMgr::IsLegendShown(const QString& dwgId, int page)
{
    QString value;
    if (ReadPageSetting(dwgId, page, value)) {
        qsizetype pos = 0;
        return ReadListFlag(value, pos);
    }
    return GetLegendDflt() != 0;
}

void CRTraceLgndMgr::StoreLegendShown(const QString& dwgId, int page, bool shown)
{
    QString value;
    QString out;
    AppendListFlag(out, shown);
    if (ReadPageSetting(dwgId, page, value)) {
        // The other options stay as the page had them.
        const qsizetype rest = value.indexOf(QLatin1Char(';'));
        // The tail is taken from the first semicolon on, separator included, so only the first
        // item changes. A page without a setting gets the flag alone, and LoadSettings fills in
        // the rest from the defaults.
        if (rest >= 0)
            out += value.mid(rest);
    }
    WritePageSetting(dwgId, page, out);
}

// 0 hides the legend on new pages; 1 to 4 show it at the left/top, right/top, right/bottom and
// left/bottom corner.
int CRTraceLgndMgr::GetLegendDflt() { return ReadPref(RPref::LegendDflt, 0); }

void CRTraceLgndMgr::SetLegendDflt(int value) { WritePref(RPref::LegendDflt, value); }

void CRTraceLgndMgr::LoadSettings()
{
    // The defaults of a new page first: a page setting that stops early (only its shown flag)
    // keeps them for the items it lacks, its place included.
    m_trans = ReadPref(RPref::LegendTrans, 0) != 0;
    m_readable = ReadPref(RPref::LegendRead, 0) != 0;
    m_detail = ReadPref(RPref::LegendDetail, 0) != 0;
    m_qtyCol = ReadPref(RPref::LegendQty, 1) != 0;
    m_decimals = ReadPref(RPref::LegendDecimal, 1) != 0;
    m_frame = std::clamp(ReadPref(RPref::LegendFrame, 0), 0, 2);
    // The legend's place is held in drawing coordinates, so the image rectangle is converted
    // before a corner is picked from it.
    RECT page = m_dwg.GetImgRect();
    m_dwg.ImgToDwgRect(page);
    switch (GetLegendDflt()) {
    case 2:
        m_pos = {page.right, page.top};
        break;
    case 3:
        m_pos = {page.right, page.bottom};
        break;
    case 4:
        m_pos = {page.left, page.bottom};
        break;
    // Covers 1 and also 0: a legend hidden by default still needs a place for when it is shown
    // later.
    default:
        m_pos = {page.left, page.top};
        break;
    }
    QString value;
    if (ReadPageSetting(m_dwg.GetID(), m_dwg.GetImgPage(), value)) {
        const QStringView list(value);
        qsizetype pos = 0;
        // Read just to move past the first item; IsLegendShown is what answers with it.
        ReadListFlag(list, pos);
        // The items must be read in the order SaveSettings writes them. A value that ends after
        // the frame, for instance, sets transparency and frame and leaves the place and the four
        // later flags at their defaults.
        auto more = [&] { return pos < list.size(); };
        if (more())
            m_trans = ReadListFlag(list, pos);
        if (more())
            m_frame = std::clamp(ReadListInt(list, pos), 0, 2);
        if (more()) {
            int x = 0;
            int y = 0;
            ReadListIntPair(list, pos, x, y);
            m_pos = {x, y};
        }
        if (more())
            m_readable = ReadListFlag(list, pos);
        if (more())
            m_detail = ReadListFlag(list, pos);
        if (more())
            m_qtyCol = ReadListFlag(list, pos);
        if (more())
            m_decimals = ReadListFlag(list, pos);
    }
    // m_pos is the place asked for and m_cur the place drawn. They differ once Layout has to move
    // the box back into the page.
    m_cur = m_pos;
}

// The order is the format that LoadSettings reads, so a new item belongs at the end, where older
// values simply stop short. The place saved is m_pos, so a shift made by Layout does not overwrite
// the one chosen.
void CRTraceLgndMgr::SaveSettings(bool shown) const
{
    QString value;
    AppendListFlag(value, shown);
    AppendListFlag(value, m_trans);
    AppendListInt(value, m_frame);
    AppendListIntPair(value, m_pos.x, m_pos.y);
    AppendListFlag(value, m_readable);
    AppendListFlag(value, m_detail);
    AppendListFlag(value, m_qtyCol);
    AppendListFlag(value, m_decimals);
    WritePageSetting(m_dwg.GetID(), m_dwg.GetImgPage(), value);
}

// Collects one row per trace and unit, or one per doxel in detail mode, from the visible doxels of
// the current page. Their order by name is kept while inserting, so no sort follows.
void CRTraceLgndMgr::BuildRows()
{
    DeleteTraceLgnds(m_rows);
    const int page = m_dwg.GetImgPage();
    for (const auto& dox : m_dwg.GetDoxs()) {
        if (!dox->IsVisible() || !dox->HasTrace() || dox->GetVals().Page != page)
            continue;
        const CRTrace* trace = dox->GetTrace();
        if (!trace)
            continue;
        const QString name = m_detail ? dox->GetDisplayDesc() : trace->Desc;
        double qty = 0.0;
        QString unit;
        if (dox->IsTko())
            PageQtyOf(static_cast<const CSbvDoxTko&>(*dox), qty, unit);
        // Sorted by name without regard to case; a trace in the same unit adds to its row.
        size_t at = 0;
        bool added = false;
        // Walks from the end past names that sort after or equal to the new one. With Beam, Door
        // and Wall present, a Door in another unit passes Wall and Door, stops at Beam and goes in
        // at index 1. If no smaller name is met, the row goes to the front.
        for (size_t i = m_rows.size(); i-- > 0;) {
            CRTraceLgnd& row = *m_rows[i];
            // Quantities in different units cannot be summed, so the unit must match as well as
            // the trace: 3 and 2 in one unit make a row of 5, in two units they make two rows.
            if (!m_detail && row.Uom == unit && row.Trace.IsSame(*trace, false)) {
                row.Qty += qty;
                added = true;
                break;
            }
            if (row.Trace.Desc.compare(name, Qt::CaseInsensitive) < 0) {
                at = i + 1;
                break;
            }
        }
        if (added)
            continue;
        auto row = std::make_unique<CRTraceLgnd>();
        row->Trace.Copy(*trace);
        // The copied trace takes the row's name, since the sorting above and the drawing both read
        // Trace.Desc; in detail mode that is the doxel's description.
        row->Trace.Desc = name;
        row->Qty = qty;
        row->Uom = unit;
        m_rows.insert(m_rows.begin() + qsizetype(at), std::move(row));
    }
    // Set even when no row was made, so an empty page is not gone through again at each drawing.
    m_built = true;
    // GetTextSize gives at least 1, so -1 matches no size and makes the next Layout measure the
    // texts again.
    m_textSize = -1;
}

int CRTraceLgndMgr::GetTextSize(const CRDwgVwMap& view) const
{
    int size = view.GetPtSize();
    // The readable option sets a floor of 8 points: at 96 dots per inch, 96 * 8 / 72 rounds to 11
    // pixels. A larger size from the view is kept.
    if (m_readable)
        size = std::max(size, int(std::lround(view.GetDeviceResY() * 8.0 / 72.0)));
    return std::max(size, 1);
}

void CRTraceLgndMgr::GetPads(int textSize, int& horz, int& vert)
{
    // Both pads grow with the text: size 20 gives 8 across and 3 down. The vertical pad stops at
    // 2, so size 10 gives 4 and 2.
    horz = int(std::lround(textSize * 0.4));
    vert = std::max(2, int(std::lround(textSize / 8.0)));
}

QString CRTraceLgndMgr::FormatQty(double qty) const
{
    // 3.7 is shown as 3.70 with decimals and as 4 without.
    return m_decimals ? QString::asprintf("%4.2lf", qty) : QString::asprintf("%1.0lf", qty);
}

// Works out the box and rows for one view and returns them. The first view to call becomes the
// legend's own; its place, size and column widths are kept in the members. Other views get their
// own result without disturbing these.
RDwgLegendArt CRTraceLgndMgr::Layout(const CRDwgVwMap& view, const QPaintDevice* device)
{
    if (!m_view)
        m_view = &view;
    const bool own = m_view == &view;
    RDwgLegendArt art;
    const int h = GetTextSize(view);
    int q = 0;
    int v = 0;
    GetPads(h, q, v);
    art.font = QFont(QStringLiteral("Arial"));
    art.font.setPixelSize(h);
    if (!m_built)
        BuildRows();
    if (m_rows.empty()) {
        // A zero size makes GetWndRect return an empty rectangle, so no old box remains after the
        // last row has gone.
        if (own)
            m_width = m_height = 0;
        return art;
    }

    int nameW = m_nameWidth;
    int qtyW = m_qtyWidth;
    int unitW = m_unitWidth;
    // The kept widths hold for the own view at one text size. Another view is measured every time,
    // as its device can give other font metrics.
    if (h != m_textSize || !own) {
        const QFontMetricsF metrics(art.font, device);
        nameW = qtyW = unitW = 0;
        for (const auto& row : m_rows) {
            nameW = std::max(nameW, TextWidth(metrics, row->Trace.Desc));
            qtyW = std::max(qtyW, TextWidth(metrics, FormatQty(row->Qty)));
            unitW = std::max(unitW, TextWidth(metrics, row->Uom));
        }
    }
    // With text size 10, pad 4 and a name width of 60 this gives 60 + 16 + 20 = 96. A quantity
    // width of 30 and a unit width of 12 add 16 + 42, making 154.
    int width = nameW + 4 * q + 2 * h;
    if (m_qtyCol)
        width += 4 * q + qtyW + unitW;
    const int rowH = h + 2 * v;
    const int height = rowH * int(m_rows.size());

    // Kept inside the page image: a box sticking out on the left or top moves right or down,
    // else one sticking out on the right or bottom moves left or up.
    POINT at = view.DwgToWnd(m_pos);
    // The box is compared in image coordinates, where the page rectangle is given, so the window
    // size is converted too.
    const POINT img = view.WndToImg(at.x, at.y);
    const RECT box{img.x, img.y, img.x + view.WndToImgDx(width), img.y + view.WndToImgDy(height)};
    const RECT page = m_dwg.GetImgRect();
    int dx = 0;
    int dy = 0;
    // A box from -20 on a page starting at 0 moves by 20; one ending at 1030 on a page ending at
    // 1000 moves by -30. When both sides stick out, the left one decides, and likewise the top.
    if (box.left < page.left)
        dx = page.left - box.left;
    else if (box.right > page.right)
        dx = page.right - box.right;
    if (box.top < page.top)
        dy = page.top - box.top;
    else if (box.bottom > page.bottom)
        dy = page.bottom - box.bottom;
    // Converted back only when the box moved, so an unmoved legend keeps its exact place without
    // rounding.
    POINT cur = m_pos;
    if (dx || dy) {
        at = view.ImgToWnd(box.left + dx, box.top + dy);
        cur = view.WndToDwg(at.x, at.y);
    }

    art.at = at;
    art.width = width;
    art.height = height;
    art.textSize = h;
    art.padH = q;
    art.padV = v;
    art.nameWidth = nameW;
    art.qtyWidth = qtyW;
    art.frame = m_frame;
    art.transparent = m_trans;
    art.qtyColumn = m_qtyCol;
    art.rows.reserve(m_rows.size());
    // Each entry points to the trace inside m_rows, so the result must be used before BuildRows
    // replaces the rows.
    for (const auto& row : m_rows)
        art.rows.push_back({&row->Trace, row->Trace.Desc, FormatQty(row->Qty), row->Uom});

    if (own) {
        m_cur = cur;
        m_textSize = h;
        m_nameWidth = nameW;
        m_qtyWidth = qtyW;
        m_unitWidth = unitW;
        m_width = width;
        m_height = height;
    }
    return art;
}

RECT CRTraceLgndMgr::GetWndRect(const CRDwgVwMap& view) const
{
    // The size is in window units of the legend's own view and the place is m_cur, so the
    // rectangle matches what that view last laid out. It is empty until a Layout has found rows.
    if (m_width <= 0 || m_height <= 0)
        return {};
    const POINT at = view.DwgToWnd(m_cur);
    return {at.x, at.y, at.x + m_width, at.y + m_height};
}

void CRTraceLgndMgr::MoveBy(int dx, int dy)
{
    // The move starts from the place drawn, not the one asked for. If m_pos.x is -50 but the box
    // was shifted to 0, a move by 10 ends at 10 and not at -40.
    m_pos = {m_cur.x + dx, m_cur.y + dy};
    m_cur = m_pos;
    SaveSettings(true);
}

// Ids above 0 are choices for ApplyMenuChoice, 0 is a separator and -1 a heading. Rows at level 1
// belong under that heading and show the stored defaults, the others the state of this legend.
std::vector<RDwgLegendMenuRow> CRTraceLgndMgr::GetMenuRows(bool withHide) const
{
    std::vector<RDwgLegendMenuRow> rows;
    auto add = [&rows](int id, const char* text, bool checked, int level = 0) {
        rows.push_back({id, QString::fromLatin1(text), checked, level, id > 0});
    };
    auto separator = [&rows](int level = 0) { rows.push_back({0, QString(), false, level, false}); };
    if (withHide) {
        add(MenuHide, "Hide Legend", false);
        // Hiding is an action without a state, so this row has no check mark. The line must
        // directly follow its add call, since it changes the last row.
        rows.back().checkable = false;
        separator();
    }
    add(MenuTrans, "Transparent Background", m_trans);
    add(MenuRead, "Always Readable", m_readable);
    add(MenuDetail, "Show Measurement Detail", m_detail);
    add(MenuQty, "Show Quantity Column", m_qtyCol);
    add(MenuDecimal, "Show Decimal Places", m_decimals);
    separator();
    add(MenuFrame0, "No Border or Grid", m_frame == 0);
    add(MenuFrame0 + 1, "Border Only", m_frame == 1);
    add(MenuFrame2, "Border and Grid", m_frame == 2);
    separator();
    add(-1, "New Drawing Legend", false);
    const int dflt = GetLegendDflt();
    add(MenuDfltHide, "Hide Legend", dflt == 0, 1);
    add(MenuDfltHide + 1, "Show in Left/Top Corner", dflt == 1, 1);
    add(MenuDfltHide + 2, "Show in Right/Top Corner", dflt == 2, 1);
    add(MenuDfltHide + 3, "Show in Right/Bottom Corner", dflt == 3, 1);
    add(MenuDfltCorner4, "Show in Left/Bottom Corner", dflt == 4, 1);
    separator(1);
    // The fallback values here must agree with those in LoadSettings and in kDfltFlagDefaults, or
    // the check marks would differ from what a new page gets.
    add(MenuDfltTrans, "Transparent Background", ReadPref(RPref::LegendTrans, 0) != 0, 1);
    add(MenuDfltTrans + 1, "Always Readable", ReadPref(RPref::LegendRead, 0) != 0, 1);
    add(MenuDfltTrans + 2, "Show Measurement Detail", ReadPref(RPref::LegendDetail, 0) != 0, 1);
    add(MenuDfltTrans + 3, "Show Quantity Column", ReadPref(RPref::LegendQty, 1) != 0, 1);
    add(MenuDfltDecimal, "Show Decimal Places", ReadPref(RPref::LegendDecimal, 1) != 0, 1);
    separator(1);
    const int frame = ReadPref(RPref::LegendFrame, 0);
    add(MenuDfltFrame0, "No Border or Grid", frame == 0, 1);
    add(MenuDfltFrame0 + 1, "Border Only", frame == 1, 1);
    add(MenuDfltFrame2, "Border and Grid", frame == 2, 1);
    return rows;
}

// Returns true when this page's legend changed or was hidden. A choice for new pages is stored in
// the preferences and returns false, as does an unknown id, since the current legend stays as it
// is.
bool CRTraceLgndMgr::ApplyMenuChoice(int id, bool* hide)
{
    // Both arrays are indexed by the id less MenuDfltTrans and must keep the menu's order. Id 117
    // gives index 3, the quantity column with default 1, so the first toggle without a stored
    // value writes 0.
    static constexpr QLatin1String kDfltFlags[] = {RPref::LegendTrans, RPref::LegendRead, RPref::LegendDetail,
                                                   RPref::LegendQty, RPref::LegendDecimal};
    static constexpr int kDfltFlagDefaults[] = {0, 0, 0, 1, 1};
    switch (id) {
    case MenuHide:
        if (!hide)
            return false;
        // The options are saved along with the cleared flag, so the legend comes back with the
        // same look and place.
        SaveSettings(false);
        *hide = true;
        return true;
    case MenuTrans:
        m_trans = !m_trans;
        break;
    case MenuRead:
        m_readable = !m_readable;
        break;
    case MenuDetail:
        m_detail = !m_detail;
        // Detail mode changes the names and whether equal traces are merged, so the rows
        // themselves have to be built again.
        m_built = false;
        break;
    case MenuQty:
        m_qtyCol = !m_qtyCol;
        break;
    case MenuDecimal:
        m_decimals = !m_decimals;
        m_built = false;
        break;
    default:
        if (id >= MenuFrame0 && id <= MenuFrame2) {
            m_frame = id - MenuFrame0;
            break;
        }
        if (id >= MenuDfltHide && id <= MenuDfltCorner4)
            SetLegendDflt(id - MenuDfltHide);
        else if (id >= MenuDfltTrans && id <= MenuDfltDecimal) {
            const size_t i = size_t(id - MenuDfltTrans);
            WritePref(kDfltFlags[i], ReadPref(kDfltFlags[i], kDfltFlagDefaults[i]) != 0 ? 0 : 1);
        } else if (id >= MenuDfltFrame0 && id <= MenuDfltFrame2)
            WritePref(RPref::LegendFrame, id - MenuDfltFrame0);
        return false;
    }
    // The layout follows the new options at the next drawing.
    m_textSize = -1;
    // The choice was made on a legend in view, so the page is stored as shown together with the
    // new option.
    SaveSettings(true);
    return true;
}
