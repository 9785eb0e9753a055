// The panel set: layout of the bar's root, the configuration, height sharing and adding,
// moving and removing panels.
#include "panels/bar/CPnlSet.h"

#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "guikit/GuiMenuItem.h"
#include "guikit/GuiRoot.h"
#include "panels/bar/GuiCPnl.h"

#include <QCursor>

#include <algorithm>

namespace {

// Manages the column of panels in each bar and keeps this table of the sets by bar index, which
// does not own them. The first Layout with a rectangle builds the root and column, loads the
// configuration and shares out the height; Layout with null saves and tears down. The column owns
// the panels while m_panels points to them by kind, so adding, moving and removing must update
// both. Those operations end in Relayout, which works out the panel heights again.
std::array<CRCPnlSet*, 4> g_barSets{};

}  // namespace

CRCPnlSet* GetBarCPnlSet(int barIndex)
{
    return barIndex >= 0 && barIndex < int(g_barSets.size()) ? g_barSets[size_t(barIndex)] : nullptr;
}

void RegisterBarCPnlSet(int barIndex, CRCPnlSet* set)
{
    // An index outside 0 to 3 is ignored. Passing null clears an entry, which must happen before
    // the set is destroyed, because the table holds plain pointers.
    if (barIndex >= 0 && barIndex < int(g_barSets.size()))
        g_barSets[size_t(barIndex)] = set;
}

void RemoveFilterPanelAllBars()
{
    for (CRCPnlSet* set : g_barSets) {
        if (set)
            set->RemoveFilterPanel();
    }
}

// Reads the numbers left to right: "-3;;12x5" gives -3, 0 and 12, since the empty number counts as
// 0 and the x ends the list after 12. An empty text gives no kinds, and a trailing ";" adds none.
std::vector<int> ParseCPnlConfig(const QString& text)
{
    std::vector<int> kinds;
    int i = 0;
    const int n = int(text.size());
    while (i < n) {
        bool negative = false;
        if (text[i] == u'-') {
            negative = true;
            ++i;
        }
        int value = 0;
        const int start = i;
        while (i < n && text[i] >= u'0' && text[i] <= u'9') {
            // The cap keeps a long run of digits from overflowing: the largest intermediate value
            // is 1000000 * 10 + 9, which fits an int.
            value = std::min(value * 10 + (text[i].unicode() - u'0'), 1000000);
            ++i;
        }
        // An empty number reads as 0; a number ends at ";" or at the end.
        if (i < n && text[i] != u';') {
            // Another character: the list ends there rather than being read again.
            if (i > start)
                kinds.push_back(negative ? -value : value);
            break;
        }
        kinds.push_back(negative ? -value : value);
        ++i;
    }
    return kinds;
}

CRCPnlSet::CRCPnlSet(QWidget* bar, int barIndex) : m_nBar(barIndex), m_pBar(bar) {}

// Goes through the teardown path, so destroying a set that still has a layout also saves its
// configuration; the preferences must still be usable then.
CRCPnlSet::~CRCPnlSet() { Layout(nullptr); }

CRGuiCPnl* CRCPnlSet::GetPanel(int kind) const
{
    // The range test also covers the -1 that KindOfCode returns for a code without a receiver.
    return kind >= 0 && kind < RCPnlKind::Count ? m_panels[size_t(kind)] : nullptr;
}

int CRCPnlSet::GetPanelCount() const { return m_pCont ? m_pCont->GetCount() : 0; }

CRGuiCPnl* CRCPnlSet::GetPanelAt(int position) const
{
    return position >= 0 && position < GetPanelCount() ? m_pCont->GetPanel(position) : nullptr;
}

// A serial still identifies a panel after others were added or removed around it, which a position
// would not.
CRGuiCPnl* CRCPnlSet::FindPanelBySerial(std::uint32_t serial) const
{
    for (int i = 0; i < GetPanelCount(); ++i) {
        if (m_pCont->GetPanel(i)->GetSerial() == serial)
            return m_pCont->GetPanel(i);
    }
    return nullptr;
}

int CRCPnlSet::GetContHeight() const { return m_pCont ? m_pCont->m_cy : 0; }

void CRCPnlSet::Layout(const RECT* rect)
{
    if (!rect) {
        if (!m_pRoot)
            return;
        // Must come first: the configuration is read from the column, which goes away with the
        // root.
        SaveConfig();
        // The plain pointers are dropped before the root that owns the column and its panels is
        // destroyed.
        m_panels.fill(nullptr);
        m_pCont = nullptr;
        m_pRoot.reset();
        return;
    }
    const int height = rect->bottom - rect->top;
    if (!m_pRoot) {
        m_pRoot = std::make_unique<CRGuiRoot>();
        m_pCont = m_pRoot->AddNew<CRGuiContCPnl>();
        m_pCont->m_cy = height;
        LoadConfig();
        // Heights are shared out before the root is created at its rectangle. First 0 and favoured
        // -1 mean the whole column with no preference.
        Relayout(height, 0, -1);
        m_pRoot->Create(*rect, m_pBar, RootCtrlId);
        m_pRoot->EnableDrop();
    } else {
        m_pRoot->setGeometry(rect->left, rect->top, rect->right - rect->left, height);
        Relayout(height, 0, -1);
    }
    ReloadAll(0);
}

