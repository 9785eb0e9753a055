// The searchable areas of every drawing of a project, for searches on several drawings: each page
// with its own scale, its whole page and its search-area annotations.
#pragma once

#include "model/search/PSrchPatDef.h"
#include "platform/wintypes.h"

#include <QString>

#include <memory>
#include <vector>

class CSbvProjDBMgr;

struct RPSrchAreaRow {
    QString dwgId;
    QString dwgDesc;
    int page = 0;
    QString pageText;  // "%4d" or "%4d %s" with the page's description
    QString areaName;  // "<Entire Drawing>" for the whole page
    QString areaId;    // empty for the whole page
    RECT rect{};       // the area's bounding rectangle, drawing pixels
    bool poly = false;
    bool chosen = false;
    std::vector<bool> searched;  // per pattern: searched there before
};

// The rows of the pages with a scale of their own (pages without one cannot be searched): by
// drawing description without regard to case, then page; a page's whole-page row first, then its
// areas by name.
std::vector<RPSrchAreaRow> CollectAreaRows(CSbvProjDBMgr& db, const QString& projId, int patternCount);
// Sets searched flag `position` of the rows the pattern has searched.
void MarkSearchedRows(const CPSrchPatDef& pattern, int position, std::vector<RPSrchAreaRow>& rows);
// A drawing search of the row: "drawing/page/area", the page as its number while the page
// text has no description.
std::unique_ptr<CPSrchDwgSrch> DwgSrchOfAreaRow(const RPSrchAreaRow& row);
