// The progress window of work on a whole project: which project, and what is being done.
#pragma once

#include "foundation/widgets/ProgDlg.h"

#include <memory>

class CRProjProgDlg : public CRProgDlg {
public:
    enum : int { Idd = 393, IdcProject = 1004, IdcStatus = 1005 };

    CRProjProgDlg();
    // The project and status lines keep their labels before the text.
    void SetItemText(int id, const QString& text) override;
};

// Shown at once, "Initializing..." as the status and, for a project ID, the project's
// description.
std::unique_ptr<CRProjProgDlg> CreateProjProgressDlg(const QString& projId);
