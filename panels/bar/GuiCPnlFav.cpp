// The Favorites panel, its rows and its drop handling.
#include "panels/bar/GuiCPnlFav.h"

#include "stores/SbvProjDBMgr.h"
#include "drawing/doxdraw/TraceDraw.h"
#include "drawing/imaging/GdipMgr.h"
#include "model/drawing/SorbelDwg.h"
#include "foundation/ClipText.h"
#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/Scale.h"
#include "foundation/ValueList.h"
#include "foundation/Font.h"
#include "guikit/GuiDropTarget.h"
#include "guikit/GuiList.h"
#include "guikit/GuiMenuItem.h"
#include "guikit/GuiSkin.h"
#include "guikit/GuiSkinElems.h"
#include "model/doxels/DoxClip.h"
#include "model/doxels/SbvDoxAno.h"
#include "model/records/Trace.h"
#include "panels/bar/CPnlHost.h"
#include "panels/bar/CPnlSet.h"
#include "panels/bar/GuiCPnlDwgs.h"
#include "panels/meas/DlgDescEdit.h"

#include <algorithm>

#include <QDrag>
#include <QList>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>

namespace {

// Shows two groups of favourites, global and project, as rows under headings, and keeps the rows
// in step with the two arrays that own the favourites. Rows hold plain pointers into these arrays,
// so a row is removed before its favourite is deleted, and each change is saved per group.
// Double-clicking a favourite leaves it as pending and posts a command; dragging sends the row
// number as text. A drop is first evaluated, then recorded, and carried out only when a posted
// notification comes back. The functions at the end reach the panel through the drag source, so
// that has to be set first.
int g_favRowHeight = 0;
// The panel set whose favourite is being dragged or placed. Row numbers in drag data mean
// something only in this set's list. Not owned; the panel's destructor clears it if it names its
// own set.
CRCPnlSet* g_dragSource = nullptr;

constexpr COLORREF kHeadingFill = 0xFFDBBF;

QLatin1String OpenPref(int group) { return group == CRGuiCPnlFav::GroupGlobal ? RPref::CtrlPnl_FavGlobOpen : RPref::CtrlPnl_FavProjOpen; }

bool ReadGroupOpen(int group)
{
    // A group counts as open when there are no preferences or the value cannot be read.
    int open = 1;
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->ReadBool(OpenPref(group), open);
    return open != 0;
}

void WriteGroupOpen(int group, bool open)
{
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->WriteInt(OpenPref(group), open ? 1 : 0);
}

// The kinds of annotation whose placing repeats while Ctrl is held: text, rectangle, oval,
// dimension.
bool CanRepeat(const CSbvFav& fav)
{
    // The annotation kind is looked at only for annotation favourites.
    if (fav.GetType() != CSbvFav::TypeAno)
        return false;
    const int kind = fav.GetAnoKind();
    return kind == CSbvDoxAno::KindText || kind == CSbvDoxAno::KindRect || kind == CSbvDoxAno::KindOval ||
           kind == CSbvDoxAno::KindDim;
}

// The kind's mark over an annotation favourite's colour square, drawn in the colour that
// stands out from it.
void DrawAnoKindMark(QPainter& p, const QRect& r, int kind, COLORREF color)
{
    // Weighted brightness from 0 to 255: pure red gives 255 * 30 / 100 = 76 and a white mark,
    // yellow gives 255 * 89 / 100 = 226 and a black one.
    const int lum = (GetRValue(color) * 30 + GetGValue(color) * 59 + GetBValue(color) * 11) / 100;
    // The painter is the one the rest of the panel is drawn with, so its pen, font and smoothing
    // are put back at the end.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(lum < 128 ? Qt::white : Qt::black, 1.5));
    p.setBrush(Qt::NoBrush);
    // The 16 pixel square of a row leaves 10 by 10 pixels for the mark.
    const QRect in = r.adjusted(3, 3, -3, -3);
    switch (kind) {
    case CSbvDoxAno::KindText: {
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(r.height() - 4);
        font.setBold(true);
        p.setFont(font);
        p.drawText(r, Qt::AlignCenter, QStringLiteral("T"));
        break;
    }
    case CSbvDoxAno::KindLine: p.drawLine(in.bottomLeft(), in.topRight()); break;
    case CSbvDoxAno::KindRect:
    case CSbvDoxAno::KindPSRect: p.drawRect(in); break;
    case CSbvDoxAno::KindOval: p.drawEllipse(in); break;
    case CSbvDoxAno::KindHLnk:
        p.drawLine(in.bottomLeft(), in.topRight());
        p.drawLine(in.topRight(), in.topRight() + QPoint(-4, 0));
        p.drawLine(in.topRight(), in.topRight() + QPoint(0, 4));
        break;
    case CSbvDoxAno::KindScrb: {
        QPainterPath path(in.bottomLeft());
        path.cubicTo(in.topLeft(), in.bottomRight(), in.topRight());
        p.drawPath(path);
        break;
    }
    case CSbvDoxAno::KindCloud:
        // Qt measures arc angles in sixteenths of a degree, hence the factor 16.
        p.drawArc(in.adjusted(0, 2, -5, -2), 30 * 16, 180 * 16);
        p.drawArc(in.adjusted(4, 0, 0, -2), -60 * 16, 200 * 16);
        p.drawLine(in.left() + 1, in.bottom() - 1, in.right() - 1, in.bottom() - 1);
        break;
    // Cuts a third off the top and the bottom: of 10 rows, 3 go on each side and a band of 4 is
    // filled.
    case CSbvDoxAno::KindHiLt: p.fillRect(in.adjusted(0, in.height() / 3, 0, -in.height() / 3), p.pen().color()); break;
    case CSbvDoxAno::KindPSPoly:
    case CSbvDoxAno::KindPoly: p.drawPolygon(QPolygon(QList<QPoint>{in.bottomLeft(), QPoint(in.center().x(), in.top()), in.bottomRight()})); break;
    case CSbvDoxAno::KindDim:
        p.drawLine(in.left(), in.center().y(), in.right(), in.center().y());
        p.drawLine(in.left(), in.top() + 2, in.left(), in.bottom() - 2);
        p.drawLine(in.right(), in.top() + 2, in.right(), in.bottom() - 2);
        break;
    default: break;
    }
    p.restore();
}

}  // namespace

