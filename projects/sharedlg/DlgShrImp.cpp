// The share import: checks, staging on the open drawing, the layer and the commit or the drop.
#include "projects/sharedlg/DlgShrImp.h"

#include "drawing/window/DwgWndHooks.h"
#include "drawing/window/WndDwg.h"
#include "foundation/Geometry.h"
#include "foundation/MsgBox.h"
#include "model/doxels/SbvDox.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/drawing/DwgDoxFlt.h"
#include "model/drawing/SorbelDwg.h"
#include "model/extensions/SbvExtInst.h"
#include "model/extensions/SbvExtMgr.h"
#include "model/records/Trace.h"
#include "standards/SbvStdsDBMgr.h"
#include "standards/dialogs/DlgLayerList.h"
#include "standards/dialogs/DlgLayerMnt.h"
#include "stores/SbvProjDBMgr.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The open-dialog mask's event of a changed set of doxels; the drawing list events of the panels.
enum : int { EventDoxListChanged = 4, EventDoxSetChanged = 7 };
// In percent. The checks use "greater than", so a difference of exactly 5.0 is still accepted.
constexpr double kMaxScaleDiff = 5.0;

// The hook may be unset, and then nothing is posted.
void SetShareBit(bool set)
{
    if (const auto& post = GetDwgWndHooks().setDlgOpen)
        post(set, RDlgMaskBits::DlgShare);
}

void NotifyPanels(int event)
{
    if (const auto& notify = GetDwgWndHooks().notifyCtrlPanels)
        notify(event);
}

QString DoxDesc(const CSbvDox& dox)
{
    const QString desc = dox.GetDesc();
    return desc.isEmpty() ? dox.GetDisplayDesc() : desc;
}

QString ScaleText(const CRScale& scale) { return scale.GetText(); }

// A scale object can exist and still be marked Unset, so both are tested; null is accepted and
// counts as no scale.
bool HasScale(const CRScale* scale) { return scale && !scale->Unset; }

// The number becomes the object name, by which GetButton finds the button again. Auto-default is
// off so that Enter doesn't press one of these buttons by accident.
QPushButton* AddButton(QWidget* dlg, QBoxLayout* box, int id, const QString& text)
{
    auto* button = new QPushButton(text, dlg);
    button->setObjectName(QString::number(id));
    button->setAutoDefault(false);
    box->addWidget(button);
    return button;
}

}  // namespace

// Remembers the drawing the window shows now. Later steps compare it with the window's current
// drawing and leave the drawing alone when the two differ.
CDlgShrImp::CDlgShrImp(CRWndDwg& wnd, QWidget* parent)
    : QDialog(parent), m_wnd(&wnd), m_dwg(wnd.GetDwg()),
      m_showShare(new QCheckBox(QStringLiteral("Show Share Measurements and Annotations"), this)),
      m_showOther(new QCheckBox(QStringLiteral("Show Other Measurements and Annotations"), this)),
      m_layerEdit(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("Import Share File"));
    setSizeGripEnabled(true);
    auto* box = new QVBoxLayout(this);
    for (auto [check, id] : {std::pair{m_showShare, int(IdcShowShare)}, {m_showOther, int(IdcShowOther)}}) {
        check->setObjectName(QString::number(id));
        check->setChecked(true);
        box->addWidget(check);
        // Connected after setChecked, so building the dialog doesn't already set a filter on the
        // drawing.
        connect(check, &QCheckBox::toggled, this, [this] { ApplyFilter(); });
    }
    auto* layerRow = new QHBoxLayout;
    layerRow->addWidget(new QLabel(QStringLiteral("Layer: "), this));
    m_layerEdit->setObjectName(QString::number(IdcLayer));
    m_layerEdit->setReadOnly(true);
    layerRow->addWidget(m_layerEdit, 1);
    connect(AddButton(this, layerRow, IdcPickLayer, QStringLiteral(". . .")), &QPushButton::clicked, this,
            &CDlgShrImp::OnPickLayer);
    connect(AddButton(this, layerRow, IdcNewLayer, QStringLiteral("New")), &QPushButton::clicked, this,
            &CDlgShrImp::OnNewLayer);
    box->addLayout(layerRow);
    auto* buttons = new QHBoxLayout;
    connect(AddButton(this, buttons, IdcAdd, QStringLiteral("Add to Project")), &QPushButton::clicked, this,
            [this] { AddToProject(); });
    connect(AddButton(this, buttons, IdcViewLog, QStringLiteral("View Log")), &QPushButton::clicked, this,
            [this] { m_log.Show(false); });
    buttons->addStretch(1);
    QPushButton* close = AddButton(this, buttons, 0, QStringLiteral("Close"));
    // Replaces the name "0" given by AddButton, because GetButton looks up ID 0 as "IDCANCEL".
    close->setObjectName(QStringLiteral("IDCANCEL"));
    connect(close, &QPushButton::clicked, this, &CDlgShrImp::reject);
    box->addLayout(buttons);
}

