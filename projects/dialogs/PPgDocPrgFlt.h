// "Purge Unused Drawings Filters": which drawings are kept, and whether purged drawings take
// their files with them.
#pragma once

#include <QWizardPage>

#include <array>

class CPShtDocPrg;
class QCheckBox;

class CPPgDocPrgFlt : public QWizardPage {
public:
    enum : int { Idd = 282 };

    explicit CPPgDocPrgFlt(CPShtDocPrg& sheet);

    void initializePage() override;
    // Next: the boxes go to the sheet and the candidates are collected; with none the page
    // stays with a message.
    bool validatePage() override;

    // The box of a flag of the sheet (CPShtDocPrg::Flag).
    QCheckBox* GetBox(int flag) const { return m_boxes[size_t(flag)]; }

private:
    CPShtDocPrg& m_sheet;
    std::array<QCheckBox*, 5> m_boxes{};
};
