// The light drawing window: showing a drawing, leaving it with its view remembered, painting,
// the scroll bars, the double-click rules and the editor and tool-stack slots.
#include "drawing/window/WndDwgLt.h"

#include "stores/SbvProjDBMgr.h"
#include "drawing/display/DwgPaintCache.h"
#include "drawing/display/DwgVwMap.h"
#include "drawing/doxdraw/TraceDraw.h"
#include "drawing/imaging/GdipMgr.h"
#include "model/drawing/SorbelDwg.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "drawing/doxdraw/DoxDraw.h"
#include "model/doxels/SbvDox.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/records/Trace.h"

#include <QCheckBox>
#include <QCursor>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

RDwgToolStack::~RDwgToolStack() = default;
RDwgEditor::~RDwgEditor() = default;
RDwgCmdPane::~RDwgCmdPane() = default;

// Replaces the whole table, so a hook left out of the new one becomes empty. The window's
// constructor reads createToolStack, so the table has to be set before the window is made for it
// to get its tools there.
void SetDwgWndHooks(RDwgWndHooks hooks) { GetDwgWndHooks() = std::move(hooks); }

RDwgWndHooks& GetDwgWndHooks() { return RSlotTableOf<RDwgWndHooks>::Get(); }

namespace {
// Gives null both when there is no manager and when its database is closed, so callers test one
// pointer.
CSbvProjDBMgr* OpenDb()
{
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    return db && db->IsOpen() ? db : nullptr;
}

// Goes by width and height because QRect's own right() and bottom() lie one less than the edge.
QRect ToQRect(const RECT& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

}  // namespace

// A filled drawDox slot marks the hooks as installed: a second call, or one made after other hooks
// were set, changes nothing.
void InstallDwgPainting()
{
    if (GetDwgPaintHooks().drawDox)
        return;
    RDwgPaintHooks hooks;
    // The loose text is asked for only after the doxel is drawn, from the same graphics object
    // that drew it.
    hooks.drawDox = [](const CSbvDox& dox, QPainter& dc, const CRDwgVwMap& view, int flags, const RECT& clip) {
        CRGdipGraphics g(dc);
        DrawDoxPlus(dox, g, view, flags, clip);
        return g.GetLooseText();
    };
    hooks.drawTraceSample = [](QPainter& dc, const CRTrace& trace, const RECT& cell) {
        CRGdipGraphics g(dc);
        DrawSamplePlus(trace, g, cell);
    };
    SetDwgPaintHooks(std::move(hooks));
}

// The window's two scroll bars as the view manager sets them. Values change without signals,
// so that setting a bar never scrolls the view a second time.
class CRWndDwgLt::RBars : public RDwgScrollBars {
public:
    explicit RBars(QAbstractScrollArea& area) : m_area(area) {}
    void SetScrollBar(bool vertical, int max, int page, int pos) override
    {
        QScrollBar* bar = vertical ? m_area.verticalScrollBar() : m_area.horizontalScrollBar();
        const QSignalBlocker block(bar);
        // Qt's range excludes the page: the largest position shows the last page.
        bar->setRange(0, std::max(max + 1 - page, 0));
        // With max 999 and page 200 the range above is 0 to 800, the page step 200 and the line
        // step 40. A page below 5 would divide to a line step of 0, so 1 is the least.
        bar->setPageStep(std::max(page, 1));
        bar->setSingleStep(std::max(page / 5, 1));
        // Qt bounds both position and value to the bar's range, so the range has to be set before
        // them.
        bar->setSliderPosition(pos);
        bar->setValue(pos);
        // A page of 1000 with max 999 shows everything: the range is 0 to 0 and the bar stays
        // visible but disabled.
        bar->setEnabled(page <= max);
        SetPolicy(vertical, Qt::ScrollBarAlwaysOn);
    }
    void HideScrollBars() override
    {
        SetPolicy(true, Qt::ScrollBarAlwaysOff);
        SetPolicy(false, Qt::ScrollBarAlwaysOff);
    }

private:
    // Setting a policy lays the area out again, even the same one: a scroll step would repaint
    // the whole window.
    void SetPolicy(bool vertical, Qt::ScrollBarPolicy policy)
    {
        if (vertical && m_area.verticalScrollBarPolicy() != policy)
            m_area.setVerticalScrollBarPolicy(policy);
        else if (!vertical && m_area.horizontalScrollBarPolicy() != policy)
            m_area.setHorizontalScrollBarPolicy(policy);
    }


private:
    // The window itself, which owns this object and so outlives it.
    QAbstractScrollArea& m_area;
};

CRWndDwgLt::CRWndDwgLt(QWidget* parent)
    : QAbstractScrollArea(parent),
      m_view(std::make_unique<CRDwgVwMgr>()),
      m_cache(std::make_unique<CRDwgPaintCache>()),
      m_bars(std::make_unique<RBars>(*this))
{
    // qOverload<> picks the update() without arguments, so a sharpened picture repaints the whole
    // viewport.
    connect(m_cache.get(), &CRDwgPaintCache::sharpened, viewport(), qOverload<>(&QWidget::update));
    // The window paints every pixel itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    // Without tracking, Qt sends mouse moves only while a button is held.
    viewport()->setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    m_bars->HideScrollBars();
    // While it runs, this timer checks ten times a second whether the cursor has left the viewport
    // and then erases the crosshair. It stops itself at the first tick that finds no crosshair
    // drawn.
    m_xhairTimer = new QTimer(this);
    m_xhairTimer->setInterval(100);
    connect(m_xhairTimer, &QTimer::timeout, this, [this] {
        if (!m_xhairDrawn) {
            m_xhairTimer->stop();
            return;
        }
        const QPoint at = viewport()->mapFromGlobal(CursorPos());
        if (!viewport()->rect().contains(at))
            EraseCrosshair();
    });
    // Steps and thumb releases are connected separately because OnScrollAction() passes over the
    // thumb's moves; the view follows a drag only through sliderReleased.
    for (const bool vertical : {false, true}) {
        QScrollBar* bar = vertical ? verticalScrollBar() : horizontalScrollBar();
        connect(bar, &QAbstractSlider::actionTriggered, this,
                [this, vertical](int action) { OnScrollAction(vertical, action); });
        connect(bar, &QAbstractSlider::sliderReleased, this, [this, vertical] { OnThumbReleased(vertical); });
    }
    // The hook receives a window still under construction: a virtual call made now reaches this
    // class, not the override of a derived window.
    if (const auto& make = GetDwgWndHooks().createToolStack)
        m_tools = make(*this);
}

CRWndDwgLt::~CRWndDwgLt()
{
    CloseHint();
    // The editor is declared before the view, so left to the automatic order it would be destroyed
    // after the view. Resetting it here lets it go while the view, the cache and the tools still
    // exist.
    m_editor.reset();
    m_tools.reset();
}

CSorbelDwg* CRWndDwgLt::GetDwg() const { return m_view->GetDwg(); }

QSize CRWndDwgLt::ClientSize() const { return viewport()->size(); }

// No hook and a hook without an answer both count as an empty mask, which lets NoDlgOpen() and
// CanEdit() pass.
WORD CRWndDwgLt::DlgMask()
{
    const auto& hook = GetDwgWndHooks().dlgMask;
    const std::optional<WORD> mask = hook ? hook() : std::nullopt;
    return mask.value_or(0);
}

bool CRWndDwgLt::NoDlgOpen() { return DlgMask() == 0; }

// Looser than NoDlgOpen(): only the bits in 0xB5 forbid editing. A mask of 0x02 gives 0x02 & 0xB5
// = 0, so editing goes on although NoDlgOpen() is false; 0x04 stops both.
bool CRWndDwgLt::CanEdit() { return (DlgMask() & 0xB5) == 0; }

// Does not save the view of the drawing being left: CanLeave() has to run first, while that
// drawing is still shown. Setting the same pointer again does nothing; a changed page or rotation
// goes through RefreshView().
void CRWndDwgLt::SetDwg(CSorbelDwg* dwg)
{
    if (dwg == GetDwg())
        return;
    const QSize client = ClientSize();
    m_cache->Clear();
    m_view->SetDwg(dwg);
    QString view;
    // A drawing without an ID has no stored view to look up; it opens in full view, as it does
    // when the database is closed or holds no view text.
    CSbvProjDBMgr* db = dwg && !dwg->GetID().isEmpty() ? OpenDb() : nullptr;
    if (db && db->GetDwgLastView(dwg->GetID(), dwg->GetSecondary() != 0, view) && !view.isEmpty())
        m_view->ApplyView(client.width(), client.height(), view, true);
    else
        m_view->SetFullView(client.width(), client.height());
    // The editor survives a change from one drawing to another and is told only after the view has
    // switched. With no drawing left it is dropped, but only if it agrees; otherwise it stays.
    if (dwg) {
        if (m_editor)
            m_editor->OnDwgChanged(dwg);
    } else if (m_editor && m_editor->AgreeToClose()) {
        m_editor.reset();
    }
    UpdateScroll();
    viewport()->update();
}

// The editor is asked first, so a refused leave writes no view. A view that can't be saved, for
// want of an ID or an open database, does not hold the user back.
bool CRWndDwgLt::CanLeave()
{
    if (m_editor && !m_editor->FinishSubEditor())
        return false;
    SaveLastView();
    return true;
}

void CRWndDwgLt::SetView(const QString& text)
{
    const QSize client = ClientSize();
    m_view->ApplyView(client.width(), client.height(), text, true);
    UpdateScroll();
    viewport()->update();
}

void CRWndDwgLt::SaveLastView()
{
    CSorbelDwg* dwg = GetDwg();
    if (!dwg || dwg->GetID().isEmpty())
        return;
    CSbvProjDBMgr* db = OpenDb();
    if (!db)
        return;
    QString projId, dwgPart;
    // The project part of the ID chooses whose preferences are written; the drawing part goes into
    // the preference names.
    SplitCompoundId(dwg->GetID(), &projId, &dwgPart);
    const bool secondary = dwg->GetSecondary() != 0;
    const int page = dwg->GetImgPage();
    // This entry is keyed by the drawing alone, so the page left last overwrites it. The next one
    // carries the page number too, so each page keeps its own view: part 12, page 3 goes under
    // "Dwg12.3/LastView".
    db->SetProjPref(projId, FormatPrefName(secondary ? RProjPref::DwgX_LastViewX : RProjPref::DwgX_LastView, dwgPart),
                    m_view->FormatView(true), true);
    db->SetProjPref(projId,
                    FormatPrefName(secondary ? RProjPref::DwgX_N_LastViewX : RProjPref::DwgX_N_LastView, dwgPart, page),
                    m_view->FormatView(false), true);
    // Secondary drawings have view names of their own but none for rotation here, so theirs is not
    // written over the primary's.
    if (!secondary)
        db->SetProjPref(projId, FormatPrefName(RProjPref::DwgX_N_Rotation, dwgPart, page),
                        QString::number(m_view->GetImgRotation()), true);
}

// Both ways out return 0, so a double-click goes no further down the tool stack unless an override
// decides otherwise.
int CRWndDwgLt::OnDblClk(int x, int y)
{
    CSorbelDwg* dwg = GetDwg();
    // Hyperlinks are followed only in a window with an owner to tell and while no dialog is open.
    // In all other cases the double-click becomes the select command.
    if (m_ownerMsg && NoDlgOpen() && dwg) {
        const POINT at = m_view->WndToDwg(x, y);
        if (CSbvDox* hit = dwg->HitTestDox(at, m_view->GetSensitivityImg(), m_view.get(), QStringLiteral("AnoHLnk"))) {
            emit ownerNotice(m_ownerMsg, OwnerHyperlink, hit);
            return 0;
        }
    }
    PostToSelf(CmdEdSelect);
    return 0;
}

// The order matters: the view is reloaded and the scroll bars set before the editor hears of the
// change, so it works from the new position.
void CRWndDwgLt::RefreshView()
{
    const QSize client = ClientSize();
    m_view->Reload(client.width(), client.height());
    UpdateScroll();
    if (m_editor)
        m_editor->OnViewChanged();
    setFocus(Qt::OtherFocusReason);
    viewport()->update();
}

void CRWndDwgLt::ScrollViewBy(int dx, int dy)
{
    m_view->ScrollBy(m_bars.get(), dx, dy);
    viewport()->update();
}

// Also sends the view notice, even if the position turns out unchanged. ScrollViewBy() avoids this
// method for that reason.
void CRWndDwgLt::UpdateScroll()
{
    m_view->UpdateScrollBars(m_bars.get());
    OnViewMoved();
}

void CRWndDwgLt::OnViewMoved()
{
    if (m_ownerMsg)
        emit ownerNotice(m_ownerMsg, OwnerViewChanged, nullptr);
}

void CRWndDwgLt::OnDeleteKey()
{
    if (m_editor)
        m_editor->DeleteSelection();
}

// If the hook is missing or yields nothing the slot stays empty, and the next call tries again.
// Callers must expect null; code that should not create an editor uses PeekDoxEd() or m_editor.
RDwgEditor* CRWndDwgLt::GetDoxEd()
{
    if (!m_editor) {
        if (const auto& make = GetDwgWndHooks().createDoxEd)
            m_editor = make(*this, m_cmdPane);
    }
    return m_editor.get();
}

void CRWndDwgLt::PushMsMgr(int type)
{
    if (m_tools)
        m_tools->Push(type);
}

void CRWndDwgLt::PopMsMgr()
{
    if (m_tools)
        m_tools->Pop();
}

bool CRWndDwgLt::IsZoomRectTool() const { return m_tools && m_tools->TopType() == ToolZoomRect; }

bool CRWndDwgLt::IsFullView() const { return m_view->IsFullView(); }

// The pane is not owned. GetDoxEd() passes it on when the editor is created, so it should be set
// before the first call there.
void CRWndDwgLt::SetCmdPane(RDwgCmdPane* pane)
{
    m_cmdPane = pane;
    if (pane)
        pane->SetDwgWnd(this);
}

// The doxel is looked up before the editor is asked for, so an unknown ID does not create an
// editor.
int CRWndDwgLt::SelectDoxById(const QString& doxId)
{
    CSorbelDwg* dwg = GetDwg();
    if (!dwg || !dwg->FindDoxById(doxId))
        return 0;
    RDwgEditor* editor = GetDoxEd();
    return editor ? editor->SelectDox(doxId) : 0;
}

// The view moves only if the editor accepts the selection; a refusal returns 0 and leaves the
// position alone.
int CRWndDwgLt::ShowDox(const QString& doxId)
{
    CSorbelDwg* dwg = GetDwg();
    CSbvDox* dox = dwg ? dwg->FindDoxById(doxId) : nullptr;
    if (!dox)
        return 0;
    RDwgEditor* editor = GetDoxEd();
    const int result = editor ? editor->SelectDox(doxId) : 0;
    if (result) {
        // Growing the rectangle keeps the doxel off the very edge of the window: with a
        // sensitivity of 8, a span of 100 to 300 becomes 92 to 308.
        RECT r = dox->GetBoundRect(m_view.get(), 0);
        const int grow = m_view->GetSensitivityImg();
        r = {r.left - grow, r.top - grow, r.right + grow, r.bottom + grow};
        const QSize client = ClientSize();
        m_view->EnsureVisible(client.width(), client.height(), r);
        UpdateScroll();
        viewport()->update();
    }
    return result;
}

void CRWndDwgLt::InvalidateDwgRect(const RECT& rect)
{
    RECT r = rect;
    m_view->DwgToWndRect(r);
    // The margin is added after the conversion, so it is 7 window pixels at any zoom: 50 to 90
    // repaints 43 to 97.
    viewport()->update(ToQRect({r.left - 7, r.top - 7, r.right + 7, r.bottom + 7}));
}

void CRWndDwgLt::InvalidateDox(const CSbvDox& dox)
{
    RECT r = dox.GetBoundRect(m_view.get(), 0);
    // A takeoff's label can reach past its bounding rectangle, so both are joined before the
    // conversion: bounds 100 to 200 and a label 180 to 260 give 100 to 260. The label rectangle is
    // read only when GetLabelRect() returns true.
    if (const auto* tko = dynamic_cast<const CSbvDoxTko*>(&dox)) {
        RECT label;
        if (tko->GetLabelRect(label, *m_view)) {
            r = {std::min(r.left, label.left), std::min(r.top, label.top), std::max(r.right, label.right),
                 std::max(r.bottom, label.bottom)};
        }
    }
    m_view->DwgToWndRect(r);
    const int grow = QFontMetrics(font()).height();
    viewport()->update(ToQRect({r.left - grow, r.top - grow, r.right + grow, r.bottom + grow}));
}

void CRWndDwgLt::ScrollPageUp()
{
    m_view->OnVScroll(m_bars.get(), CRDwgVwMgr::PageUp, 0);
    OnViewMoved();
    viewport()->update();
}

void CRWndDwgLt::ScrollPageDown()
{
    m_view->OnVScroll(m_bars.get(), CRDwgVwMgr::PageDown, 0);
    OnViewMoved();
    viewport()->update();
}

void CRWndDwgLt::ScrollToBottom()
{
    m_view->OnVScroll(m_bars.get(), CRDwgVwMgr::Bottom, 0);
    OnViewMoved();
    viewport()->update();
}

// Translates Qt's slider actions into the view manager's codes, the same ones for both directions:
// a step left is LineUp as well. An action without a code stays at -1 and is dropped.
void CRWndDwgLt::OnScrollAction(bool vertical, int action)
{
    int code = -1;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: code = CRDwgVwMgr::LineUp; break;
    case QAbstractSlider::SliderSingleStepAdd: code = CRDwgVwMgr::LineDown; break;
    case QAbstractSlider::SliderPageStepSub: code = CRDwgVwMgr::PageUp; break;
    case QAbstractSlider::SliderPageStepAdd: code = CRDwgVwMgr::PageDown; break;
    case QAbstractSlider::SliderToMinimum: code = CRDwgVwMgr::Top; break;
    case QAbstractSlider::SliderToMaximum: code = CRDwgVwMgr::Bottom; break;
    default: break;  // the thumb scrolls the view only when it is released
    }
    if (code < 0)
        return;
    QScrollBar* bar = vertical ? verticalScrollBar() : horizontalScrollBar();
    if (vertical)
        m_view->OnVScroll(m_bars.get(), code, 0);
    else
        m_view->OnHScroll(m_bars.get(), code, 0);
    // The bar applies its own step after this signal: make it take the view's position.
    const POINT origin = m_view->GetOrigin();
    // Qt takes the bar's value from the slider position once the slots have returned, so
    // correcting the position here is enough.
    bar->setSliderPosition(vertical ? origin.y : origin.x);
    OnViewMoved();
    viewport()->update();
}