// Covers a dialog destroyed without going through reject, such as one whose staging failed; after
// a reject, Finish returns at once.
CDlgShrImp::~CDlgShrImp() { Finish(); }

QPushButton* CDlgShrImp::GetButton(int id) const
{
    return findChild<QPushButton*>(id == 0 ? QStringLiteral("IDCANCEL") : QString::number(id));
}

QCheckBox* CDlgShrImp::GetCheck(int id) const { return findChild<QCheckBox*>(QString::number(id)); }

// Puts copies of the first shared drawing's doxels on the open drawing, where they stay
// provisional until AddToProject accepts them or Finish removes them. False ends the whole import:
// no drawing, nothing shared, page scales too far apart, or the user declining the imported scale.
// A conflict of a single item is only logged and that item skipped, so the result can be true with
// nothing staged.
bool CDlgShrImp::StageShare()
{
    if (!m_dwg || m_share.GetDwgs().empty())
        return false;
    CSorbelDwg& dwg = *m_dwg;
    const CSbvShrDwg& shared = *m_share.GetDwgs().front();
    m_log.AddInfo(QStringLiteral("Checking Drawing for Import"));
    m_log.AddInfoF("  Existing Drawing: %s", qUtf8Printable(dwg.GetVals().Desc));
    m_log.AddInfoF("  Imported Drawing: %s\n", qUtf8Printable(shared.GetDwgTag().Desc));

    // 1. The drawings' scales.
    if (!shared.GetScales().empty()) {
        const CRScale& imported = shared.GetScales().front()->Scale;
        const CRScale* existing = dwg.GetPageScale();
        // With a scale on both sides only the difference counts: 4% goes on, 6% cancels the
        // import. When neither drawing has a scale, the import goes on without a question.
        if (HasScale(existing)) {
            const double diff = ScaleDiffPcnt(*existing, imported);
            if (diff > kMaxScaleDiff) {
                RMessageBox(QString::asprintf("Drawing scales differ by %0.2lf%%\n  Existing Scale: %s\n  Imported "
                                              "Scale: %s\nImport Canceled.",
                                              diff, qUtf8Printable(ScaleText(*existing)),
                                              qUtf8Printable(ScaleText(imported))),
                            MB_OK | MB_ICONEXCLAMATION);
                return false;
            }
        } else if (HasScale(&imported)) {
            const QByteArray text = ScaleText(imported).toUtf8();
            if (RMessageBox(QString::asprintf("The EXISTING drawing has no scale set.\nBut the IMPORTED drawing has a "
                                              "scale:\n    %s.\nSet the EXISTING drawing scale to %s ?",
                                              text.constData(), text.constData()),
                            MB_YESNO | MB_ICONQUESTION) != IDYES)
                return false;
            m_log.AddInfoF("  Existing Drawing scale set to %s", text.constData());
            // Has to be set before the items are staged, because step 3 compares their detail
            // scales with the drawing's page scale.
            dwg.SetPageScale(imported, -1);
        }
    }

    // 2. The extensions: the standards' own by GUID, else copies stored only when added.
    QHash<QString, QString> extIds;
    // Maps the sender's extension IDs to local ones. Keys are lower case so that the lookup in
    // step 3 ignores case; an extension that gives no local template has no entry, and its items
    // are staged with an empty extension ID.
    for (const auto& ext : shared.GetExts()) {
        if (const CSbvExtStd* local = CSbvExtMgr::Get().ImportStd(*ext))
            extIds.insert(ext->ID.toLower(), local->ID);
    }

    // 3. Each item.
    CRScaleDetPtrArray existing;
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    // Without an open project database the list stays empty, so no existing detail scale can
    // decide for a measurement.
    if (db && db->IsOpen())
        db->ListDetailScales(dwg.GetID(), existing);
    for (const auto& item : shared.GetDoxs()) {
        const CSbvDox& dox = *item;
        const CRTrace* trace = dox.GetTrace();
        const QString ext = trace && !trace->GetExtID().isEmpty() ? extIds.value(trace->GetExtID().toLower()) : QString();
        const QString desc = DoxDesc(dox);
        const QString guid = dox.GetVals().Guid;
        // An item whose GUID is already stored is skipped, so importing the same share twice
        // doesn't double it. An item without a GUID can't be recognized and goes on.
        if (!guid.isEmpty() && db && db->IsOpen() && db->FindGuid(guid, nullptr, nullptr)) {
            m_log.AddWarningF("  %s \"%s\" is already in the drawing and won't be imported\n",
                              dox.IsTko() ? "Measurement" : "Annotation", qUtf8Printable(desc));
            continue;
        }
        const auto* tko = dynamic_cast<const CSbvDoxTko*>(&dox);
        // Annotations are staged as they are; the scale checks below concern measurements alone.
        if (!tko) {
            dwg.AddDoxCopy(dox, ext);
            continue;
        }
        // Null when the share doesn't carry the scale the measurement names; the checks below
        // allow for that.
        const CRScaleDet* own = shared.FindScale(tko->GetScaleID());
        const RECT bounds = dox.GetVals().Bounds;
        const CRScaleDet* decides = nullptr;
        // The first detail scale on the item's page that has a description and overlaps the item
        // decides. The search stops there, so with several overlapping ones their order in the
        // list matters.
        for (const auto& det : existing) {
            if (det->Page == dox.GetVals().Page && !det->Desc.isEmpty() && RectsOverlap(det->Rect, bounds)) {
                decides = det.get();
                break;
            }
        }
        // The shared information is const, so the scale ID is changed on a clone. The cast relies
        // on the dynamic_cast above having shown that the original is a measurement.
        std::unique_ptr<CSbvDox> copy = dox.Clone();
        auto* staged = static_cast<CSbvDoxTko*>(copy.get());
        if (decides) {
            // One measurement has one scale ID, so an item partly inside and partly outside the
            // detail scale can't be given a scale that suits both parts.
            if (!RectContains(decides->Rect, bounds)) {
                m_log.AddError(QStringLiteral("  Measurement partially overlaps detail scale"));
                m_log.AddErrorF("     Measurement: %s", qUtf8Printable(desc));
                m_log.AddErrorF("    Detail Scale: %s", qUtf8Printable(decides->Desc));
                m_log.AddError(QStringLiteral("  Measurement will NOT be imported\n"));
                continue;
            }
            // Without a scale of its own there is nothing to compare, so the difference counts as
            // 0 and the measurement takes the existing detail scale. With one, 3% apart is staged
            // and 8% apart is logged and skipped.
            const double diff = own ? ScaleDiffPcnt(decides->Scale, own->Scale) : 0.0;
            if (diff > kMaxScaleDiff) {
                m_log.AddErrorF("  Measurement \"%s\"", qUtf8Printable(desc));
                m_log.AddError(QStringLiteral("  falls inside an existing detail scale that"));
                m_log.AddErrorF("  that differs from the measurement scale by %0.2lf%%", diff);
                m_log.AddErrorF("    Existing Scale: %s", qUtf8Printable(ScaleText(decides->Scale)));
                m_log.AddErrorF("    Imported Scale: %s", qUtf8Printable(ScaleText(own->Scale)));
                m_log.AddError(QStringLiteral("  Measurement will NOT be imported.\n"));
                continue;
            }
            // Measured in the receiver's detail scale.
            staged->SetScaleID(decides->ID);
        } else if (own && !own->Desc.isEmpty() && HasScale(dwg.GetPageScale()) &&
                   ScaleDiffPcnt(*dwg.GetPageScale(), own->Scale) > kMaxScaleDiff) {
            // Reached when no existing detail scale overlaps the item and its own detail scale is
            // more than 5% off the page scale. Falling back to the page scale would change the
            // measured values, so a refusal leaves the item out.
            if (RMessageBox(QString::asprintf("Measurement \"%s\" uses a detail scale\nthat isn't defined in the "
                                              "existing drawing\nDo you want to add it?",
                                              qUtf8Printable(desc)),
                            MB_YESNO | MB_ICONQUESTION) != IDYES) {
                m_log.AddErrorF("  Measurement \"%s\"", qUtf8Printable(desc));
                m_log.AddError(QStringLiteral("  used a detail scale not in the existing drawing"));
                m_log.AddError(QStringLiteral("  Measurement will NOT be imported.\n"));
                continue;
            }
            // The sender's ID, page and drawing mean nothing here: the ID is cleared and the other
            // two come from the open drawing. The measurement then takes the ID of the scale that
            // AddDetScale returns.
            CRScaleDet added(*own);
            added.ID.clear();
            added.Page = dwg.GetImgPage();
            added.SetDwgID(dwg.GetID());
            QString error;
            const CRScaleDet* made = dwg.AddDetScale(added, &error, false, false);
            if (!made) {
                m_log.AddErrorF("  Measurement \"%s\"", qUtf8Printable(desc));
                m_log.AddErrorF("  its detail scale could not be added: %s", qUtf8Printable(error));
                m_log.AddError(QStringLiteral("  Measurement will NOT be imported.\n"));
                continue;
            }
            staged->SetScaleID(made->ID);
        } else {
            // The receiver's page scale measures it.
            staged->SetScaleID(QString());
        }
        dwg.AddDoxCopy(*staged, ext);
    }
    return true;
}

