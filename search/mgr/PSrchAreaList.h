// The areas of the open drawing page a search may cover, as checkable rows of a list: the whole
// page, an area dragged on the drawing and each search-area annotation of the page; the areas
// chosen last on the page are checked again.
#pragma once

#include "model/search/PSrchPatDef.h"

#include <QString>

#include <memory>
#include <vector>

class CSorbelDwg;
class QDialog;
class QDialogButtonBox;
class QIcon;
class QListWidget;

// The skin's mark of an area searched before.
QIcon PSrchSearchedIcon();
// "Search" (the default) and "Cancel" of an area dialog, accepting and rejecting it.
QDialogButtonBox* AddSearchButtons(QDialog& dlg);

class CPSrchAreaList {
public:
    // Row data: no area, the rectangle to drag, else an annotation's ID.
    enum : int { AreaAll = 0, AreaDrag = 1, AreaAno = 2 };

    CPSrchAreaList(QListWidget& list, CSorbelDwg& dwg) : m_list(list), m_dwg(dwg) {}

    void Fill();
    // The checked areas stored as the page's last choice; false with "You must select at least
    // one search area" when none is checked.
    bool Save() const;
    // The checked areas as new drawing searches of the open page; true when the dragged area
    // is one of them.
    bool MakeDwgSearches(std::vector<std::unique_ptr<CPSrchDwgSrch>>& out) const;
    // Marks the areas the pattern has searched on this page already.
    void MarkSearched(const CPSrchPatDef& pattern);

    QListWidget& GetList() const { return m_list; }

private:
    QString PageDesc() const;

    QListWidget& m_list;
    CSorbelDwg& m_dwg;
};
