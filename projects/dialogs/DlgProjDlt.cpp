// The delete-project dialog.
#include "projects/dialogs/DlgProjDlt.h"

#include "projects/dialogs/DeleteAsk.h"

#include <QCheckBox>

// Puts the delete question into the dialog and carries one option, the check box that
// LayOutDeleteAsk builds and hands back. The box can be set before the dialog runs and read after
// it; nothing is deleted here.
CDlgProjDlt::CDlgProjDlt(const QString& desc, QWidget* parent)
    : QDialog(parent),
      m_pFiles(LayOutDeleteAsk(
          *this, QStringLiteral("Delete Project"),
          QStringLiteral("Delete the project \"%1\" with all its drawings, measurements and items?").arg(desc),
          QStringLiteral("Delete all files and folders for this project"), QStringLiteral("DeleteFiles")))
{
}

CDlgProjDlt::~CDlgProjDlt() = default;

bool CDlgProjDlt::GetDeleteFiles() const { return m_pFiles->isChecked(); }

void CDlgProjDlt::SetDeleteFiles(bool deleteFiles) { m_pFiles->setChecked(deleteFiles); }
