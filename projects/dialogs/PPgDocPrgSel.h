// "Purge Unused Drawings Selection": the drawings to purge, every one ticked at first.
#pragma once

#include "projects/dialogs/PPgDwgSel.h"

class CPShtDocPrg;

class CPPgDocPrgSel : public CPPgDwgSel {
public:
    enum : int { Idd = 281 };

    explicit CPPgDocPrgSel(CPShtDocPrg& sheet);

    // The list is rebuilt from the candidates each time the page comes.
    void initializePage() override;

private:
    CPShtDocPrg& m_sheet;
};