void CDlgShrImp::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A dialog can get further show events, but the conflict message belongs to the first. The
    // flag also tells Finish that the share bit has to be cleared.
    if (m_started)
        return;
    m_started = true;
    int warnings = 0;
    // Returns the number of errors and fills in the warnings. Either kind brings up the message;
    // with neither, the log button is hidden.
    const int errors = m_log.CountErrors(&warnings);
    if (errors + warnings > 0)
        RMessageBox(QStringLiteral("There were conflicts importing the Share information\nPress the \"View Log\" button "
                                   "to review them."),
                    MB_OK | MB_ICONEXCLAMATION, {}, this);
    else
        GetButton(IdcViewLog)->hide();
    ApplyFilter();
}

void CDlgShrImp::ApplyFilter()
{
    // The window may have moved on to another drawing, which must not get this import's filter.
    if (!m_dwg || !m_wnd || m_wnd->GetDwg() != m_dwg)
        return;
    const bool share = m_showShare->isChecked();
    const bool other = m_showOther->isChecked();
    const QString focus = share && other ? QStringLiteral("Both")
                          : share        ? QStringLiteral("Share")
                          : other        ? QStringLiteral("Other")
                                         : QStringLiteral("None");
    // The two check boxes give one of four names; with the first alone checked it is "Share".
    m_dwg->SetDoxFilter(CRDwgDoxFlt::KindImport, focus);
    Repaint();
}