// --- rows -----------------------------------------------------------------------------------

CRGuiLRowFav::CRGuiLRowFav(CRGuiCPnlFav& panel, int group, CSbvFav* fav) : m_group(group), m_fav(fav), m_panel(panel)
{
    // Only headings, which have no favourite, and folders can be opened, so only they get the
    // button. Other code takes a row with children to have that button as child 0.
    if (!fav || fav->GetType() == CSbvFav::TypeGroup) {
        auto button = std::make_unique<CRGuiBtnTrans>(BtnOpen, ImgClosed, QString());
        button->m_bPost = 0;
        button->m_bTabStop = 0;
        AddChild(std::move(button));
    }
}

// Changes just the state and the button's picture; the caller adds or removes the rows below.
void CRGuiLRowFav::SetOpen(bool open)
{
    m_open = open ? 1 : 0;
    if (GetCount() > 0)
        static_cast<CRGuiBtnTrans*>(GetChild(0))->m_nImage = open ? ImgOpened : ImgClosed;
}

void CRGuiLRowFav::SetSize(int width, int)
{
    const int b = CPnlMetrics().button;
    // Measured once for all rows, by the first one that has a root; until then the button's size
    // alone sets the height.
    if (g_favRowHeight == 0 && m_pRoot) {
        const int inset = GetGuiSkin().m_metrics[9];
        g_favRowHeight = std::max(m_pRoot->MeasureText(QStringLiteral("XXX"), this).cy + 2 * inset, m_pRoot->GetTextHeight());
    }
    m_cx = width;
    m_cy = std::max(g_favRowHeight, b);
    // The gap at the left is a quarter of the button rounded up: a button of 16 gives 19 / 4 = 4.
    // The rest centres the button vertically.
    if (GetCount() > 0)
        PlaceChild(0, b, b, (b + 3) / 4, (m_cy - b) / 2);
}

void CRGuiLRowFav::Paint(const RECT& clip)
{
    if (!m_pRoot)
        return;
    const RECT r = GetRect();
    const int b = CPnlMetrics().button;
    const int g = (b + 3) / 4;
    const int inset = GetGuiSkin().m_metrics[9];
    if (IsHeading()) {
        m_pRoot->FillRect(r, kHeadingFill);
        const int font = m_pRoot->AddFont(CRFont(QStringLiteral("Tahoma"), 8, true, false, false));
        const QString text = m_group == CRGuiCPnlFav::GroupGlobal ? QStringLiteral("Global Favorites")
                                                                  : QStringLiteral("Project Favorites");
        m_pRoot->DrawText({r.left + b + 2 * g, r.top + inset, r.right - g, r.bottom}, JUSTIFY_LEFT, font,
                          RCPnlColors::TitleText(), text, false);
    } else {
        m_pRoot->FillRect(r, m_pRoot->m_colors[CRGuiRoot::ClrBackground]);
        // Indents by level. With a button of 16 and a gap of 4 a top-level picture starts at 24
        // and a folder member's at 44; the text follows 20 further right.
        const int left = r.left + (IsMemberRow() ? 2 * b + 3 * g : b + 2 * g);
        const int top = r.top + (r.bottom - r.top - 16) / 2;
        PaintTypeImage({left, top, left + 16, top + 16});
        m_pRoot->DrawText({left + 16 + g, r.top + inset, r.right - g, r.bottom}, JUSTIFY_LEFT, 0,
                          GetGuiSkin().m_colors[7], m_fav->GetDesc(), false);
    }
    for (int i = 0; i < GetCount(); ++i)
        GetChild(i)->Paint(clip);
}

void CRGuiLRowFav::PaintTypeImage(const RECT& rect)
{
    CRGuiSkin& skin = GetGuiSkin();
    QPainter* dc = m_pRoot->GetPaintDC();
    switch (m_fav->GetType()) {
    case CSbvFav::TypeDetScale: skin.DrawImage(ImgDetScale, rect, m_pRoot); break;
    case CSbvFav::TypeAno:
        // The square is filled with the annotation's own colour, and the mark goes on top when
        // there is a painter.
        m_pRoot->FillRect(rect, m_fav->GetAnoColor());
        if (dc)
            DrawAnoKindMark(*dc, QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top),
                            m_fav->GetAnoKind(), m_fav->GetAnoColor());
        break;
    case CSbvFav::TypeTko:
        // The sample is drawn from the trace; without a trace or a painter the stock picture
        // stands in.
        if (m_fav->GetTrace() && dc) {
            CRGdipGraphics graphics(*dc);
            DrawSamplePlus(*m_fav->GetTrace(), graphics, rect);
        } else {
            skin.DrawImage(ImgTko, rect, m_pRoot);
        }
        break;
    case CSbvFav::TypeGroup: skin.DrawImage(IsOpen() ? ImgFolderOpen : ImgFolder, rect, m_pRoot); break;
    default: break;
    }
}

