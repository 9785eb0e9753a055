// The drawing-link destination hint.
#include "editing/tools/DlgHintHLnk.h"

#include "drawing/display/DwgVwMap.h"
#include "model/drawing/SorbelDwg.h"
#include "drawing/window/DwgWndHooks.h"
#include "drawing/window/WndDwgLt.h"
#include "editing/editor/DoxEdHooks.h"
#include "editing/tools/MsMgr.h"
#include "editing/tools/WndToolStack.h"
#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "model/doxels/SbvDoxAno.h"
#include "stores/SbvProjDBMgr.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr WORD kDlgBit = 2;

}  // namespace

void CDlgHintHLnk::SetDlgBit(bool set)
{
    // done() clears the bit and the destructor clears it again; this test lets the hook hear of
    // each change once.
    if (set == m_dlgBit)
        return;
    m_dlgBit = set;
    if (const auto& hook = GetDwgWndHooks().setDlgOpen)
        hook(set, kDlgBit);
}

CDlgHintHLnk* CDlgHintHLnk::Begin(CRWndDwgLt& wnd, const CSbvDoxAnoHLnk& link)
{
    // Made on the heap because it is modeless: show() returns at once and done() arranges the
    // deletion. The returned pointer is good only until then.
    auto* hint = new CDlgHintHLnk(wnd, link);
    hint->show();
    hint->m_set->setFocus();
    return hint;
}

CDlgHintHLnk::CDlgHintHLnk(CRWndDwgLt& wnd, const CSbvDoxAnoHLnk& link)
    : QDialog(wnd.window(), Qt::Tool), m_wnd(&wnd), m_link(std::make_unique<CSbvDoxAnoHLnk>())
{
    setObjectName(QStringLiteral("184"));
    setWindowTitle(QStringLiteral("Set Drawing Link Destination"));
    // The copy keeps the drawing's ID and page, not the drawing, which may close meanwhile.
    link.CloneInto(*m_link);
    // The ID is read before the drawing is detached and written back after, so the copy still
    // names the drawing it belongs to.
    const QString dwgId = link.GetVals().DwgID;
    m_link->SetDwg(nullptr);
    m_link->SetDwgID(dwgId);
    // The start drawing and view serve three times: for the question about linking a place to
    // itself, for the way back, and as the target of the link back.
    if (const CSorbelDwg* dwg = wnd.GetDwg())
        m_startDwg = dwg->GetID();
    m_startView = wnd.GetVwMgr().FormatView(true);

    m_text = new QLabel(QStringLiteral("Go to the drawing and view the link should open, then press \"Set Destination\"."),
                        this);
    m_text->setObjectName(QString::number(IdText));
    m_text->setWordWrap(true);
    m_goBack = new QCheckBox(QStringLiteral("Return to original drawing when finished"), this);
    m_goBack->setObjectName(QString::number(IdGoBack));
    m_linkBack = new QCheckBox(QStringLiteral("Create link back to original drawing"), this);
    m_linkBack->setObjectName(QString::number(IdLinkBack));
    m_set = new QPushButton(QStringLiteral("Set Destination"), this);
    m_set->setObjectName(QString::number(IdSetDest));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_set);
    buttons->addWidget(cancel);
    auto* column = new QVBoxLayout(this);
    column->addWidget(m_text, 1);
    column->addWidget(m_goBack);
    column->addWidget(m_linkBack);
    column->addLayout(buttons);
    connect(m_set, &QPushButton::clicked, this, &CDlgHintHLnk::SetDestination);
    connect(cancel, &QPushButton::clicked, this, &CDlgHintHLnk::reject);

    // Without preferences the box starts unchecked.
    int goBack = 0;
    if (CSbvPrefs* prefs = GetAppPrefs()) {
        prefs->ReadInt(RPref::HLnkHint_GoBack, goBack);
        prefs->ReadWndPos(RPref::HLnkHint_WndLfTp, this);
    }
    m_goBack->setChecked(goBack != 0);
    SetDlgBit(true);
}

// The hint can also go with its parent window, without done(). The tool must then lose its pointer
// to the hint; after a normal end both calls find nothing to do.
CDlgHintHLnk::~CDlgHintHLnk()
{
    EndLinkBackTool();
    SetDlgBit(false);
}

void CDlgHintHLnk::SetDestination()
{
    // With no window or no drawing open the button does nothing and the hint stays.
    CSorbelDwg* dwg = m_wnd ? m_wnd->GetDwg() : nullptr;
    if (!dwg)
        return;
    const QString dwgId = dwg->GetID();
    const QString view = m_wnd->GetVwMgr().FormatView(true);
    // Only the same drawing with the same view text brings up the question; another view of the
    // same drawing is linked without asking. Any answer but Yes leaves the hint open for another
    // place.
    if (dwgId == m_startDwg && view == m_startView &&
        RMessageBox(QStringLiteral("Are you sure you want to link from and to the same drawing and view"),
                    MB_YESNO | MB_ICONQUESTION, {}, this) != IDYES)
        return;
    // A failed store has been reported by then, and the hint stays open for another try.
    if (!SetLinkTarget(dwgId, view))
        return;
    if (!m_linkBack->isChecked()) {
        Finish();
        return;
    }
    // The link back: the same link, new, on the target drawing; its point is clicked there.
    m_link->SetID(QString());
    // The copy now changes sides. It loses its identity to be stored as a second link, takes the
    // target's drawing and page, and drops its point, which was a place on the original drawing.
    // PlaceBackLink adds the new one.
    m_link->SetGuid(QString());
    m_link->SetDwgID(dwgId);
    m_link->SetPage(dwg->GetImgPage());
    m_link->RemoveLastPoint();
    m_text->setText(QStringLiteral("Click on the point where the link back to the original drawing should go."));
    m_set->hide();
    m_linkBack->setEnabled(false);
    // The tool waits for one click and hands it to PlaceBackLink through the hint pointer. Until
    // then the hint stays open, with only its return box and Cancel left to use.
    if (auto* stack = dynamic_cast<CSbvWndToolStack*>(m_wnd->GetToolStack())) {
        m_tool = dynamic_cast<CSbvMsMgrXHLnk*>(PushMsMgrTo(CSbvMsMgr::TypeXHLnk, stack->GetStack()));
        if (m_tool)
            m_tool->SetHint(this);
    }
}

