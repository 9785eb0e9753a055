// Favourites dropped on the main drawing window.
#include "drawing/window/DropTarget.h"

#include "stores/SbvProjDBMgr.h"
#include "drawing/display/DwgVwMap.h"
#include "model/drawing/SorbelDwg.h"
#include "drawing/window/WndDwg.h"
#include "foundation/ClipText.h"
#include "foundation/MsgBox.h"
#include "foundation/Scale.h"
#include "foundation/ValueList.h"
#include "guikit/GuiDropTarget.h"
#include "guikit/GuiSmallCtrls.h"
#include "model/doxels/SbvDoxAno.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/doxels/SbvFav.h"

#include <algorithm>
#include <cmath>

namespace {

// The scale factor of a measurement, 0 for other doxels.
double TkoFactor(const CSbvDox& dox)
{
    return dox.IsTko() ? static_cast<const CSbvDoxTko&>(dox).GetXPerPix() : 0.0;
}

double PageFactor(const CSorbelDwg& dwg)
{
    const CRScale* scale = dwg.GetPageScale();
    return scale && !scale->Unset ? scale->PerPixelX : 0.0;
}

double Round8(double v) { return std::floor(v * 1e8 + 0.5); }

// The project part of a drawing or doxel ID: the text before the first '.'.
QString ProjectOf(const QString& id) { return id.section(QLatin1Char('.'), 0, 0); }

}  // namespace

void SetDwgDropHooks(RDwgDropHooks hooks) { GetDwgDropHooks() = std::move(hooks); }

RDwgDropHooks& GetDwgDropHooks() { return RSlotTableOf<RDwgDropHooks>::Get(); }

CSbvDropTarget::CSbvDropTarget(CRWndDwg& wnd) : m_wnd(wnd) {}

CSbvDropTarget::~CSbvDropTarget() { Reset(); }

int CSbvDropTarget::OnDragEnter(const QMimeData* data, POINT point)
{
    Reset();
    const CSorbelDwg* dwg = m_wnd.GetDwg();
    QString text;
    if (!dwg || dwg->GetID().isEmpty() || !GetOleDataText(GetFavRowClipFormat(), data, text))
        return DROPEFFECT_NONE;
    m_dragPt = point;
    const auto& find = GetDwgDropHooks().findDraggedFav;
    m_fav = find ? find(text) : nullptr;
    if (!m_fav)
        return DROPEFFECT_NONE;
    BuildGhost();
    m_ghost->Show(point.x, point.y);
    return DROPEFFECT_COPY;
}

void CSbvDropTarget::BuildGhost()
{
    const CRDwgVwMgr& view = m_wnd.GetVwMgr();
    const double z = view.GetRatioX() > 0 ? 1.0 / view.GetRatioX() : 1.0;
    const double f = PageFactor(*m_wnd.GetDwg());
    m_ghost = std::make_unique<CRDragGhost>(m_wnd.viewport());
    CRDragGhostShapes shapes;
    // A measurement keeps its real-world size on a page of another scale; an annotation
    // that follows one in a group keeps the ratio the measurement used.
    double ratio = z;
    auto add = [&](std::unique_ptr<CSbvDox> dox) {
        if (!dox)
            return;
        if (dox->IsTko())
            ratio = f != 0.0 ? z * TkoFactor(*dox) / f : z;
        dox->AddXorOutline(shapes, ratio);
        m_doxs.push_back(std::move(dox));
    };
    switch (m_fav->GetType()) {
    case CSbvFav::TypeDetScale: {
        m_detScale = m_fav->CreateDetScale();
        auto outline = std::make_unique<CRXORItem>(CRXORItem::KindRect, true);
        outline->AddRect(m_detScale->Rect, z);
        shapes.push_back(std::move(outline));
        break;
    }
    case CSbvFav::TypeAno:
    case CSbvFav::TypeTko: add(m_fav->CreateDoxel()); break;
    case CSbvFav::TypeGroup:
        for (const auto& member : m_fav->GetMembers())
            add(member->CreateDoxel());
        break;
    default: break;
    }
    for (auto& shape : shapes)
        m_ghost->AddShape(std::move(shape));
}

int CSbvDropTarget::OnDragOver(POINT point)
{
    if (!m_ghost)
        return DROPEFFECT_NONE;
    m_ghost->Hide();
    m_ghost->Show(point.x, point.y);
    return DROPEFFECT_COPY;
}

void CSbvDropTarget::OnDragLeave()
{
    if (m_ghost)
        m_ghost->Hide();
    Reset();
}