void CRGuiLRowFav::PaintFocus()
{
    if (IsFocus())
        FrameGrown(GetRect());
}

bool CRGuiLRowFav::GetToolTipText(int, int, QString& text)
{
    if (m_fav)
        text = m_fav->GetDesc();
    else if (m_group == CRGuiCPnlFav::GroupProject)
        text = QStringLiteral("All favorites in the section below this row are specific to the current project.");
    else
        text = QStringLiteral("All favorites in the section below are available across all projects.");
    return !text.isEmpty();
}

bool CRGuiLRowFav::OnMouse(int type, int flags, int x, int y)
{
    if (type == RGM_LDBLCLK) {
        // Toggling changes only the rows below this one, so the row itself is still there
        // afterwards.
        if (IsHeading() || IsFolder())
            m_panel.ToggleRow(m_nIndex);
        else
            Apply();
        return true;
    }
    if (type == RGM_LDOWN) {
        // A new press arms the drag again. The flag lets one press start one drag, however many
        // move messages follow.
        m_dragStarted = 0;
        if (m_pRoot && !IsFocus())
            TakeRowFocus(*this, x, y);
    } else if (type == RGM_MOVE && (flags & MK_LBUTTON) && m_fav && !m_dragStarted) {
        // Set before the drag starts, since the row must not be touched once StartDrag returns.
        m_dragStarted = 1;
        StartDrag();
        return true;
    }
    return CRGuiLRow::OnMouse(type, flags, x, y);
}

void CRGuiLRowFav::Apply()
{
    RCPnlHost& host = GetCPnlHost();
    // Headings have nothing to place, and without an active drawing there is nowhere to place it.
    if (!m_fav || host.GetActiveDwgId().isEmpty())
        return;
    // The favourite is recorded and the source set named before the command is posted, because
    // TakePendingFav and PeekPendingFav find the panel through the drag source. Repeating needs
    // both the Ctrl key and a kind that allows it.
    m_panel.SetPending(m_group, host.IsCtrlDown() && CanRepeat(*m_fav), m_fav);
    CRGuiCPnlFav::SetDragSource(&m_panel.GetSet());
    host.PostMainCommand(CRGuiCPnlFav::CmdPlaceFav);
}

std::unique_ptr<QMimeData> CRGuiLRowFav::MakeDragData() const
{
    auto data = std::make_unique<QMimeData>();
    // The data is the row's number as text; EvaluateDrop and FindDraggedFav turn it back into a
    // row.
    data->setData(GetFavRowClipFormat(), GlobalAllocText(QString::number(m_nIndex)));
    return data;
}

void CRGuiLRowFav::StartDrag()
{
    if (!m_pRoot)
        return;
    // The root is copied out of the row while the row is known to exist.
    CRGuiRoot* root = m_pRoot;
    CRGuiCPnlFav::SetDragSource(&m_panel.GetSet());
    // The drag owns its data; the loop runs nested here and may drop on this very list,
    // which then rebuilds its rows after the loop: nothing of the row is used afterwards.
    QDrag drag(root);
    drag.setMimeData(MakeDragData().release());
    drag.exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
    // With the drag over, the row number in its data must no longer be taken for one of this list.
    CRGuiCPnlFav::SetDragSource(nullptr);
    GetCPnlHost().FocusBack();
}

int CRGuiLRowFav::OnNotify(int code, RGuiArg arg)
{
    if (code == RGuiCode::Command && arg == BtnOpen) {
        m_panel.ToggleRow(m_nIndex);
        GetCPnlHost().FocusBack();
        return 1;
    }
    // Headings have no menu of their own; the base class gets the notification.
    if (code == RGuiCode::ContextMenu && m_fav) {
        const auto* at = reinterpret_cast<const POINT*>(arg);
        ShowMenu(at ? *at : POINT{m_x, m_y});
        return 1;
    }
    return CRGuiLRow::OnNotify(code, arg);
}

void CRGuiLRowFav::ShowMenu(const POINT& at)
{
    if (!m_pRoot)
        return;
    CRGuiMenuItem menu(CmdEditDesc, QStringLiteral("Edit Description..."), 0);
    menu.AddItem(CmdDelete, QStringLiteral("Delete Favorite"), 0);
    RunCommand(m_pRoot->TrackPopupMenu(&menu, at.x, at.y));
}

void CRGuiLRowFav::RunCommand(int id)
{
    // Editing keeps the row and runs at once. Deleting would destroy the row inside its own menu
    // handler, so it is posted, together with the GUID by which OnBarNotify checks that the row
    // number still means the same favourite.
    if (id == CmdEditDesc)
        m_panel.EditDesc(m_nIndex);
    else if (id == CmdDelete && m_fav)
        PostCPnlNotify(this, CRGuiCPnlFav::CodeDelete, m_nIndex, m_fav->GetGuid());
}

