// The drawing scale editor: standard-scale choice, two-point calibration, storing the page
// scale.
#include "standards/dialogs/DlgScaleDwg.h"

#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/Units.h"
#include "foundation/widgets/ScaleUnitCombo.h"
#include "standards/dialogs/StdScaleStore.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

namespace {

// Edits a copy of the page scale, either from a chosen standard scale or from two points picked on
// the drawing, and hands it to the window on OK. Picking runs as StartPicking, OnPickPoint twice,
// then a queued OnPickComplete, with the dialog hidden and m_clicks counting the points. m_picking
// is true while the pick tool is on the window, which tells the destructor whether to remove it.
// SetScale must come before Create, which takes the copy that accept compares with. Derived
// editors replace the hints, the rubber band and what the points are used for.
const QString kNotToScale = QStringLiteral("Not to Scale");
constexpr int kScaleDlgBit = 32;
constexpr int kInchUom = 1;

}  // namespace

CDlgScaleDwg::CDlgScaleDwg(RScaleDwgWnd* wnd, RStdScaleStore* store, int templateId, QWidget* parent)
    : CDlgScale(parent ? parent : (wnd ? wnd->GetWidget() : nullptr), templateId), m_wnd(wnd), m_store(store)
{
    setWindowFlag(Qt::Window);
    auto* combo = new QComboBox(this);
    AddRow(RowStdScale, IdcStdScale, QStringLiteral("Standard Scale: "), combo);
    connect(combo, &QComboBox::activated, this, &CDlgScaleDwg::OnStdScaleChosen);
    QPushButton* calibrate = AddSideButton(RowActDist, IdcCalibrate, QStringLiteral("Calibrate..."));
    connect(calibrate, &QPushButton::clicked, this, [this] { Calibrate(); });
    // Hints are on when there are no preferences to read.
    int on = 1;
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->ReadBool(RPref::HintUse_Scale, on);
    m_showHints = on != 0;
    SetMayEdit(true);
}

CDlgScaleDwg::~CDlgScaleDwg()
{
    // The tool and the hint report to this dialog: neither may outlive it.
    if (m_picking && m_wnd) {
        m_wnd->CloseHint();
        m_wnd->SetRubberBand(RubberOff, {});
        m_wnd->PopPickTool();
    }
    // An editor built on another template does not touch the window's open flag, here or in
    // Create.
    if (TemplateId() == IddDwgScale && m_wnd)
        m_wnd->SetDlgOpen(false, kScaleDlgBit);
}

void CDlgScaleDwg::Create()
{
    m_orig = m_scale;
    FillStdScales();
    Refresh();
    if (TemplateId() == IddDwgScale && m_wnd)
        m_wnd->SetDlgOpen(true, kScaleDlgBit);
    show();
    GetCtrl(IdcDwgDist)->setFocus();
}

void CDlgScaleDwg::FillStdScales()
{
    auto* combo = static_cast<QComboBox*>(GetCtrl(IdcStdScale));
    combo->clear();
    combo->addItem(kNotToScale);
    if (m_store)
        combo->addItems(m_store->ListStdScaleDescs());
    // No entry is selected at first: the combo is a way to load a scale, not a display of the
    // current one.
    combo->setCurrentIndex(-1);
}

void CDlgScaleDwg::OnStdScaleChosen(int index)
{
    auto* combo = static_cast<QComboBox*>(GetCtrl(IdcStdScale));
    // Typed distances are read first; if one cannot be read, the choice is dropped and the scale
    // stays as it was.
    if (index < 0 || !ReadControls())
        return;
    const QString desc = combo->itemText(index);
    CRScale scale;
    // Entry 0 is the fixed "Not to Scale" of FillStdScales; the entries after it are looked up in
    // the store by description.
    if (index == 0) {
        scale.SetNotToScale(1);
    } else if (!m_store || !m_store->LoadStdScale(desc, scale, nullptr)) {
        RMessageBox(QString::asprintf("Standard scale \"%s\" has been deleted by another user", qUtf8Printable(desc)),
                    MB_OK, {}, this);
        // Refilling drops the entry that is gone; the scale being edited is unchanged.
        FillStdScales();
        return;
    }
    SetScale(&scale);
}

void CDlgScaleDwg::Refresh()
{
    CDlgScale::Refresh();
    // A scale that is not to scale has no distance to calibrate.
    EnableCtrl(IdcCalibrate, !m_scale.NotToScale);
}

