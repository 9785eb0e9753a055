// The commands of menus and bars whose subsystem is not there yet.
#include "shell/UnbuiltCommands.h"

#include <algorithm>

namespace {

constexpr char kImport[] = "drawing import";
constexpr char kPSrch[] = "pattern search";

constexpr RUnbuiltCmd kUnbuilt[] = {
    {33276, "Import and Rename Drawings...", kImport},
    {33312, "Network Proxy Settings...", "online services: HTTP and proxy settings"},
    {33089, "Edit Standard Extensions...", "extensions dialogs: the standard extension list"},
    {33336, "Edit Point Symbols...", "standards editing: point symbols"},
    {33022, "Edit Item Breakdown Structure...", "the quantity worksheet: item breakdown"},
    {33274, "Edit Import Name Mappings...", "drawing import: the name-mapping editor"},
    {33275, "Edit Import Text Substitution...", "drawing import: the substitution editor"},
    {33049, "&Quantity Worksheet Toolbar", "the quantity worksheet"},
    {33023, "Quantity Worksheet Window", "the quantity worksheet"},
    {33074, "Compare to New Drawing...", "drawing comparison"},
    {32783, "Start/Resume", kPSrch},
    {32859, "Add Search Rectangle", kPSrch},
    {32860, "Add Search Polygon", kPSrch},
    // The drawing window and the frame answer these already.
    {32250, "Show Search Areas", kPSrch, false, true},
    {33248, "Pattern Search Toolbar", kPSrch, false, true},
    {33129, "Open Extra Drawing Window", "extra drawing windows: the drawing and named-view pickers", false, true},
    // Only the ribbon shows these.
    {33085, "Download Multiple Drawings", "plan rooms: downloading several drawings", true},
};

}  // namespace

std::span<const RUnbuiltCmd> UnbuiltCommands() { return kUnbuilt; }

const RUnbuiltCmd* FindUnbuiltCmd(UINT id)
{
    const auto* it = std::find_if(std::begin(kUnbuilt), std::end(kUnbuilt), [id](const RUnbuiltCmd& row) { return row.id == id; });
    return it == std::end(kUnbuilt) ? nullptr : it;
}
