// The current drawing's area choice for a search of existing patterns.
#include "search/mgr/DlgPSrchCurrDwg.h"

#include "search/mgr/PSrchAreaList.h"

#include "foundation/PrefNames.h"
#include "foundation/widgets/WndPlacement.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

// Lets the user choose search areas on the page of one drawing, leaving the list's contents to
// CPSrchAreaList, which works on the list widget made here. The list is filled first and then
// marked for each pattern. OK closes the dialog only when the area list saves its choice, and the
// caller then turns that choice into searches with MakeDwgSearches.
CDlgPSrchCurrDwg::CDlgPSrchCurrDwg(const std::vector<CPSrchPatDef*>& patterns, CSorbelDwg& dwg, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Areas to Search in Current Drawing"));
    setObjectName(QStringLiteral("DlgPSrchCurrDwg"));
    m_areas = new QListWidget(this);
    m_areas->setObjectName(QStringLiteral("Areas"));
    m_areaList = std::make_unique<CPSrchAreaList>(*m_areas, dwg);
    m_areaList->Fill();
    for (const CPSrchPatDef* pattern : patterns)
        m_areaList->MarkSearched(*pattern);

    QDialogButtonBox* buttons = AddSearchButtons(*this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Select one or more search areas"), this), 0, Qt::AlignHCenter);
    layout->addWidget(m_areas, 1);
    layout->addWidget(buttons);
    resize(360, 280);
    KeepWndPlacement(*this, QString(RPref::PSrchDlgCurrDwgPos), 0, 0);
    m_areas->setFocus();
}

// Defined here because the header only declares CPSrchAreaList, and unique_ptr needs the full type
// to delete it.
CDlgPSrchCurrDwg::~CDlgPSrchCurrDwg() = default;

void CDlgPSrchCurrDwg::accept()
{
    if (m_areaList->Save())
        QDialog::accept();
}

bool CDlgPSrchCurrDwg::MakeDwgSearches(std::vector<std::unique_ptr<CPSrchDwgSrch>>& out) const
{
    return m_areaList->MakeDwgSearches(out);
}
