// The base of the Drawing List and Drawing Tree panels: the all-pages and with-measurements
// toggles of the title bar, the list of rows below them, and the helpers of their page rows.
#pragma once

#include "panels/bar/GuiCPnl.h"

#include <QLatin1String>

class CRGuiList;
class CSbvDwgTag;
struct RCPnlDwgPages;

class CRGuiCPnlDwgs : public CRGuiCPnl {
public:
    // What differs between the two panels: their buttons, the setting of the all-pages flag
    // and the project setting of the with-measurements flag.
    struct RToggles {
        int allPagesBtn;
        QLatin1String allPagesPref;
        const char* allPagesTip;
        int doxOnlyBtn;
        QLatin1String doxOnlyKey;
        const char* doxOnlyTip;
    };

    CRGuiCPnlDwgs(CRCPnlSet& set, int kind, const RToggles& toggles);

    void Paint(const RECT& clip) override;
    void SetSize(int width, int height) override;
    // The two toggles: flip, store and reload.
    bool OnButton(int id, int row, bool shift) override;

    CRGuiList* GetList() const;
    bool IsAllPages() const { return m_bAllPages != 0; }
    bool IsDoxOnly() const { return m_bDoxOnly != 0; }

protected:
    // The start of a reload: nothing without the frame's notification object, else Clear,
    // then nothing more without a command manager; then the toggles' pictures and the
    // with-measurements flag of the open project as stored. False when the reload ends here.
    bool BeginReload();
    // Empties the list, releasing the focus held in it.
    void ClearList();
    // Whether a reload lists pages of the open drawing, as the active drawing gives them.
    bool ListsPages(RCPnlDwgPages& pages) const;

    std::int32_t m_nCurPage = -1;
    std::int32_t m_bAllPages = 1;
    std::int32_t m_bDoxOnly = 0;

private:
    RToggles m_toggles;
};

// The rows' text of page j (0-based): "%3d %s" with its name, "%3d" without.
QString DwgPageRowText(int page, const QString& name);
// Whether a page of the active drawing gets a row.
bool DwgPageListed(const QString& name, int doxCount, bool allPages, bool doxOnly);
// A press on a row of the lists: the row takes the focus and the list repaints when it moved;
// whether it moved.
bool TakeRowFocus(CRGui& row, int x, int y);
// A drawing a newer plan-room version replaces (status 1, 5 or 6) that has not been posted anew.
bool IsObsoleteDwg(const CSbvDwgTag& dwg);
// The context menu (code 5, argument the point in the root) of a row of an obsolete drawing:
// the host's menu opens; false for any other drawing.
bool OfferObsoleteDwgMenu(CRGui& row, const CSbvDwgTag* dwg, RGuiArg arg);
// Bold "Tahoma" 9 points, the font of rows with measurements, in the root's table.
int DwgRowBoldFont(CRGuiRoot& root);