void CDlgShrImp::Repaint()
{
    if (m_wnd)
        m_wnd->viewport()->update();
}

void CDlgShrImp::OnPickLayer()
{
    CDlgLayerList pick(this);
    pick.SetLayerId(m_layerId);
    pick.SetAtCursor(true);
    if (pick.exec() != QDialog::Accepted)
        return;
    m_layerId = pick.GetSelectedId();
    QString desc;
    if (!m_layerId.isEmpty())
        CSbvStdsDBMgr::Get().GetLayerDesc(m_layerId, desc);
    m_layerEdit->setText(desc);
    // A picked layer and a new one exclude each other: this drops the pending new layer, and
    // OnNewLayer clears the picked ID.
    m_newLayer.reset();
}

void CDlgShrImp::OnNewLayer()
{
    CDlgLayerMnt edit(this, false);
    // A pending new layer is opened again for editing rather than started over. It reaches the
    // standards only in AddToProject, so closing without adding stores nothing.
    edit.SetLayer(m_newLayer ? *m_newLayer : CRLayer());
    if (edit.exec() != QDialog::Accepted)
        return;
    m_newLayer = std::make_unique<CRLayer>(edit.GetLayer());
    m_layerId.clear();
    m_layerEdit->setText(m_newLayer->Desc);
}