int CSbvDropTarget::OnDropEx(POINT point)
{
    if (!m_ghost || !m_wnd.GetDwg())
        return DROPEFFECT_NONE;
    m_ghost->Hide();
    int effect = DROPEFFECT_COPY;
    switch (m_fav->GetType()) {
    case CSbvFav::TypeDetScale: effect = DropDetScale(point); break;
    case CSbvFav::TypeAno:
    case CSbvFav::TypeTko:
    case CSbvFav::TypeGroup: effect = DropDoxs(point); break;
    default: break;
    }
    Reset();
    return effect;
}

int CSbvDropTarget::DropDetScale(POINT point)
{
    CSorbelDwg& dwg = *m_wnd.GetDwg();
    const POINT img = m_wnd.GetVwMgr().WndToImg(point.x, point.y);
    CRXlateList xlate;
    AddXlateOffset(xlate, img.x, img.y);
    dwg.AppendRotateToDwg(xlate);
    m_detScale->XlateRect(xlate);
    m_detScale->ID.clear();
    m_detScale->Page = dwg.GetImgPage();
    dwg.RenameDetScale(*m_detScale);
    QString error;
    if (!dwg.AddDetScale(*m_detScale, &error, false, false)) {
        if (!error.isEmpty())
            RMessageBox(error, MB_OK | MB_ICONEXCLAMATION, {}, &m_wnd);
        return DROPEFFECT_NONE;
    }
    m_wnd.viewport()->update();
    return DROPEFFECT_COPY;
}

int CSbvDropTarget::DropDoxs(POINT point)
{
    CSorbelDwg& dwg = *m_wnd.GetDwg();
    const RDwgDropHooks& hooks = GetDwgDropHooks();
    const double f = PageFactor(dwg);
    double g = 0.0;
    for (const auto& dox : m_doxs) {
        if (dox->IsTko()) {
            g = TkoFactor(*dox);
            break;
        }
    }
    const bool withTko = std::any_of(m_doxs.begin(), m_doxs.end(), [](const auto& d) { return d->IsTko(); });
    if (withTko) {
        const CRScale* scale = dwg.GetPageScale();
        const bool usable = hooks.checkPageScale ? hooks.checkPageScale(m_wnd) : scale && !scale->Unset;
        if (!usable)
            return DROPEFFECT_COPY;
    }
    CRXlateList xlate;
    if (f != 0.0 && g != 0.0 && Round8(f) != Round8(g))
        AddXlateScale(xlate, g / f);
    const POINT img = m_wnd.GetVwMgr().WndToImg(point.x, point.y);
    AddXlateOffset(xlate, img.x, img.y);
    dwg.AppendRotateToDwg(xlate);

    const int page = dwg.GetImgPage();
    const QString projId = dwg.GetProjID();
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    bool added = false;
    for (auto& dox : m_doxs) {
        if (auto* link = dynamic_cast<CSbvDoxAnoHLnk*>(dox.get())) {
            if (ProjectOf(link->DstDocID) != projId) {
                RMessageBox(QStringLiteral("Hyperlink annotations can't be dragged across projects."),
                            MB_OK | MB_ICONEXCLAMATION, {}, &m_wnd);
                continue;
            }
        }
        dox->Transform(xlate);
        dox->Reset();
        dox->SetDwg(&dwg);
        dox->SetPage(page);
        if (dox->IsTko() && !dox->CheckDetailScale(true, 1))
            continue;
        QString error;
        const bool numbered = db && db->NewDoxId(*dox);
        if (!numbered || !db->AddDox(*dox, error)) {
            if (!numbered)
                error = db ? db->NewDoxIdFailure() : CSbvProjDBMgr::ServerNotResponding();
            // Nothing is shown that is not stored; the others still go in, unless the server
            // is gone: then none can, and it is told once.
            RMessageBox(error, MB_OK | MB_ICONEXCLAMATION, {}, &m_wnd);
            if (error == CSbvProjDBMgr::ServerNotResponding())
                break;
            continue;
        }
        const QString id = dox->GetOwnID();
        if (dox->IsTko() && hooks.autoAssign)
            hooks.autoAssign(id);
        if (hooks.doxAdded)
            hooks.doxAdded(&m_wnd, id, dox->IsTko(), dwg.GetID());
        // The drawing shows the row as stored (with any assignment), not the dropped copy.
        if (std::unique_ptr<CSbvDox> stored = db->LoadDox(id, 0, 3))
            dwg.AddDoxUpdated(std::move(stored));
        added = true;
    }
    if (added) {
        if (hooks.doxSetChanged)
            hooks.doxSetChanged();
        m_wnd.viewport()->update();
    }
    return DROPEFFECT_COPY;
}

void CSbvDropTarget::Reset()
{
    m_ghost.reset();
    m_detScale.reset();
    m_fav = nullptr;
    m_doxs.clear();
}