bool CRGuiLRowFav::OnDrop(int action, int x, int y) { return m_panel.HandleDrop(this, action, x, y); }

// --- the panel ------------------------------------------------------------------------------

CRGuiCPnlFav::CRGuiCPnlFav(CRCPnlSet& set) : CRGuiCPnl(set, RCPnlKind::Fav, true, true)
{
    // With no title buttons added, the list becomes child 3, the number GetList and SetSize use.
    AddNew<CRGuiList>()->m_bShowHeading = 0;
}

CRGuiCPnlFav::~CRGuiCPnlFav()
{
    Clear();
    if (g_dragSource == &GetSet())
        g_dragSource = nullptr;
}

CRCPnlSet* CRGuiCPnlFav::GetDragSource() { return g_dragSource; }

void CRGuiCPnlFav::SetDragSource(CRCPnlSet* set) { g_dragSource = set; }

CRGuiList* CRGuiCPnlFav::GetList() const { return static_cast<CRGuiList*>(GetChild(3)); }

int CRGuiCPnlFav::GetRowCount() const { return GetList()->GetCount(); }

CRGuiLRowFav* CRGuiCPnlFav::GetRow(int index) const
{
    CRGuiList* list = GetList();
    return index >= 0 && index < list->GetCount() ? static_cast<CRGuiLRowFav*>(list->GetChild(index)) : nullptr;
}

void CRGuiCPnlFav::SetSize(int width, int height)
{
    CRGuiCPnl::SetSize(width, height);
    PlaceBody(3);
}

void CRGuiCPnlFav::Clear()
{
    // The rows refer to the favourites: they go first.
    CRGuiList* list = GetList();
    if (m_pRoot)
        m_pRoot->ReleaseFocusIn(list, true, nullptr);
    while (list->GetCount() > 0)
        list->RemoveChild(list->GetCount() - 1);
    // A pending placement and a recorded drop refer to the old favourites and row numbers, so they
    // are forgotten. A drop notification that arrives afterwards finds nothing to do.
    m_pending = {};
    m_drop.reset();
    DeleteFavs(m_globFavs);
    DeleteFavs(m_projFavs);
}

bool CRGuiCPnlFav::Reload(int)
{
    RCPnlHost& host = GetCPnlHost();
    if (!host.HasFrame())
        return true;
    // Comes before the command manager check, so without one the panel ends up empty and not with
    // old rows.
    Clear();
    if (!host.HasCmdMgr())
        return true;
    CSbvProjDBMgr* db = CSbvProjDBMgr::Find();
    const bool withDb = db && db->IsOpen();
    CRGuiList* list = GetList();
    const QString projId = host.GetCurProjId();
    for (int group : {GroupGlobal, GroupProject}) {
        // Without an open project the project group gets no heading at all.
        if (group == GroupProject && projId.isEmpty())
            break;
        // Without an open database the headings still appear, with no favourites below them.
        if (withDb)
            LoadFavs(group == GroupGlobal ? QString() : projId, GetFavs(group));
        list->AddChild(std::make_unique<CRGuiLRowFav>(*this, group, nullptr));
        // The heading was just added as the last row, so its index is the count less 1 and the
        // group's rows follow it.
        if (ReadGroupOpen(group)) {
            GetRow(list->GetCount() - 1)->SetOpen(true);
            AddGroupRows(list->GetCount() - 1, group);
        }
    }
    list->Reload(0);
    Refresh();
    return true;
}

void CRGuiCPnlFav::Refresh()
{
    if (!m_pRoot)
        return;
    GetList()->Relayout();
    GetList()->Invalidate();
}

int CRGuiCPnlFav::AddGroupRows(int heading, int group)
{
    CRGuiList* list = GetList();
    int at = heading + 1;
    for (const auto& fav : GetFavs(group)) {
        list->InsertChild(at++, std::make_unique<CRGuiLRowFav>(*this, group, fav.get()));
        // A folder keeps its open state while the group is closed and opened again.
        if (fav->GetType() == CSbvFav::TypeGroup && GetRow(at - 1)->IsOpen()) {
            for (const auto& member : fav->GetMembers())
                list->InsertChild(at++, std::make_unique<CRGuiLRowFav>(*this, group, member.get()));
        }
    }
    // The number of rows added: under heading 0, three rows leave at on 4, and 4 - 0 - 1 is 3.
    return at - heading - 1;
}

void CRGuiCPnlFav::RemoveRowsBelow(int row, bool membersOnly)
{
    CRGuiList* list = GetList();
    // The focus may sit on a row about to go.
    if (m_pRoot)
        m_pRoot->ReleaseFocusIn(list, true, nullptr);
    // Index row + 1 is removed again and again, as the next row moves up into it. The end of the
    // list or the next heading stops the loop; with membersOnly the first row outside the folder
    // does too.
    while (CRGuiLRowFav* next = GetRow(row + 1)) {
        if (next->IsHeading() || (membersOnly && !next->IsMemberRow()))
            break;
        list->RemoveChild(row + 1);
    }
}

