// The commands of menus and bars whose subsystem is not there yet.
#include "shell/UnbuiltCommands.h"

#include "foundation/AppCmds.h"
#include "foundation/DoxEdCmds.h"

#include <algorithm>

namespace {

constexpr char kPSrch[] = "pattern search";

constexpr RUnbuiltCmd kUnbuilt[] = {
    {RCmd::EditItemBrkdn, "Edit Item Breakdown Structure...", "the quantity worksheet: item breakdown"},
    {RCmd::ItemBar, "&Quantity Worksheet Toolbar", "the quantity worksheet"},
    {RCmd::CompareToNewDwg, "Compare to New Drawing...", "drawing comparison"},
    {RCmd::PSrchStart, "Start/Resume", kPSrch},
    {RDoxEdCmd::AddAnoPSrchRect, "Add Search Rectangle", kPSrch},
    {RDoxEdCmd::AddAnoPSrchPoly, "Add Search Polygon", kPSrch},
    // The drawing window and the frame answer these already.
    {RCmd::PSrchShow, "Show Search Areas", kPSrch, false, true},
    {RCmd::PSrchBar, "Pattern Search Toolbar", kPSrch, false, true},
    {RCmd::ExtraDwgWnd, "Open Extra Drawing Window", "extra drawing windows: the drawing and named-view pickers", false, true},
};

}  // namespace

std::span<const RUnbuiltCmd> UnbuiltCommands() { return kUnbuilt; }

const RUnbuiltCmd* FindUnbuiltCmd(UINT id)
{
    const auto* it = std::find_if(std::begin(kUnbuilt), std::end(kUnbuilt), [id](const RUnbuiltCmd& row) { return row.id == id; });
    return it == std::end(kUnbuilt) ? nullptr : it;
}
