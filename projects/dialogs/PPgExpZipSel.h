// "Backup Drawing Selection": the drawings whose files go into the archive, each ticked or not.
#pragma once

#include "projects/dialogs/PPgDwgSel.h"

class CPShtExpZip;

class CPPgExpZipSel : public CPPgDwgSel {
public:
    enum : int { Idd = 283 };

    explicit CPPgExpZipSel(CPShtExpZip& sheet);

    // The list is rebuilt each time the page comes.
    void initializePage() override;

private:
    CPShtExpZip& m_sheet;
};