void CRCPnlSet::ReloadAll(int flags)
{
    for (CRGuiCPnl* panel : m_panels) {
        if (panel)
            panel->Reload(flags);
    }
}

void CRCPnlSet::LoadConfig()
{
    if (!m_pCont)
        return;
    CSbvPrefs* prefs = GetAppPrefs();
    QString text;
    prefs->ReadStr(FormatPrefName(RPref::CtrlPnlN_Cnfg, m_nBar), text);
    // Only bar 0 falls back to the other preference names and then to "6;5;7", which is Rotation,
    // Quantity List and Trace from top to bottom. The other bars stay empty when nothing is
    // stored.
    if (text.isEmpty() && m_nBar == 0) {
        prefs->ReadStr(RPref::CtrlPnl_Config4, text);
        if (text.isEmpty())
            prefs->ReadStr(RPref::CtrlPnl_Config3, text);
        if (text.isEmpty())
            text = QStringLiteral("6;5;7");
    }
    for (const int kind : ParseCPnlConfig(text)) {
        if (kind == RCPnlKind::Heading)
            continue;
        if (std::unique_ptr<CRGuiCPnl> panel = CreateCtrlPnl(*this, kind)) {
            // The pointer is taken before the move, which leaves the unique_ptr null. The index is
            // in range because the factory returns null for any kind outside 0 to 15.
            m_panels[size_t(kind)] = panel.get();
            m_pCont->AddChild(std::move(panel));
        }
    }
}

void CRCPnlSet::SaveConfig()
{
    if (!m_pCont)
        return;
    // Stores kinds in column order, so their sequence is the layout. Heights and the collapsed
    // state are not kept.
    QStringList kinds;
    for (int i = 0; i < m_pCont->GetCount(); ++i)
        kinds << QString::number(m_pCont->GetPanel(i)->GetKind());
    GetAppPrefs()->WriteStr(FormatPrefName(RPref::CtrlPnlN_Cnfg, m_nBar), kinds.join(u';'));
}

// Open panels get their minimum plus the same fraction of their slack, the designed height less
// the minimum. Take minimums 60, 50 and 50 with designed heights 60, 250 and 250: minimums are 160
// and slack is 400. A height of 360 gives (360 - 160) / 400 = 0.5 and panels of 60, 150 and 150; a
// height of 600 gives the designed heights and leaves 40 free.
void CRCPnlSet::Relayout(int height, int first, int favoured)
{
    if (!m_pCont)
        return;
    const int title = CPnlMetrics().title;
    const int count = m_pCont->GetCount();
    first = std::clamp(first, 0, count);
    int available = height;
    for (int i = 0; i < first; ++i) {
        const CRGuiCPnl* p = m_pCont->GetPanel(i);
        // Panels above first keep their current heights; only what they leave over is shared.
        available -= p->IsCollapsed() ? title : p->m_nCurHt;
    }
    int minimums = 0;
    int slack = 0;
    for (int i = first; i < count; ++i) {
        const CRGuiCPnl* p = m_pCont->GetPanel(i);
        if (p->IsCollapsed()) {
            minimums += title;
        } else {
            minimums += p->GetMinHeight();
            slack += p->m_nDesHt - p->GetMinHeight();
        }
    }
    int rest = available;
    if (favoured < first || favoured >= count)
        favoured = -1;
    if (favoured >= 0) {
        CRGuiCPnl* p = m_pCont->GetPanel(favoured);
        const int min = p->GetMinHeight();
        // The favoured panel takes what remains once every minimum is covered, up to its designed
        // height. With 360 available, minimums of 160 and a panel of 50 to 250 now at 120, it gets
        // 50 + min(200, 200) = 250, and the others fall to their minimums.
        const int h = p->m_nCurHt >= p->m_nDesHt ? p->m_nDesHt
                                                 : min + std::min(p->m_nDesHt - min, available - minimums);
        // A bar far shorter than the minimums would give a negative height.
        p->m_nCurHt = std::max(0, h);
        rest = available - p->m_nCurHt;
        // Its share leaves both sums so that the rest is divided among the others only. The
        // favoured panel must be open, since these are the amounts an open panel added.
        slack -= p->m_nDesHt - min;
        minimums -= min;
    }
    double fraction = 0.0;
    // Testing slack avoids a division by zero when no panel can grow. The fraction turns negative
    // when rest is below the minimums: 110 against 160 with slack 400 gives -0.125, so a resizable
    // panel of 50 to 250 shrinks to 25.
    if (rest > 0 && slack != 0)
        fraction = rest > slack + minimums ? 1.0 : double(rest - minimums) / slack;
    for (int i = first; i < count; ++i) {
        if (i == favoured)
            continue;
        CRGuiCPnl* p = m_pCont->GetPanel(i);
        int h;
        if (p->IsCollapsed())
            h = title;
        else if (p->IsResizable())
            h = p->GetMinHeight() + int((p->m_nDesHt - p->GetMinHeight()) * fraction);
        else
            h = p->GetMinHeight();
        p->m_nCurHt = std::max(0, h);
    }
    if (m_pRoot) {
        m_pRoot->Relayout();
        m_pRoot->update();
    }
}

