// "Areas to Search in Current Drawing": the search areas of the open drawing page for patterns
// that exist already; the ones each pattern searched before are marked.
#pragma once

#include "model/search/PSrchPatDef.h"

#include <QDialog>

#include <memory>
#include <vector>

class CPSrchAreaList;
class CSorbelDwg;
class QListWidget;

class CDlgPSrchCurrDwg : public QDialog {
public:
    CDlgPSrchCurrDwg(const std::vector<CPSrchPatDef*>& patterns, CSorbelDwg& dwg, QWidget* parent);
    ~CDlgPSrchCurrDwg() override;

    // After OK: the chosen areas as new drawing searches; true when the dragged area is one.
    bool MakeDwgSearches(std::vector<std::unique_ptr<CPSrchDwgSrch>>& out) const;
    QListWidget& GetAreaList() const { return *m_areas; }

    // Refuses with "You must select at least one search area" while none is chosen.
    void accept() override;

private:
    QListWidget* m_areas = nullptr;
    std::unique_ptr<CPSrchAreaList> m_areaList;
};