// Commits the staged items once. False means nothing was committed: already added, the drawing no
// longer shown, or the new layer not stored.
bool CDlgShrImp::AddToProject()
{
    if (m_added || !m_dwg || !m_wnd || m_wnd->GetDwg() != m_dwg)
        return false;
    // The layer comes first because the items are accepted with its ID, and because a failure here
    // can still return with the items merely staged.
    if (m_newLayer) {
        QString message;
        if (!CSbvStdsDBMgr::Get().AddLayer(*m_newLayer, &message)) {
            RMessageBox(message, MB_OK | MB_ICONEXCLAMATION, {}, this);
            return false;
        }
        // Read after AddLayer has succeeded and before the reset destroys the object.
        m_layerId = m_newLayer->ID;
        m_newLayer.reset();
        NotifyPanels(EventDoxSetChanged);
    }
    // The copies of the shared templates already carry their standards IDs.
    CSbvExtMgr::Get().SaveNewStds();
    // Counted before the items are accepted, to compare with the number stored. With 5 flagged and
    // 3 stored, the message reports 2 of the 5, and the result is still true.
    int staged = 0;
    for (const auto& dox : m_dwg->GetDoxs()) {
        if (dox->GetFilterFlag())
            ++staged;
    }
    const int stored = m_dwg->AcceptImportedDoxs(m_layerId);
    // Set even when some items could not be stored; from here on Finish no longer removes the
    // items or discards the new templates.
    m_added = true;
    for (int id : {int(IdcAdd), int(IdcPickLayer), int(IdcNewLayer)})
        GetButton(id)->setEnabled(false);
    NotifyPanels(EventDoxListChanged);
    NotifyPanels(EventDoxSetChanged);
    Repaint();
    if (stored < staged)
        RMessageBox(QString::asprintf("%d of the %d shared items could not be added to the project.", staged - stored,
                                      staged),
                    MB_OK | MB_ICONEXCLAMATION, {}, this);
    return true;
}

void CDlgShrImp::reject()
{
    // A chosen or new layer shows that the user began preparing the import, so closing asks first.
    // Without one, the staged items are dropped without a question.
    if (!m_added && (!m_layerId.isEmpty() || m_newLayer)) {
        const int answer = RMessageBox(QStringLiteral("Add the imported information to the project?"),
                                       MB_YESNOCANCEL | MB_ICONQUESTION, {}, this);
        if (answer == IDCANCEL)
            return;
        // When adding fails the dialog stays open with the items still staged, so the user can
        // choose another layer. Answering No goes on to Finish, which removes them.
        if (answer == IDYES && !AddToProject())
            return;
    }
    Finish();
    QDialog::reject();
    // ImportShare gave up ownership, so the dialog deletes itself. The deletion is deferred
    // because this can run inside a click on the dialog's own button.
    deleteLater();
}

void CDlgShrImp::closeEvent(QCloseEvent* event)
{
    // Ignored so that the window isn't closed before reject has asked; a Cancel there keeps the
    // dialog open.
    event->ignore();
    reject();
}

// Undoes or concludes the import exactly once, whether it comes from reject or from the
// destructor.
void CDlgShrImp::Finish()
{
    if (m_finished)
        return;
    m_finished = true;
    const bool ours = m_dwg && m_wnd && m_wnd->GetDwg() == m_dwg;
    if (!m_added) {
        // The staged items are removed only while the window still shows the drawing they were put
        // on. The new templates are held by the extension manager, so they are discarded in either
        // case.
        if (ours)
            m_dwg->RemoveImportedDoxs();
        CSbvExtMgr::Get().DiscardNewStds();
    }
    if (ours)
        m_dwg->SetDoxFilter(CRDwgDoxFlt::KindNone, QString());
    Repaint();
    // ImportShare sets the bit just before showing the dialog, so one that was never shown has
    // nothing to clear.
    if (m_started)
        SetShareBit(false);
}

// Stages the share and shows the dialog without waiting for it. The caller gets a borrowed
// pointer, or null when staging ended the import; the dialog deletes itself when closed, or goes
// with its parent window.
CDlgShrImp* ImportShare(const CSbvShrInfo& share, CRWndDwg& wnd)
{
    auto dlg = std::make_unique<CDlgShrImp>(wnd, wnd.window());
    // Must come before StageShare, which reads the dialog's own copy of the share.
    dlg->SetShare(share);
    if (!dlg->StageShare()) {
        // Nothing was staged: the scales ended it first.
        return nullptr;
    }
    wnd.setFocus();
    SetShareBit(true);
    CDlgShrImp* shown = dlg.release();
    shown->setAttribute(Qt::WA_DeleteOnClose, false);
    shown->show();
    return shown;
}