int CRGuiCPnlFav::FindHeading(int group) const
{
    for (int i = 0; i < GetRowCount(); ++i) {
        if (GetRow(i)->IsHeading() && GetRow(i)->GetGroup() == group)
            return i;
    }
    return -1;
}

// Gives the index just past the group's last row: with headings at 0 and 3 the first group ends at
// 3. For a group without a heading it is the row count.
int CRGuiCPnlFav::GroupEnd(int group) const
{
    int i = FindHeading(group);
    if (i < 0)
        return GetRowCount();
    for (++i; i < GetRowCount() && !GetRow(i)->IsHeading(); ++i) {
    }
    return i;
}

void CRGuiCPnlFav::ToggleRow(int index)
{
    CRGuiLRowFav* row = GetRow(index);
    if (!row || !(row->IsHeading() || row->IsFolder()))
        return;
    const bool open = !row->IsOpen();
    // A heading's state is stored in the preferences, so the next Reload restores it; a folder's
    // state is not written here.
    if (row->IsHeading()) {
        if (open)
            AddGroupRows(index, row->GetGroup());
        else
            RemoveRowsBelow(index, false);
        WriteGroupOpen(row->GetGroup(), open);
    } else if (open) {
        int at = index + 1;
        for (const auto& member : row->GetFav()->GetMembers())
            GetList()->InsertChild(at++, std::make_unique<CRGuiLRowFav>(*this, row->GetGroup(), member.get()));
    } else {
        RemoveRowsBelow(index, true);
    }
    row->SetOpen(open);
    GetList()->Reload(0);
    Refresh();
}

void CRGuiCPnlFav::SaveGroup(int group)
{
    CSbvProjDBMgr* db = CSbvProjDBMgr::Find();
    // Without an open database the change stays in memory only. The project group also needs an
    // open project to be saved under.
    if (!db || !db->IsOpen())
        return;
    if (group == GroupGlobal)
        SaveFavs(QString(), m_globFavs);
    else if (const QString projId = GetCPnlHost().GetCurProjId(); !projId.isEmpty())
        SaveFavs(projId, m_projFavs);
}

RFavPlacement CRGuiCPnlFav::TakePending()
{
    const RFavPlacement taken = m_pending;
    // Only the pointer is cleared, so a second call gets no favourite while group and repeat keep
    // their last values.
    m_pending.fav = nullptr;
    return taken;
}

void CRGuiCPnlFav::SetPending(int group, bool repeat, const CSbvFav* fav) { m_pending = {fav, group, repeat ? 1 : 0}; }

const CSbvFav* CRGuiCPnlFav::FindDraggedFav(const QString& text, int* group) const
{
    qsizetype pos = 0;
    // The text comes with the drag: any number may stand in it.
    const CRGuiLRowFav* row = text.isEmpty() ? nullptr : GetRow(ReadListInt(text, pos));
    if (!row || !row->GetFav())
        return nullptr;
    if (group)
        *group = row->GetGroup();
    return row->GetFav();
}

bool CRGuiCPnlFav::DeleteFav(int index)
{
    CRGuiLRowFav* row = GetRow(index);
    if (!row || !row->GetFav())
        return false;
    CSbvFav* fav = row->GetFav();
    const int group = row->GetGroup();
    CSbvFavArray& favs = GetFavs(group);
    CRGuiList* list = GetList();
    if (m_pRoot)
        m_pRoot->ReleaseFocusIn(list, true, nullptr);
    // The placement must not keep pointing at the favourite deleted below.
    if (m_pending.fav == fav)
        m_pending.fav = nullptr;
    if (fav->IsMember()) {
        // Walks up to the folder that owns the member: with the folder in row 4 and its members in
        // 5 to 7, deleting row 7 goes over 6 and 5 to 4.
        int folderRow = index - 1;
        while (GetRow(folderRow) && GetRow(folderRow)->IsMemberRow())
            --folderRow;
        CSbvFav* folder = GetRow(folderRow)->GetFav();
        for (int i = 0; i < folder->GetMemberCount(); ++i) {
            if (folder->GetMember(i) == fav) {
                // The row goes before the member it points to.
                list->RemoveChild(index);
                folder->DeleteMember(i);
                break;
            }
        }
        // An emptied folder goes too.
        if (folder->GetMemberCount() == 0) {
            // No member rows are left at this point, so removing the folder's own row is enough.
            list->RemoveChild(folderRow);
            std::erase_if(favs, [folder](const auto& f) { return f.get() == folder; });
        }
    } else {
        // An open folder's member rows point at favourites the folder owns, so they go before it
        // is erased from the array.
        if (row->IsFolder() && row->IsOpen())
            RemoveRowsBelow(index, true);
        list->RemoveChild(index);
        std::erase_if(favs, [fav](const auto& f) { return f.get() == fav; });
    }
    SaveGroup(group);
    list->Reload(0);
    Refresh();
    return true;
}

bool CRGuiCPnlFav::EditDesc(int index)
{
    CRGuiLRowFav* row = GetRow(index);
    if (!row || !row->GetFav())
        return false;
    CDlgDescEdit dlg(QStringLiteral("Edit Favorite Description"), m_pRoot);
    dlg.m_strDesc = row->GetFav()->GetDesc();
    // Cancelling leaves the description and the saved group as they were.
    if (dlg.DoModal() != IDOK)
        return false;
    row->GetFav()->SetDesc(dlg.m_strDesc);
    SaveGroup(row->GetGroup());
    if (m_pRoot)
        GetList()->Invalidate();
    return true;
}