// Called before panels are moved or removed, while the focused element still exists.
void CRCPnlSet::ClearRootFocus()
{
    if (m_pRoot)
        m_pRoot->SetFocusElem(nullptr, true);
}

void CRCPnlSet::AddPanel(int position, int kind)
{
    if (m_pCont)
        AddPanel(position, CreateCtrlPnl(*this, kind));
}

void CRCPnlSet::AddPanel(int position, std::unique_ptr<CRGuiCPnl> panel)
{
    if (!m_pCont || !panel)
        return;
    const int kind = panel->GetKind();
    // Read before the column changes, so the same total is shared out afterwards.
    const int height = GetContHeight();
    // At most one bar shows the Filtering panel, so a new one is preceded by removing it
    // everywhere. If this bar shows it already, the branch below replaces it.
    if (kind == RCPnlKind::DoxFlt && !GetPanel(kind))
        RemoveFilterPanelAllBars();
    ClearRootFocus();
    position = std::clamp(position, -1, m_pCont->GetCount() - 1);
    int insert = position + 1;
    if (CRGuiCPnl* shown = GetPanel(kind)) {
        const int d = shown->m_nIndex;
        m_pCont->RemoveChild(d);
        // Removing a panel above the target shifts the target up by one. In A B C D, putting B
        // beneath position 2 removes index 1 and inserts at 2, giving A C B D. Putting D beneath
        // position 0 inserts at 1, giving A D B C.
        insert = d > position ? position + 1 : position;
        if (d < position)
            --position;
    }
    CRGuiCPnl* raw = panel.get();
    m_pCont->InsertChild(insert, std::move(panel));
    // Also replaces the pointer to a panel of this kind removed above, which must not be used any
    // more.
    m_panels[size_t(kind)] = raw;
    raw->Reload(0);
    Relayout(height, std::max(position, 0), insert);
}

void CRCPnlSet::RemovePanel(int position)
{
    CRGuiCPnl* panel = GetPanelAt(position);
    if (!panel)
        return;
    const int height = GetContHeight();
    ClearRootFocus();
    // Has to run while the panel still exists, as does the GetKind call in the next statement.
    panel->ClearDwgFilter();
    m_panels[size_t(panel->GetKind())] = nullptr;
    m_pCont->RemoveChild(position);
    // After the removal, position names the panel that was beneath. If the last one went, it
    // equals the count and Relayout has nothing to resize.
    Relayout(height, position, -1);
}

void CRCPnlSet::ToggleMinimize(int position)
{
    CRGuiCPnl* panel = GetPanelAt(position);
    if (!panel || !panel->CanMinimize())
        return;
    const int height = GetContHeight();
    if (panel->IsCollapsed()) {
        panel->SetCollapsed(false);
        // The reopened panel is favoured to get back towards its designed height. Only it and the
        // panels beneath change size.
        Relayout(height, position, position);
    } else {
        panel->SetCollapsed(true);
        Relayout(height, position, -1);
    }
}

void CRCPnlSet::AppendKindItems(std::unique_ptr<CRGuiMenuItem>& head, int position, int baseCommand) const
{
    for (const RCPnlKindDesc& row : CPnlKindTable()) {
        if (row.kind == RCPnlKind::Heading)
            continue;
        int flags = 0;
        if (const CRGuiCPnl* shown = GetPanel(row.kind)) {
            flags |= CRGuiMenuItem::FlagChecked;
            // Moving a panel from either of these places would leave the order as it is.
            if (shown->m_nIndex == position || shown->m_nIndex == position + 1)
                flags |= CRGuiMenuItem::FlagDisabled;
        }
        CRGuiMenuItem::AddToList(head, baseCommand + row.kind, QString::fromLatin1(row.title), flags);
    }
}

void CRCPnlSet::ShowAddMenu(int position)
{
    if (!m_pRoot)
        return;
    std::unique_ptr<CRGuiMenuItem> head;
    AppendKindItems(head, position, CmdAddKindBase);
    const QPoint at = m_pRoot->mapFromGlobal(QCursor::pos());
    const int command = m_pRoot->TrackPopupMenu(head.get(), at.x(), at.y());
    // Undoes the base + kind numbering, so 107 is kind 7, the trace panel. A result outside 100 to
    // 115 means no kind was chosen.
    if (command >= CmdAddKindBase && command < int(CmdAddKindBase) + int(RCPnlKind::Count))
        AddPanel(position, command - CmdAddKindBase);
}

void CRCPnlSet::RemoveFilterPanel()
{
    if (CRGuiCPnl* panel = GetPanel(RCPnlKind::DoxFlt))
        RemovePanel(panel->m_nIndex);
}
