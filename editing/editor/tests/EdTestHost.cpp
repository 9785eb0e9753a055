// The test actions of the editor's tests.
#include "editing/editor/tests/EdTestHost.h"

#include "editing/editor/SbvDoxEd.h"
#include "foundation/Scale.h"
#include "model/doxels/SbvDoxAno.h"
#include "model/doxels/SbvDoxTko.h"

#include <QAction>
#include <QMenu>
#include <QMimeData>

// Gives the editor's tests a fixed scale, a host that records requests and small actions that can
// be undone. The host keeps what it is handed in public fields and answers from others that a test
// fills in beforehand. The point actions look up the working doxel afresh in Do and in Undo, stop
// when there is none, and follow a change with Recalc and then AfterAction.
CRScale FortyFeetPerInch()
{
    CRScale scale;
    scale.Unset = 0;
    scale.DwgUom = ScaleInch;
    scale.ActUom = ScaleFoot;
    scale.DwgDist = 1.0;
    scale.ActDist = 40.0;
    return scale;
}

void RTestEdHost::OpenLinkHint(const CSbvDoxAnoHLnk& link) { LinkHints.push_back(link.Clone()); }

void RTestEdHost::DragOut(std::unique_ptr<QMimeData> data, const RECT& startDwg, std::function<void(bool)> done)
{
    Dragged.push_back(std::move(data));
    DragStarts.push_back(startDwg);
    done(DropAnswer);
}

namespace {

int RecordRows(const QMenu& menu, const QString& prefix, const QString& pick, std::vector<QString>& rows)
{
    int chosen = 0;
    for (const QAction* action : menu.actions()) {
        if (action->isSeparator())
            continue;
        if (const QMenu* sub = action->menu()) {
            const int inner = RecordRows(*sub, prefix + action->text() + QLatin1Char('>'), pick, rows);
            // The first match wins, yet later submenus are still walked so that their rows get
            // recorded.
            chosen = chosen ? chosen : inner;
            continue;
        }
        QString row = prefix + action->text();
        // Compared before the marks are added: a checked, enabled "Ends" under "Snap" is picked as
        // "Snap>Ends" but recorded as "Snap>Ends [x]".
        if (!chosen && row == pick && action->isEnabled())
            chosen = action->data().toInt();
        if (action->isChecked())
            row += QStringLiteral(" [x]");
        if (!action->isEnabled())
            row += QStringLiteral(" (off)");
        rows.push_back(row);
    }
    return chosen;
}

}  // namespace

int RTestEdHost::TrackMenu(QMenu& menu, POINT screen)
{
    MenuRows.clear();
    MenuAt.push_back(screen);
    return RecordRows(menu, QString(), MenuPick, MenuRows);
}

CSbvDox* RTestEdHost::ChooseDox(const std::vector<CSbvDox*>& doxels, bool annotationsOnly, POINT)
{
    Listed = doxels;
    ListedAnnotationsOnly = annotationsOnly;
    return ChooseIndex >= 0 && ChooseIndex < int(doxels.size()) ? doxels[size_t(ChooseIndex)] : nullptr;
}

void RTestAddPt::Do()
{
    CSbvDoxTko* tko = m_editor->GetEditTko();
    if (!tko)
        return;
    // Called on both sides of the change, to cover the doxel without the new point and with it.
    m_editor->InvalidateEditDox();
    tko->AddPt(m_pt.x, m_pt.y, false);
    tko->Recalc(1);
    m_editor->AfterAction();
    m_editor->InvalidateEditDox();
}

void RTestAddPt::Undo()
{
    CSbvDoxTko* tko = m_editor->GetEditTko();
    if (!tko)
        return;
    // Removes whichever point is last, so points added later have to be undone first.
    tko->DeleteLastPt();
    tko->Recalc(1);
    m_editor->AfterAction();
}

void RTestMovePt::Do()
{
    CSbvDoxTko* tko = m_editor->GetEditTko();
    // Also reads the old position into m_from, which Undo puts back.
    if (!tko || !tko->GetPoint(m_number, m_from))
        return;
    tko->SetPoint(m_number, m_to.x, m_to.y);
    tko->Recalc(1);
    m_editor->AfterAction();
}

void RTestMovePt::Undo()
{
    CSbvDoxTko* tko = m_editor->GetEditTko();
    if (!tko)
        return;
    tko->SetPoint(m_number, m_from.x, m_from.y);
    tko->Recalc(1);
    m_editor->AfterAction();
}

void RTestDescAct::ApplyTo(CSbvDox* dox, int inSelection)
{
    // Selected doxels are kept by their own ID; the working doxel has a slot of its own.
    if (inSelection)
        m_old[dox->GetOwnID()] = dox->GetDesc();
    else
        m_workOld = dox->GetDesc();
    dox->SetDesc(m_desc);
}

void RTestDescAct::RestoreOn(CSbvDox* dox, int inSelection)
{
    if (!inSelection) {
        dox->SetDesc(m_workOld);
        return;
    }
    // A doxel with no entry keeps its description; indexing the map would blank it.
    auto it = m_old.find(dox->GetOwnID());
    if (it != m_old.end())
        dox->SetDesc(it->second);
}