void CRGuiCPnlFav::OnBarNotify(int code, RGuiArg arg, const QString& text)
{
    if (code == CodeDelete) {
        // Rows may have moved since the post: the favourite must still be the one asked for.
        const CRGuiLRowFav* row = GetRow(int(arg));
        if (row && row->GetFav() && row->GetFav()->GetGuid() == text)
            DeleteFav(int(arg));
    } else if (code == CodeDrop && m_drop) {
        // Copied and cleared first, so one recorded drop is carried out once.
        const RFavDrop drop = *m_drop;
        m_drop.reset();
        Drop(drop);
    }
}

// --- dropping -------------------------------------------------------------------------------

bool CRGuiCPnlFav::OnDrop(int action, int x, int y)
{
    // The rows get their chance first; what follows handles the blank part of the list.
    if (CRGuiCont::OnDrop(action, x, y))
        return true;
    // Below the last row the last row takes the drop.
    const RECT body = GetList()->GetRect();
    if (GetRowCount() == 0 || !body.Contains(POINT{x, y}))
        return false;
    CRGuiLRowFav* last = GetRow(GetRowCount() - 1);
    if (y < last->GetRect().bottom)
        return false;
    return HandleDrop(last, action, x, y);
}

// Works out what is dragged and the row index it would be inserted at, without changing anything.
// An empty result means the drop is refused, because of unknown data, a missing source or a place
// where it may not go. HandleDrop calls it for each move as well as for the final drop.
std::optional<RFavDrop> CRGuiCPnlFav::EvaluateDrop(CRGuiLRowFav* row, int, int y)
{
    CRGuiDropTarget* target = m_pRoot ? m_pRoot->GetDropTarget() : nullptr;
    const QMimeData* data = target ? target->m_pDataObject : nullptr;
    if (!data || !row)
        return std::nullopt;
    RFavDrop drop;
    QString text;
    if (GetOleDataText(GetDoxelPointClipFmt(), data, text)) {
        drop.kind = RFavDrop::KindDoxs;
        qsizetype pos = 0;
        int gx = 0;
        int gy = 0;
        ReadListIntPair(text, pos, gx, gy);
        drop.grab = {gx, gy};
        // The grab point alone is not enough; the list of dragged items has to be there and not
        // empty.
        if (!GetOleDataText(GetDoxelIDClipFmt(), data, drop.text) || drop.text.isEmpty())
            return std::nullopt;
    } else if (GetOleDataText(GetFavRowClipFormat(), data, text) && g_dragSource == &GetSet()) {
        drop.kind = RFavDrop::KindFav;
        qsizetype pos = 0;
        drop.sourceRow = ReadListInt(text, pos);
        // A number outside the list or one of a heading names no favourite to move.
        if (!GetRow(drop.sourceRow) || !GetRow(drop.sourceRow)->GetFav())
            return std::nullopt;
    } else if (GetScaleDetClip(*data, drop.dwgId, drop.scaleId)) {
        drop.kind = RFavDrop::KindDetScale;
    } else {
        return std::nullopt;
    }
    const RECT r = row->GetRect();
    const int index = row->m_nIndex;
    // The upper half of a row means before it, the lower half after it. With row 3 between 60 and
    // 80, y = 65 gives 3 and y = 72 gives 4. Row 0 gives 1 in either half, because nothing may
    // stand above the first heading; the row above the target therefore exists.
    drop.targetRow = index == 0 || y >= (r.top + r.bottom) / 2 ? index + 1 : index;
    const CRGuiLRowFav* above = GetRow(drop.targetRow - 1);
    // The group comes from the row above, so a drop right before the second heading goes to the
    // end of the first group.
    drop.targetGroup = above->GetGroup();
    const CRGuiLRowFav* below = GetRow(drop.targetRow);
    // A member in the target row means the place lies inside an open folder.
    const bool betweenMembers = below && below->IsMemberRow();
    if (drop.kind == RFavDrop::KindFav) {
        // Both places, just before and just after itself, would leave the favourite where it is.
        if (drop.targetRow == drop.sourceRow || drop.targetRow == drop.sourceRow + 1)
            return std::nullopt;
        const CRGuiLRowFav* source = GetRow(drop.sourceRow);
        if (source->IsMemberRow()) {
            // Only among the rows of its own folder.
            int folder = drop.sourceRow - 1;
            while (GetRow(folder)->IsMemberRow())
                --folder;
            int end = drop.sourceRow + 1;
            while (GetRow(end) && GetRow(end)->IsMemberRow())
                ++end;
            // With the folder in row 4 and members in 5 to 7, end is 8 and targets 5 to 8 are
            // within the folder. For source 6 the check above has already refused 6 and 7, which
            // leaves 5 and 8.
            if (drop.targetRow <= folder || drop.targetRow > end)
                return std::nullopt;
        } else if (betweenMembers) {
            return std::nullopt;
        }
    } else if (betweenMembers) {
        return std::nullopt;
    }
    return drop;
}

