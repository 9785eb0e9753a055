#include "import/widgets/EditPrmptSubst.h"

#include "drawing/imaging/SorbelImg.h"
#include "import/session/ImpPrefs.h"
#include "import/session/VrnoImpMgr.h"

CREditPrmptSubst::CREditPrmptSubst(CVrnoImpMgr& mgr, QWidget* parent) : CREditPrmpt(parent), m_mgr(mgr)
{
    SetPromptList(new CRFmlaPrmpt(this, 1165));
}

void CREditPrmptSubst::FillPrompts(const QString& word)
{
    ResetPrompts();
    // The whole text typed so far is what a substitution completes.
    const QString typed = text().left(cursorPosition());
    (void)word;
    if (typed.isEmpty())
        return;
    bool automatic = false;
    if (RImpPrefs::ReadPrmptAuto(automatic))
        SetPreselect(automatic);
    if (typed.size() < RImpPrefs::PrmptChar())
        return;
    // The list is sorted by text: past the typed text nothing more can match.
    for (const CVrnoImpSubst& subst : m_mgr.GetSubstitutions()) {
        const QString head = subst.Text.left(typed.size());
        const int order = typed.compare(head, Qt::CaseInsensitive);
        if (order == 0)
            AddPromptVal(GetPromptVals(), subst.Text, QString(), int(typed.size()));
        else if (order < 0)
            break;
    }
}
