// The detail scale editor: the detail description, the border and storing the detail scale
// in the drawing.
#include "standards/dialogs/DlgScaleDetEdit.h"

#include "foundation/Geometry.h"
#include "foundation/MsgBox.h"
#include "foundation/widgets/TextLimit.h"
#include "standards/dialogs/DlgScaleDetList.h"
#include "stores/SbvProjDBMgr.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

// Edits one detail scale in working copies: the rectangle and names in m_det, the values in the
// inherited m_scale, which accept joins again before storing. SetDetail or SetFromDetail loads the
// copies first, then Create takes the snapshots and shows the window. The border pick reuses the
// two-point picking of the base class, with m_pickMode telling OnPickComplete what the points
// mean. On ending, the list gets a queued call, so it reacts after this dialog has finished its
// own handler.
CDlgScaleDetEdit::CDlgScaleDetEdit(QWidget* parent, CDlgScaleDetList* list, RScaleDwgWnd* wnd, RStdScaleStore* store)
    : CDlgScaleDwg(wnd, store, IddDetScale, parent), m_list(list)
{
    auto* detDesc = new QLineEdit(this);
    LimitTextField(detDesc, CSbvProjDBMgr::ColumnSize(DocScales_DetDesc));
    AddRow(RowDetDesc, IdcDetDesc, QStringLiteral("Detail Description: "), detDesc);
    QPushButton* border = AddSideButton(RowDesc, IdcSetBorder, QStringLiteral("Set Border..."));
    connect(border, &QPushButton::clicked, this, [this] { StartPick(1); });
}

CDlgScaleDetEdit::~CDlgScaleDetEdit() = default;

void CDlgScaleDetEdit::SetDetail(const CRScaleDet* det)
{
    if (!det) {
        m_det = CRScaleDet();
        SetScale(nullptr);
    } else {
        m_det = *det;
        m_det.SetDwgID(det->GetDwgID());
        m_scale = det->Scale;
        // With the typed mode a later change of a distance or unit leaves the stored scale
        // description alone.
        m_descMode = DescTyped;
        m_actEdited = m_dwgEdited = false;
        Refresh();
    }
    SetCtrlText(IdcDetDesc, m_det.Desc);
}

void CDlgScaleDetEdit::SetFromDetail(const CRScaleDet& det)
{
    // Starting from an empty detail leaves the ID empty, so accept adds a new one instead of
    // updating the source.
    m_det = CRScaleDet();
    m_det.Desc = det.Desc;
    m_det.Scale = det.Scale;
    m_scale = det.Scale;
    m_descMode = DescTyped;
    m_actEdited = m_dwgEdited = false;
    Refresh();
    SetCtrlText(IdcDetDesc, m_det.Desc);
}

void CDlgScaleDetEdit::Create()
{
    m_origDet = m_det;
    m_orig = m_scale;
    FillStdScales();
    Refresh();
    SetCtrlText(IdcDetDesc, m_det.Desc);
    show();
    GetCtrl(IdcDetDesc)->setFocus();
}

void CDlgScaleDetEdit::StartPick(int mode)
{
    // Typed values go into m_scale before the dialog hides, because completing a calibration
    // refreshes the controls from m_scale.
    if (!ReadControls())
        return;
    m_pickMode = mode;
    StartPicking();
}

bool CDlgScaleDetEdit::Validate()
{
    if (CtrlText(IdcDetDesc).trimmed().isEmpty()) {
        RMessageBox(QStringLiteral("Detail description required"), MB_OK, {}, this);
        GetCtrl(IdcDetDesc)->setFocus();
        return false;
    }
    if (m_det.HasNoRect()) {
        RMessageBox(QStringLiteral("Border must be set"), MB_OK, {}, this);
        GetCtrl(IdcSetBorder)->setFocus();
        return false;
    }
    if (!CDlgScale::Validate())
        return false;
    // Trimming serves the emptiness test alone; the description is stored with its outer spaces.
    m_det.Desc = CtrlText(IdcDetDesc);
    return true;
}

void CDlgScaleDetEdit::OnPickComplete()
{
    if (m_pickMode == 0) {
        CDlgScaleDwg::OnPickComplete();
        return;
    }
    RECT rect{m_pt1.x, m_pt1.y, m_pt2.x, m_pt2.y};
    // The corners may be picked in either order, for example (300, 200) and then (100, 50).
    NormalizeRect(rect);
    m_det.Rect = rect;
    EndPicking();
    m_wnd->RefreshPrompt();
}

void CDlgScaleDetEdit::accept()
{
    if (!Validate())
        return;
    m_det.Scale = m_scale;
    QString error;
    bool ok = true;
    // An empty ID marks a detail not yet stored, which gets the page now shown. An existing one is
    // written if it differs from the snapshot of Create; otherwise ok stays true and the dialog
    // simply closes.
    if (m_det.ID.isEmpty()) {
        m_det.Page = m_wnd ? m_wnd->GetImgPage() : 0;
        ok = m_wnd && m_wnd->AddDetScale(m_det, error);
    } else if (!m_det.Equals(m_origDet)) {
        ok = m_wnd && m_wnd->UpdateDetScale(m_det, error);
    }
    if (!ok) {
        if (!error.isEmpty())
            RMessageBox(error, MB_OK, {}, this);
        return;
    }
    m_scale.SaveLastUnits();
    if (m_list)
        QMetaObject::invokeMethod(m_list, &CDlgScaleDetList::OnDetSaved, Qt::QueuedConnection);
    // Calling QDialog::accept directly skips the base editor's accept, which would store m_scale
    // as the page scale. It still runs done with Accepted.
    QDialog::accept();
}

void CDlgScaleDetEdit::done(int result)
{
    if (result != Accepted && m_list)
        QMetaObject::invokeMethod(m_list, &CDlgScaleDetList::OnDetCancelled, Qt::QueuedConnection);
    CDlgScaleDwg::done(result);
}
