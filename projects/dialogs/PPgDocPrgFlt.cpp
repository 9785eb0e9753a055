// The filter page of the purge wizard.
#include "projects/dialogs/PPgDocPrgFlt.h"

#include "foundation/MsgBox.h"
#include "projects/dialogs/PShtDocPrg.h"

#include <QCheckBox>
#include <QVBoxLayout>

// Shows five check boxes that stand for the sheet's flags by position. Entering the page loads
// them from the sheet, and Next writes them back before the sheet collects its candidates. When
// nothing is collected, the wizard stays here with a message.
CPPgDocPrgFlt::CPPgDocPrgFlt(CPShtDocPrg& sheet) : m_sheet(sheet)
{
    setObjectName(QString::number(Idd));
    setTitle(QStringLiteral("Purge Unused Drawings Filters"));
    auto* layout = new QVBoxLayout(this);
    struct Box {
        int id;
        const char* text;
    };
    // In the order of CPShtDocPrg::Flag.
    const Box boxes[] = {{1255, "Delete drawing files entirely from computer (DANGEROUS)"},
                         {1254, "Keep all drawings with measurements or annotations"},
                         {1155, "Keep all drawings with valid filenames"},
                         {1256, "Keep all drawings with issues"},
                         {1253, "Keep all drawings with scales set"}};
    // The position n ties a box to its text, its ID and the sheet's flag, so reordering the table
    // alone would make a box set the wrong flag.
    for (size_t n = 0; n < m_boxes.size(); ++n) {
        m_boxes[n] = new QCheckBox(QString::fromLatin1(boxes[n].text), this);
        m_boxes[n]->setObjectName(QString::number(boxes[n].id));
        layout->addWidget(m_boxes[n]);
        if (n == 0)
            layout->addSpacing(12);
    }
    layout->addStretch(1);
}

void CPPgDocPrgFlt::initializePage()
{
    for (size_t n = 0; n < m_boxes.size(); ++n)
        m_boxes[n]->setChecked(m_sheet.GetFlag(int(n)));
}

bool CPPgDocPrgFlt::validatePage()
{
    // The flags must be stored before the candidates are collected; they stay stored even when the
    // page then refuses to move on.
    for (size_t n = 0; n < m_boxes.size(); ++n)
        m_sheet.SetFlag(int(n), m_boxes[n]->isChecked());
    if (m_sheet.CollectCandidates() > 0)
        return true;
    RMessageBox(QStringLiteral("With the filters specified there are no drawings to purge"), MB_OK, {}, this);
    return false;
}
