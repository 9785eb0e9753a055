// "Select Multiple Drawing Areas": the searchable areas of every drawing of the project for
// patterns to search; areas a pattern searched before are marked.
#pragma once

#include "search/mgr/PSrchAreaRows.h"

#include <QDialog>

#include <vector>

class CPSrchPatDef;
class CSbvProjDBMgr;
class QCheckBox;
class QTreeWidget;

class CDlgPSrchMultDwg : public QDialog {
public:
    CDlgPSrchMultDwg(const std::vector<CPSrchPatDef*>& patterns, QWidget* parent);

    // The rows first: IDNO with "No searchable areas were found…" when there are none, else the
    // dialog's IDOK or IDCANCEL. After IDOK the rows left are the chosen ones.
    int Run(CSbvProjDBMgr& db, const QString& projId);
    const std::vector<RPSrchAreaRow>& GetRows() const { return m_rows; }

    QTreeWidget& GetList() const { return *m_list; }
    QCheckBox& GetHideAll() const { return *m_hideAll; }

    // Refuses with "You haven't selected any areas to search" while none is chosen.
    void accept() override;

private:
    // The rows again, none checked (each keeps its chosen flag); with the hide flag, a page's
    // whole-page row is left out when the page has areas.
    void Fill();

    std::vector<CPSrchPatDef*> m_patterns;
    std::vector<RPSrchAreaRow> m_rows;
    QTreeWidget* m_list = nullptr;
    QCheckBox* m_hideAll = nullptr;
};