void CDlgScaleDwg::ShowHintIfOn(int id)
{
    if (m_showHints)
        m_wnd->ShowHint(*GetScaleHint(id), this);
}

void CDlgScaleDwg::StartPicking()
{
    if (!m_wnd)
        return;
    m_wnd->PushPickTool(this);
    m_picking = true;
    m_clicks = 0;
    ShowHintIfOn(FirstHintId());
    hide();
    m_wnd->GetWidget()->setFocus();
    m_wnd->RefreshPrompt();
}

int CDlgScaleDwg::OnPickPoint(int x, int y)
{
    if (!m_wnd)
        return 1;
    m_wnd->CloseHint();
    const POINT point = m_wnd->WndToImg({x, y});
    // The first point anchors the rubber band, and returning 0 keeps the tool active for the
    // second. Returning 1 ends the picking.
    if (m_clicks == 0) {
        m_pt1 = point;
        ShowHintIfOn(SecondHintId());
        m_wnd->SetRubberBand(PickRubberBand(), point);
        m_wnd->GetWidget()->setFocus();
        ++m_clicks;
        return 0;
    }
    m_wnd->SetRubberBand(RubberOff, {});
    m_pt2 = point;
    // The tool removes itself once this returns.
    m_picking = false;
    ++m_clicks;
    // Queued so that the tool is off the window before the dialog is shown again or a message box
    // opens.
    QMetaObject::invokeMethod(this, &CDlgScaleDwg::OnPickComplete, Qt::QueuedConnection);
    return 1;
}

void CDlgScaleDwg::OnPickBack()
{
    // After the first point this returns to waiting for it, so the next click replaces m_pt1. With
    // no point picked the count stays 0.
    if (m_clicks > 0)
        --m_clicks;
    m_wnd->SetRubberBand(RubberOff, {});
    ShowHintIfOn(FirstHintId());
}

void CDlgScaleDwg::OnPickCancel()
{
    m_wnd->SetRubberBand(RubberOff, {});
    // Here the dialog removes the tool itself. Clearing m_picking afterwards keeps the destructor
    // from removing a second one.
    m_wnd->PopPickTool();
    m_picking = false;
    m_wnd->RefreshPrompt();
    m_wnd->CloseHint();
    m_clicks = 0;
    EndPicking();
}

void CDlgScaleDwg::EndPicking() { show(); }

void CDlgScaleDwg::OnPickComplete()
{
    const double dpi = m_wnd->GetDpiX();
    const double dx = double(m_pt2.x - m_pt1.x);
    const double dy = double(m_pt2.y - m_pt1.y);
    const double pixels = std::sqrt(dx * dx + dy * dy);
    // Points less than a pixel apart span no distance: a scale from them would make every
    // length on the page wrong.
    if (!(pixels >= 1.0) || !(dpi > 0)) {
        EndPicking();
        m_wnd->RefreshPrompt();
        RMessageBox(QStringLiteral("The two calibration points must be at least one pixel apart.\nPlease pick them again."),
                    MB_OK | MB_ICONEXCLAMATION, {}, this);
        return;
    }
    // Pixels over dots per inch give inches on paper, then converted to the drawing unit. Points
    // (100, 100) and (400, 500) are 500 pixels apart; at 200 dpi that is 2.5 inches. The
    // horizontal resolution is applied to both directions.
    m_scale.DwgDist = RoundScaleDist(pixels / dpi * UomConvFactor(kInchUom, ScaleUnitToUomId(m_scale.DwgUom)));
    // The old fraction text no longer matches the measured distance.
    m_scale.DwgFrac.clear();
    m_dwgEdited = false;
    OnValueChanged();
    Refresh();
    EndPicking();
    // Picking gives the drawing distance alone; the user now types the actual length it stands
    // for.
    GetCtrl(IdcActDist)->setFocus();
    m_wnd->RefreshPrompt();
    m_calibrated = true;
}

void CDlgScaleDwg::accept()
{
    if (!Validate())
        return;
    // An unchanged scale is not stored again, but the follow-up command below is posted in either
    // case.
    if (!m_scale.Equals(m_orig)) {
        m_scale.SaveLastUnits();
        if (m_wnd)
            m_wnd->SetPageScale(m_scale);
    }
    if (m_followUp && m_wnd)
        m_wnd->PostCommand(m_followUp);
    QDialog::accept();
}

void CDlgScaleDwg::done(int result)
{
    CDlgScale::done(result);
    // The dialog deletes itself after any ending, so a caller must not delete it or keep a plain
    // pointer to it.
    deleteLater();
}
