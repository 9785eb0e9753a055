// The dialog of several measurements' extension values: which measurements it takes, the
// question about the others, and the rows bound to the shared records.
#include "extensions/values/DlgExtInstMult.h"

#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "guikit/GuiRoot.h"
#include "model/doxels/SbvDox.h"
#include "model/extensions/SbvExtInst.h"
#include "model/extensions/SbvExtMgr.h"
#include "platform/wintypes.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>

// Edits the values of several measurements through one shared map. LoadSel is the entry: it sorts
// the selection, finds the template, asks about what is left out, fills the caller's map and runs
// the dialog. BuildRows then makes a cell for each non-formula item from the map's record of that
// name. The map and the instances are not owned and must outlive the dialog.
QString DoxCountText(int measurements, int annotations)
{
    QString text;
    if (measurements > 0)
        text = QString::asprintf("%d Measurement", measurements) + (measurements > 1 ? QStringLiteral("s") : QString());
    // For 2 and 1 the text is "2 Measurements and 1 Annotation", for 0 and 3 it is "3
    // Annotations", and for 0 and 0 it is empty.
    if (annotations > 0) {
        if (!text.isEmpty())
            text += QStringLiteral(" and ");
        text += QString::asprintf("%d Annotation", annotations) + (annotations > 1 ? QStringLiteral("s") : QString());
    }
    return text;
}

CDlgExtInstMult::CDlgExtInstMult(QWidget* parent) : CDlgExtItemVal(RPref::DlgExtInstMult3, RPref::DlgExtInstMultPcnt, parent)
{
}

CDlgExtInstMult::~CDlgExtInstMult() = default;

bool CDlgExtInstMult::LoadSel(const std::vector<const CSbvDox*>& selection, CSbvExtVarDataMap& map)
{
    int annotations = 0;
    int others = 0;
    m_insts.clear();
    m_stdId.clear();
    for (const CSbvDox* dox : selection) {
        // A null entry is counted as an annotation.
        if (!dox || !dox->IsTko()) {
            ++annotations;
            continue;
        }
        const CSbvExtInst* inst = dox->GetExtInst();
        // The first measurement with an instance sets the template. With IDs X, Y, X and one
        // measurement without an instance, two are taken and two are others.
        if (!inst || (!m_stdId.isEmpty() && inst->ExtID != m_stdId)) {
            ++others;
            continue;
        }
        m_stdId = inst->ExtID;
        m_insts.push_back(inst);
    }
    if (m_insts.empty()) {
        RMessageBox(QStringLiteral("The selected measurements don't use any extensions"), MB_OK | MB_ICONEXCLAMATION, {},
                    m_pParent);
        return false;
    }
    // The instance's own template comes first; the search by ID is the fallback.
    m_pStd = m_insts.front()->GetStd();
    if (!m_pStd)
        m_pStd = CSbvExtMgr::Get().FindStd(m_stdId);
    if (!m_pStd) {
        RMessageBox(QStringLiteral("The extension of the selected measurements is not in the standards (ID \"%1\")").arg(m_stdId),
                    MB_OK | MB_ICONEXCLAMATION, {}, m_pParent);
        return false;
    }
    if (annotations + others > 0) {
        // Two taken, one other and one annotation read "2 Measurements use extension ..." and "1
        // Measurement and 1 Annotation are selected but won't be edited."
        const QString question =
            QStringLiteral("%1 use extension \"%2\" and will be edited.\n%3 are selected but won't be edited.\n\nDo you wish to continue?")
                .arg(DoxCountText(int(m_insts.size()), 0), m_pStd->Desc, DoxCountText(others, annotations));
        if (RMessageBox(question, MB_YESNO | MB_ICONQUESTION, {}, m_pParent) != IDYES)
            return false;
    }
    // Cleared only after the refusals above, so the caller's map is untouched when one of them
    // returns. After Cancel it is already filled.
    map.clear();
    BuildExtVarDataMap(m_insts, map);
    // Needed before Run, because BuildRows makes no rows without a map.
    m_pMap = &map;
    m_strCaption = QStringLiteral("Edit Extension \"%1\", Measurement Values").arg(m_pStd->Desc);
    return Run() == IDOK;
}

void CDlgExtInstMult::OnOpen()
{
    auto* note = new QLabel(QStringLiteral("<various> means there are different values for different measurements.  "
                                           "Press F2 to edit these cells or simply start typing"),
                            GetDialog());
    note->setObjectName(QStringLiteral("1583"));
    // The note starts with "<various>", which automatic format detection could take for a tag.
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    auto* layout = static_cast<QVBoxLayout*>(GetDialog()->layout());
    note->setContentsMargins(8, 0, 8, 0);
    // The last item is the bottom bar that LoadContents has just added, so the note lands between
    // the list and that bar.
    layout->insertWidget(layout->count() - 1, note);
}

void CDlgExtInstMult::BuildRows(bool keepFocus)
{
    const int focus = ClearRows();
    // A template of another kind has no such items and leaves the list empty.
    const auto* std = dynamic_cast<const CSbvExtStdFmla*>(m_pStd);
    if (!std || !m_pMap)
        return;
    for (const auto& item : std->Items) {
        if (item->Type == CSbvExtStdItem::Formula)
            continue;
        QString unit = ExtUnitText(item->Uom, item->UomText);
        if (item->Type == CSbvExtStdItem::CheckBox)
            unit.clear();
        AddRow(item->Name, item->GetListText(), MakeExtVarDataElement(*item, (*m_pMap)[item->Name]), unit);
    }
    if (keepFocus && focus >= 0)
        FocusRow(focus);
}