// Second half of the link back, called by the tool that SetDestination pushed. Dropping m_tool
// first matters, since EndLinkBackTool, run later by the destructor, would otherwise use a tool
// that is gone.
void CDlgHintHLnk::PlaceBackLink(POINT wnd)
{
    // The tool removes itself after the click.
    m_tool = nullptr;
    if (!m_wnd)
        return;
    // The click is in window pixels and the link keeps drawing pixels, so it goes through the
    // window's current view.
    const POINT dwg = m_wnd->GetVwMgr().WndToDwg(wnd);
    m_link->AddPoint(dwg.x, dwg.y, false);
    if (SetLinkTarget(m_startDwg, m_startView))
        Finish();
}

// Serves both directions: m_link's own drawing is where the link is stored, and dwgId is where it
// leads. The first call stores on the start drawing with the shown one as target; the second
// stores on the target drawing and leads back to the start.
bool CDlgHintHLnk::SetLinkTarget(const QString& dwgId, const QString& view)
{
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    CSorbelDwg* shown = m_wnd ? m_wnd->GetDwg() : nullptr;
    // The link's drawing is often not the one on the screen, as the user has moved on to the
    // target. Then only the database gets the link.
    const bool onShown = shown && shown->GetID() == m_link->GetVals().DwgID;
    if (onShown)
        m_link->SetDwg(shown);
    QString desc;
    db->GetDocDescAndFile(dwgId, &desc, nullptr);
    m_link->SetDesc(desc);
    m_link->SetTarget(dwgId, view);
    m_link->RecalcBounds();
    QString error;
    // If no ID can be had, AddDox is not tried and error is still empty, so the general message is
    // shown.
    if (!db->NewDoxId(*m_link) || !db->AddDox(*m_link, error)) {
        RMessageBox(error.isEmpty() ? QStringLiteral("The drawing link could not be stored in the project database.")
                                    : error,
                    MB_OK | MB_ICONEXCLAMATION, {}, this);
        // The link must not keep the ID of an entry that was never stored.
        m_link->SetID(QString());
        return false;
    }
    const QString linkDwg = m_link->GetVals().DwgID;
    if (onShown) {
        // The drawing takes a clone, as the hint still needs m_link for the link back. The
        // reference is taken before the move, which leaves copy empty.
        std::unique_ptr<CSbvDox> copy = m_link->Clone();
        const CSbvDox& added = *copy;
        shown->AddDox(std::move(copy));
        m_wnd->InvalidateDox(added);
    }
    if (const auto& hook = GetDoxEdHooks().doxAdded)
        hook(m_wnd ? m_wnd->window() : nullptr, m_link->GetID(), QString(), false, linkDwg);
    // Detached again, with the ID put back as in the constructor, since the user may close this
    // drawing before the next step.
    m_link->SetDwg(nullptr);
    m_link->SetDwgID(linkDwg);
    return true;
}

void CDlgHintHLnk::GoBackIfAsked()
{
    if (!m_goBack->isChecked())
        return;
    if (const auto& go = GetDwgWndHooks().goToDwg)
        go(m_startDwg, m_startView, QString(), 0);
}

// The box and the position are remembered only on success; a cancelled hint does not change the
// preferences. m_ended is set before done(), which would otherwise take this for a cancel and go
// back a second time.
void CDlgHintHLnk::Finish()
{
    if (CSbvPrefs* prefs = GetAppPrefs()) {
        prefs->WriteInt(RPref::HLnkHint_GoBack, m_goBack->isChecked() ? 1 : 0);
        prefs->WriteWndPos(RPref::HLnkHint_WndLfTp, this);
    }
    GoBackIfAsked();
    m_ended = true;
    done(QDialog::Accepted);
}

void CDlgHintHLnk::EndLinkBackTool()
{
    if (!m_tool)
        return;
    // The tool forgets the hint before it is popped, so it cannot call back while it ends. It is
    // popped only when a tool of its type is on top, so that another tool started meanwhile is not
    // removed in its place.
    m_tool->SetHint(nullptr);
    m_tool = nullptr;
    if (m_wnd && m_wnd->GetToolStack() && m_wnd->GetToolStack()->TopType() == CSbvMsMgr::TypeXHLnk)
        m_wnd->PopMsMgr();
}

void CDlgHintHLnk::done(int result)
{
    // Cancel, Esc or the close box: nothing more is stored.
    if (!m_ended) {
        m_ended = true;
        EndLinkBackTool();
        GoBackIfAsked();
    }
    // The other tools work again as soon as the hint is gone from the screen.
    SetDlgBit(false);
    QDialog::done(result);
    // The call may come from a click on one of the hint's own buttons, so the deletion waits for
    // the event loop.
    deleteLater();
}
