// The hand-over of the not-to-scale lengths the lengths dialog collected.
#include "editing/editor/SbvDoxEd.h"

#include "editing/actions/ActTkoProps.h"
#include "editing/editor/DoxEdHost.h"

#include <QWidget>

void CSbvDoxEd::OnNTSDone(const CSbvDoxTko* tko, const std::vector<RNtsLen>& lengths, bool allValid)
{
    // The modeless dialog may outlive the measurement it was opened on (another one selected,
    // the drawing changed): its lengths belong to no other.
    if (!tko || GetEditTko() != tko)
        return;
    DoAction(std::make_unique<CSbvDoxActTkoNTS>(this, lengths));
    if (allValid && IsDrawingTool())
        m_window.PostCommand(RDoxEdCmd::Select);
    if (QWidget* owner = GetOwner()) {
        owner->window()->activateWindow();
        owner->setFocus();
    }
}
