// The delete-drawing dialog.
#include "projects/dialogs/DlgDocDlt.h"

#include "projects/dialogs/DeleteAsk.h"

#include <QCheckBox>

// Confirms deleting a drawing, with a check box for its file that is read through GetDeleteFile.
// The dialog only collects the answer and deletes nothing itself; LayOutDeleteAsk fills it and
// supplies m_pFile.
CDlgDocDlt::CDlgDocDlt(const QString& desc, QWidget* parent)
    : QDialog(parent),
      m_pFile(LayOutDeleteAsk(
          *this, QStringLiteral("Delete Drawing"),
          QStringLiteral("Delete the drawing \"%1\" and all its measurements from the project?").arg(desc),
          QStringLiteral("Also delete the drawing file"), QStringLiteral("DeleteFile")))
{
}

CDlgDocDlt::~CDlgDocDlt() = default;

bool CDlgDocDlt::GetDeleteFile() const { return m_pFile->isChecked(); }

void CDlgDocDlt::SetDeleteFile(bool deleteFile) { m_pFile->setChecked(deleteFile); }
