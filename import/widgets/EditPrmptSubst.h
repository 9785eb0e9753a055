// The prompt edit of the naming dialog's free-text values: it offers the session's text
// substitutions that begin with what was typed.
#pragma once

#include "data/formula/widgets/EditPrmpt.h"

class CVrnoImpMgr;

class CREditPrmptSubst : public CREditPrmpt {
    Q_OBJECT

public:
    CREditPrmptSubst(CVrnoImpMgr& mgr, QWidget* parent = nullptr);

protected:
    void FillPrompts(const QString& word) override;

private:
    CVrnoImpMgr& m_mgr;
};
