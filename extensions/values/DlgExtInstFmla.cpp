// The single-measurement value dialog: the measurement's quantities with the hidden values, the
// template's variables in template order with their hide rules, and the validity question.
#include "extensions/values/DlgExtInstFmla.h"

#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "guikit/GuiLRow.h"
#include "guikit/GuiList.h"
#include "guikit/GuiRoot.h"
#include "model/extensions/SbvExtInst.h"
#include "model/extensions/SbvExtMgr.h"
#include "platform/wintypes.h"

#include <QBoxLayout>
#include <QCheckBox>

#include <set>

// Edits one instance in place, with a row list that depends on the values themselves. The
// constructor looks up the template, and EditExtInstValues refuses to run the dialog without it.
// BuildRows remakes the whole list when the root is created, when the hidden values are switched
// and when OnInstChanged reports a new value. OK goes through the base, which commits the open
// cell and then asks OnOK.
CDlgExtInstFmla::CDlgExtInstFmla(CSbvExtInst& inst, QWidget* parent)
    : CDlgExtItemVal(RPref::DlgExtInstFmla2, RPref::DlgExtInstFmlaPcnt, parent), m_inst(inst)
{
    m_pStd = CSbvExtMgr::Get().FindStd(inst.ExtID);
    if (m_pStd)
        m_strCaption = QStringLiteral("Edit Extension \"%1\", Measurement Values").arg(m_pStd->Desc);
}

CDlgExtInstFmla::~CDlgExtInstFmla() = default;

void CDlgExtInstFmla::OnOpen()
{
    m_pShowHidden = new QCheckBox(QStringLiteral("Show hidden values"), GetDialog());
    m_pShowHidden->setObjectName(QStringLiteral("1436"));
    m_pShowHidden->setChecked(m_bShowHidden != 0);
    // The base made the bar with a stretch in front, so index 0 puts this box at the left and its
    // own boxes stay at the right.
    m_pTopBar->insertWidget(0, m_pShowHidden);
    QObject::connect(m_pShowHidden, &QCheckBox::toggled, GetDialog(), [this](bool on) { SetShowHidden(on); });
}

void CDlgExtInstFmla::SetShowHidden(bool on)
{
    // The rebuild removes the cell being edited, so its entry has to be committed first.
    if (!CommitPending())
        return;
    m_bShowHidden = on ? 1 : 0;
    RebuildKeepingFocus();
}

void CDlgExtInstFmla::BuildRows(bool keepFocus)
{
    // The old rows go even when there is no template, and the focused index is read before they
    // do.
    const int focus = ClearRows();
    if (!m_pStd)
        return;
    const bool all = m_bShowHidden != 0;
    if (const RExtMeas* meas = m_inst.GetMeas(); meas && all) {
        AddReadOnlyRow(QStringLiteral("Count"), meas->ExtCounted(), "%1.0lf", QStringLiteral("Total number of counted points"));
        AddReadOnlyRow(QStringLiteral("Length"), meas->ExtLength(), "%4.2lf", QStringLiteral("Total length"));
        AddReadOnlyRow(QStringLiteral("Perimeter"), meas->ExtPerimeter(), "%4.2lf",
                       QStringLiteral("Total perimeter - Total length plus the last point to first point distance"));
        AddReadOnlyRow(QStringLiteral("Area"), meas->ExtArea(), "%4.2lf", QStringLiteral("Total enclosed area"));
        AddReadOnlyRow(QStringLiteral("GroupCount"), meas->ExtGroupCount(), "%1.0lf",
                       QStringLiteral("Total number of disconnected groups of points"));
        // Segments count from 0 here and from 1 in the label.
        AddReadOnlyRow(QStringLiteral("SegmentLen1"), meas->ExtSegLen(0), "%4.2lf",
                       QStringLiteral("Distance from first point to second point"));
        AddReadOnlyRow(QStringLiteral("SegmentLen2"), meas->ExtSegLen(1), "%4.2lf",
                       QStringLiteral("Distance from second point to third point"));
        // With 10 points of which 7 are counted this shows 3.
        AddReadOnlyRow(QStringLiteral("UncountedPts"), meas->ExtTotalPts() - meas->ExtCounted(), "%1.0lf",
                       QStringLiteral("number of UNcounted points"));
    }
    // Names whose value is zero, as far as the order has come: later variables hide by them.
    std::set<QString> zero;
    const int count = m_pStd->GetVarCount();
    for (int i = 0; i < count; ++i) {
        const CSbvExtVarInfo info = m_pStd->GetVarInfo(i);
        QString text;
        CRVar value;
        const bool has = m_inst.GetVarText(info.Name, text, value);
        // A variable without a value counts as zero. It enters the set before the skip below, so a
        // row that is itself hidden can still hide later ones.
        if (!has || value.IsZero()) {
            zero.insert(info.Name);
            if (!all && info.HideZero)
                continue;
        }
        // If Width is 0, a later variable whose HideVar is Width is off; one that stands before
        // Width in the template is not, as the set does not hold the name yet. A nonzero variable
        // that is hidden this way does not enter the set, so hiding does not pass on through it.
        const bool offByVar = !info.HideVar.isEmpty() && zero.count(info.HideVar) != 0;
        if (!all && (offByVar || info.Hide))
            continue;
        const QString unit = ExtUnitText(info.Uom, info.Item ? info.Item->UomText : QString());
        std::unique_ptr<CRGui> element;
        QString shownUnit = unit;
        // Reached only with hidden values shown; otherwise the row was skipped above.
        if (all && info.ClrHide && offByVar) {
            element = std::make_unique<CRGuiROnlyExtInstFmla>(QStringLiteral("<cleared>"));
        } else if (info.Item) {
            // A variable with a template item gets that item's own element; one without gets
            // read-only text.
            element = MakeExtInstElement(*info.Item, m_inst);
            if (info.Item->Type == CSbvExtStdItem::CheckBox)
                shownUnit.clear();
        } else {
            element = std::make_unique<CRGuiEditExtInstRO>(has ? text : QString());
        }
        AddRow(info.Name, info.Desc, std::move(element), shownUnit);
    }
    if (keepFocus && focus >= 0)
        FocusRow(focus);
}

bool CDlgExtInstFmla::OnOK()
{
    // Answering No returns false, which makes the base's OK handler stop and leave the dialog
    // open.
    if (!m_inst.Valid &&
        RMessageBox(QStringLiteral("Some values are still missing or invalid.\nAre you sure you wish to leave this window?"),
                    MB_YESNO | MB_ICONQUESTION, {}, GetDialog()) != IDYES)
        return false;
    return true;
}

bool EditExtInstValues(CSbvExtInst& copy, QWidget* parent)
{
    CDlgExtInstFmla dlg(copy, parent);
    if (!dlg.HasTemplate()) {
        RMessageBox(QStringLiteral("The extension of this measurement is not in the standards (ID \"%1\")").arg(copy.ExtID),
                    MB_OK | MB_ICONEXCLAMATION, {}, parent);
        return false;
    }
    // Cancel undoes nothing here: the copy may already hold edits, so the caller has to go by the
    // result.
    return dlg.Run() == IDOK;
}