void CRGuiCPnlFav::ShowDropLine(int targetRow)
{
    if (!m_pRoot)
        return;
    const RECT list = GetList()->GetRect();
    const CRGuiLRowFav* below = GetRow(targetRow);
    // Past the last row the line is drawn on that row's bottom edge.
    const int y = below ? below->GetRect().top : GetRow(targetRow - 1)->GetRect().bottom - 1;
    m_pRoot->DrawHTrackLine(y, 2, list.left, list.right);
}

void CRGuiCPnlFav::HideDropLine()
{
    // A position of -1 takes the line away.
    if (m_pRoot)
        m_pRoot->DrawHTrackLine(-1, 2, 0, 0);
}

bool CRGuiCPnlFav::HandleDrop(CRGuiLRowFav* row, int action, int x, int y)
{
    CRGuiDropTarget* target = m_pRoot ? m_pRoot->GetDropTarget() : nullptr;
    if (!target)
        return false;
    if (action == DROP_LEAVE || action == DROP_LEFT_TARGET) {
        HideDropLine();
        return true;
    }
    // Evaluated anew on every call, since the rows may have changed since the last move.
    std::optional<RFavDrop> drop = EvaluateDrop(row, x, y);
    if (drop) {
        // Dropping under a closed heading opens the group first; the drop waits for the next
        // move.
        CRGuiLRowFav* above = GetRow(drop->targetRow - 1);
        if (above->IsHeading() && !above->IsOpen()) {
            ToggleRow(above->m_nIndex);
            drop.reset();
        }
    }
    if (action == DROP_ENTER || action == DROP_OVER) {
        if (drop) {
            // Moving is offered for a favourite, which changes place; measurements and scales stay
            // where they are and are copied.
            target->SetTarget(drop->kind == RFavDrop::KindFav ? DROPEFFECT_MOVE : DROPEFFECT_COPY, row);
            ShowDropLine(drop->targetRow);
        } else {
            target->SetTarget(DROPEFFECT_NONE, row);
            HideDropLine();
        }
        return true;
    }
    if (action == DROP_DROP) {
        HideDropLine();
        if (!drop)
            return true;
        target->SetTarget(drop->kind == RFavDrop::KindFav ? DROPEFFECT_MOVE : DROPEFFECT_COPY, row);
        m_drop = drop;
        // Posted and not run here: the drag may have started from a row of this list, and its
        // nested loop is still on the stack, while Drop replaces rows.
        PostCPnlNotify(this, CodeDrop, 0);
        return true;
    }
    return false;
}

int CRGuiCPnlFav::ArrayIndexAt(int targetRow, int group) const
{
    // The favourite shown in the target row, or the end of the group past its rows.
    const CSbvFavArray& favs = GetFavs(group);
    const CRGuiLRowFav* row = GetRow(targetRow);
    // A target on the next heading or in another group means the place after this group's last
    // favourite.
    if (!row || row->IsHeading() || row->GetGroup() != group || !row->GetFav())
        return int(favs.size());
    // Row numbers and array positions differ as soon as a folder is open: with a folder in row 1
    // and members in 2 and 3, row 4 shows array element 1. So the favourite is looked up by
    // address.
    for (size_t i = 0; i < favs.size(); ++i) {
        if (favs[i].get() == row->GetFav())
            return int(i);
    }
    return int(favs.size());
}

// Takes a new favourite into the array, which owns it, and shows it in a row that only points to
// it. The array position is found first, while targetRow still names the row the new one goes in
// front of.
void CRGuiCPnlFav::InsertFav(std::unique_ptr<CSbvFav> fav, int targetRow, int group)
{
    CSbvFavArray& favs = GetFavs(group);
    const int at = ArrayIndexAt(targetRow, group);
    CSbvFav* added = fav.get();
    favs.insert(favs.begin() + at, std::move(fav));
    GetList()->InsertChild(targetRow, std::make_unique<CRGuiLRowFav>(*this, group, added));
}

void CRGuiCPnlFav::Drop(const RFavDrop& drop)
{
    RCPnlHost& host = GetCPnlHost();
    CSbvProjDBMgr* db = CSbvProjDBMgr::Find();
    // The list may have changed between recording and carrying out the drop, so the row above the
    // target is checked again.
    if (!db || !db->IsOpen() || !GetRow(drop.targetRow - 1))
        return;
    if (drop.kind == RFavDrop::KindDoxs) {
        CRXlateList xlate;
        POINT grab = drop.grab;
        if (const CSorbelDwg* dwg = host.GetActiveDwg()) {
            // The drawing's rotation is added first and the grab point taken through the same
            // steps; the offset after it then moves the grabbed point to the origin.
            dwg->AppendRotateToImg(xlate);
            grab = ApplyXlateActs(xlate, grab.x, grab.y);
        }
        AddXlateOffset(xlate, -grab.x, -grab.y);
        auto fav = std::make_unique<CSbvFav>();
        // Nothing has been added to the array or the list yet, so a failure leaves both unchanged.
        if (!fav->SetDoxelIds(drop.text, xlate))
            return;
        InsertFav(std::move(fav), drop.targetRow, drop.targetGroup);
        SaveGroup(drop.targetGroup);
    } else if (drop.kind == RFavDrop::KindDetScale) {
        CRScaleDet scale;
        if (!db->SeekDetailScale(drop.dwgId, drop.scaleId, 0, &scale))
            return;
        const RECT r = scale.Rect;
        CRXlateList centre;
        // Moves the rectangle's centre to the origin: left 100, top 200, right 300, bottom 260 is
        // shifted by -200 and -230 to -100, -30, 100, 30.
        AddXlateOffset(centre, -(r.left + r.right) / 2, -(r.top + r.bottom) / 2);
        scale.XlateRect(centre);
        auto fav = std::make_unique<CSbvFav>();
        fav->SetDetScale(scale);
        InsertFav(std::move(fav), drop.targetRow, drop.targetGroup);
        SaveGroup(drop.targetGroup);
    } else if (drop.kind == RFavDrop::KindFav) {
        const CRGuiLRowFav* source = GetRow(drop.sourceRow);
        if (!source || !source->GetFav())
            return;
        // Read before the move, which replaces the source row.
        const int from = source->GetGroup();
        MoveFav(drop.sourceRow, drop.targetRow, drop.targetGroup);
        // Moving between groups changes both arrays, so both are saved.
        SaveGroup(from);
        if (drop.targetGroup != from)
            SaveGroup(drop.targetGroup);
    }
    GetList()->Reload(0);
    Refresh();
}

