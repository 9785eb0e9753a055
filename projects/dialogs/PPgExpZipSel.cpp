// The drawing selection page of the zip backup.
#include "projects/dialogs/PPgExpZipSel.h"

#include "projects/dialogs/PShtExpZip.h"

CPPgExpZipSel::CPPgExpZipSel(CPShtExpZip& sheet)
    : CPPgDwgSel(Idd, QStringLiteral("Backup Drawing Selection"), QStringLiteral("Drawings to include in the backup")),
      m_sheet(sheet)
{
}

void CPPgExpZipSel::initializePage() { m_sheet.FillSelList(); }