// The bar has followed the drag on its own; only now does its slider position move the view.
void CRWndDwgLt::OnThumbReleased(bool vertical)
{
    QScrollBar* bar = vertical ? verticalScrollBar() : horizontalScrollBar();
    if (vertical)
        m_view->OnVScroll(m_bars.get(), CRDwgVwMgr::ThumbPosition, bar->sliderPosition());
    else
        m_view->OnHScroll(m_bars.get(), CRDwgVwMgr::ThumbPosition, bar->sliderPosition());
    OnViewMoved();
    viewport()->update();
    if (const auto& hint = GetDwgWndHooks().showPanZoomHint)
        hint(this);
}

// Qt calls this whenever a bar's value changes, during a thumb drag too; the base version would
// repaint the whole viewport each time.
void CRWndDwgLt::scrollContentsBy(int, int)
{
    // The view manager owns the scroll position; the viewport is never shifted.
}

// Showing or hiding the bars changes the viewport's size and can bring another resize event from
// within this one. RBars skips a policy already set, so this ends once the bars stay as they are.
void CRWndDwgLt::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    const QSize client = ClientSize();
    m_view->Relayout(client.width(), client.height());
    UpdateScroll();
}

// Later layers cover earlier ones: the drawing with the editor's overlay, the rubber band, the
// crosshair, then the tools' feedback.
void CRWndDwgLt::paintEvent(QPaintEvent* event)
{
    QPainter dc(viewport());
    if (!m_screenRes)
        m_screenRes = viewport()->logicalDpiX();
    const QRect area = event->rect();
    // RECT takes the edge after the last pixel, while QRect::right() is that pixel itself: left 10
    // and width 50 give 60 here, not 59.
    const RECT rect{area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
    const RDwgToolArt tool = ToolArt();
    // The cache is given a pointer to a local, good only for the length of the call.
    m_cache->Paint(dc, *m_view, rect, ClientSize(), &tool);
    PaintRubberBand(dc);
    PaintCrosshair(dc);
    if (m_tools)
        m_tools->PaintFeedback(dc);
}

// Paints straight from the view manager, not through the cache. The editor's overlay is included;
// the rubber band, the crosshair and the tools' feedback are not.
QImage CRWndDwgLt::RenderView()
{
    const QSize client = ClientSize();
    QImage image(client, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so whatever the view does not paint needs a colour
    // first.
    image.fill(viewport()->palette().color(QPalette::Window));
    QPainter dc(&image);
    const RDwgToolArt tool = ToolArt();
    m_view->Paint(dc, RECT{0, 0, client.width(), client.height()}, &tool);
    return image;
}

// The editor is looked up when the art is drawn, not when it is made, and only peeked at, so
// painting creates none. The function holds this window's pointer and must not outlive it.
RDwgToolArt CRWndDwgLt::ToolArt()
{
    return [this](QPainter& dc, const CRDwgVwMap& view, int flags, const RECT& clip) {
        if (RDwgEditor* editor = PeekDoxEd())
            editor->DrawOverlay(dc, view, flags, clip);
    };
}

// The anchor is kept in image coordinates and converted at each paint, so it stays on its spot of
// the drawing through zooming and scrolling. The other end is wherever the cursor is at that
// moment.
void CRWndDwgLt::PaintRubberBand(QPainter& dc) const
{
    if (m_rubber == RubberOff)
        return;
    const QPoint at = viewport()->mapFromGlobal(CursorPos());
    const POINT a = m_view->ImgToWnd(m_rubberAnchor.x, m_rubberAnchor.y);
    dc.save();
    // White combined by exclusive-or inverts what lies beneath, so the band shows on light and
    // dark areas alike.
    dc.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    dc.setPen(QPen(Qt::white, 1));
    if (m_rubber == RubberLine)
        dc.drawLine(QPoint(a.x, a.y), at);
    else
        dc.drawRect(QRect(QPoint(a.x, a.y), at).normalized());
    dc.restore();
}

// RScaleDwgWnd.

const CRScale* CRWndDwgLt::GetPageScale() const
{
    CSorbelDwg* dwg = GetDwg();
    return dwg ? dwg->GetPageScale() : nullptr;
}

void CRWndDwgLt::SetPageScale(const CRScale& scale)
{
    if (CSorbelDwg* dwg = GetDwg())
        dwg->SetPageScale(scale, -1);
}

int CRWndDwgLt::GetImgPage() const
{
    CSorbelDwg* dwg = GetDwg();
    return dwg ? dwg->GetImgPage() : 0;
}

int CRWndDwgLt::GetDpiX() const
{
    CSorbelDwg* dwg = GetDwg();
    return dwg ? dwg->GetDpiX() : 0;
}

// The result is a reference, so the empty list has to be static to outlive the call.
const std::vector<std::unique_ptr<CRScaleDet>>& CRWndDwgLt::GetDetScales() const
{
    static const std::vector<std::unique_ptr<CRScaleDet>> none;
    CSorbelDwg* dwg = GetDwg();
    return dwg ? dwg->GetDetScales() : none;
}

// On success det is overwritten with the scale as the drawing holds it. Without a drawing the
// result is false and error keeps its old text.
bool CRWndDwgLt::AddDetScale(CRScaleDet& det, QString& error)
{
    CSorbelDwg* dwg = GetDwg();
    if (!dwg)
        return false;
    CRScaleDet* added = dwg->AddDetScale(det, &error, false, false);
    if (!added)
        return false;
    det = *added;
    return true;
}

// Only a result of exactly 1 counts as success, here and in DeleteDetScale().
bool CRWndDwgLt::UpdateDetScale(const CRScaleDet& det, QString& error)
{
    CSorbelDwg* dwg = GetDwg();
    return dwg && dwg->UpdateDetScale(det, &error) == 1;
}

bool CRWndDwgLt::DeleteDetScale(const QString& id, QString& error)
{
    CSorbelDwg* dwg = GetDwg();
    return dwg && dwg->DeleteDetScale(id, &error) == 1;
}

POINT CRWndDwgLt::WndToImg(POINT point) const { return m_view->WndToImg(point.x, point.y); }

void CRWndDwgLt::SetRubberBand(RRubberBand mode, POINT anchor)
{
    m_rubber = mode;
    m_rubberAnchor = anchor;
    viewport()->update();
}

// The owner is set before the push so that GetPickOwner() already answers while the tool starts.
void CRWndDwgLt::PushPickTool(RScalePickOwner* owner)
{
    m_pickOwner = owner;
    PushMsMgr(ToolScalePick);
}

// Another tool on top of the stack is left alone. The owner is cleared only after the pop, so the
// ending tool can still reach it; the owner and the band are cleared in either case.
void CRWndDwgLt::PopPickTool()
{
    if (m_tools && m_tools->TopType() == ToolScalePick)
        m_tools->Pop();
    m_pickOwner = nullptr;
    SetRubberBand(RubberOff, {});
}

void CRWndDwgLt::RefreshPrompt()
{
    if (m_editor)
        m_editor->OnViewChanged();
}

void CRWndDwgLt::Repaint() { viewport()->update(); }

void CRWndDwgLt::SetDlgOpen(bool set, int bits)
{
    // The mask belongs to the main frame; without one there is nothing to hold.
    if (const auto& post = GetDwgWndHooks().setDlgOpen)
        post(set, WORD(bits));
}

// One hint at a time: the former one is closed first. The dialog is shown without blocking, so
// picking in the window goes on beside it. The owner is held as a plain pointer and has to live
// until the hint is gone.
void CRWndDwgLt::ShowHint(const RScaleHint& hint, RScalePickOwner* owner)
{
    CloseHint();
    auto* box = new QDialog(this, Qt::Tool);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setObjectName(QStringLiteral("ScaleHint%1").arg(hint.id));
    box->setWindowTitle(QString::fromUtf8(hint.title));
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(new QLabel(QString::fromUtf8(hint.text), box));
    // Turning the hints off here takes effect from the next scale dialog on.
    auto* keep = new QCheckBox(QStringLiteral("Display hints when setting scales"), box);
    keep->setObjectName(QStringLiteral("1155"));
    int on = 1;
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->ReadBool(RPref::HintUse_Scale, on);
    keep->setChecked(on != 0);
    // Connected after setChecked(), so showing the stored state does not write it back. Without
    // preferences the box starts checked and toggling stores nothing.
    connect(keep, &QCheckBox::toggled, box, [](bool checked) {
        if (CSbvPrefs* prefs = GetAppPrefs())
            prefs->WriteInt(RPref::HintUse_Scale, checked ? 1 : 0);
    });
    layout->addWidget(keep);
    auto* buttons = new QDialogButtonBox(box);
    if (hint.showBack) {
        QPushButton* back = buttons->addButton(QStringLiteral("< Back"), QDialogButtonBox::ActionRole);
        connect(back, &QPushButton::clicked, this, [owner] {
            if (owner)
                owner->OnPickBack();
        });
    }
    QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    // The button box's rejected signal is not connected, so Cancel only tells the owner; the
    // dialog itself stays until it is closed.
    connect(cancel, &QPushButton::clicked, this, [owner] {
        if (owner)
            owner->OnPickCancel();
    });
    layout->addWidget(buttons);
    m_hint = box;
    // A closed dialog is deleted later, perhaps when a newer hint is already in m_hint; the
    // comparison keeps the old one from clearing it.
    connect(box, &QObject::destroyed, this, [this, box] {
        if (m_hint == box)
            m_hint = nullptr;
    });
    box->show();
}

void CRWndDwgLt::CloseHint()
{
    if (QWidget* hint = m_hint) {
        // Cleared before closing, so a nested call finds no hint and does nothing. The dialog then
        // deletes itself through WA_DeleteOnClose.
        m_hint = nullptr;
        hint->close();
    }
}