// Moves a favourite without copying it: ownership passes from one place to another while the
// object keeps its address, so fav stays valid for the new row. EvaluateDrop has already kept a
// member within its own folder and other favourites out of open folders; this code relies on that.
void CRGuiCPnlFav::MoveFav(int sourceRow, int targetRow, int group)
{
    CRGuiList* list = GetList();
    CRGuiLRowFav* source = GetRow(sourceRow);
    CSbvFav* fav = source->GetFav();
    const int fromGroup = source->GetGroup();
    if (m_pRoot)
        m_pRoot->ReleaseFocusIn(list, true, nullptr);
    if (fav->IsMember()) {
        int folderRow = sourceRow - 1;
        while (GetRow(folderRow)->IsMemberRow())
            --folderRow;
        CSbvFav* folder = GetRow(folderRow)->GetFav();
        const int from = sourceRow - folderRow - 1;
        int to = targetRow - folderRow - 1;
        // Taking the member out moves the later ones up by one. With the folder in row 4, moving
        // row 5 to target 8 gives from 0 and to 3, corrected to 2; the new row is 4 + 1 + 2 = 7.
        if (to > from)
            --to;
        std::unique_ptr<CSbvFav> member = folder->TakeMember(from);
        folder->InsertMember(to, std::move(member));
        list->RemoveChild(sourceRow);
        list->InsertChild(folderRow + 1 + to, std::make_unique<CRGuiLRowFav>(*this, fromGroup, fav));
        return;
    }
    const bool open = source->IsFolder() && source->IsOpen();
    // Counts the folder's row and its visible members, which have to move as one block.
    int rows = 1;
    while (open && GetRow(sourceRow + rows) && GetRow(sourceRow + rows)->IsMemberRow())
        ++rows;
    // The array index of the target is taken before the rows move.
    CSbvFavArray& fromFavs = GetFavs(fromGroup);
    auto it = std::find_if(fromFavs.begin(), fromFavs.end(), [fav](const auto& f) { return f.get() == fav; });
    std::unique_ptr<CSbvFav> owned = std::move(*it);
    fromFavs.erase(it);
    // The source has left the array but not the list, so targetRow still names the right row while
    // the result already fits the shortened array.
    int at = ArrayIndexAt(targetRow, group);
    for (int i = 0; i < rows; ++i)
        list->RemoveChild(sourceRow);
    // The removed rows lay above the target: a folder in row 2 with two open members and target 7
    // ends up in row 7 - 3 = 4.
    if (targetRow > sourceRow)
        targetRow -= rows;
    CSbvFavArray& toFavs = GetFavs(group);
    at = std::min(at, int(toFavs.size()));
    toFavs.insert(toFavs.begin() + at, std::move(owned));
    list->InsertChild(targetRow, std::make_unique<CRGuiLRowFav>(*this, group, fav));
    // The new folder row starts without its members, so they are added again, now with the group
    // the folder was moved to.
    if (open) {
        GetRow(targetRow)->SetOpen(true);
        int r = targetRow + 1;
        for (const auto& member : fav->GetMembers())
            list->InsertChild(r++, std::make_unique<CRGuiLRowFav>(*this, group, member.get()));
    }
}

namespace {

// Without a drag source there is no panel to ask, and the functions below then return an empty
// result.
CRGuiCPnlFav* SourcePanel()
{
    CRCPnlSet* set = CRGuiCPnlFav::GetDragSource();
    return set ? set->GetPanelAs<CRGuiCPnlFav>(RCPnlKind::Fav) : nullptr;
}

}  // namespace

const CSbvFav* FindDraggedFav(const QString& text)
{
    const CRGuiCPnlFav* panel = SourcePanel();
    return panel ? panel->FindDraggedFav(text) : nullptr;
}

// Takes the favourite out, so a second call returns null until another one is set.
const CSbvFav* TakePendingFav()
{
    CRGuiCPnlFav* panel = SourcePanel();
    return panel ? panel->TakePending().fav : nullptr;
}

// Leaves the placement in place, so the group and the repeat flag can be read before the favourite
// is taken.
RFavPlacement PeekPendingFav()
{
    const CRGuiCPnlFav* panel = SourcePanel();
    return panel ? panel->GetPending() : RFavPlacement();
}
