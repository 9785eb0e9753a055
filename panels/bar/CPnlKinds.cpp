// The kind table of the control-panel sub-panels.
#include "panels/bar/CPnlKinds.h"

namespace {

// Pairs each kind number with its menu title. The row order is the menu order and differs from the
// numbering: row 3 is kind 10. Lookups therefore compare kinds instead of indexing, and rows can
// be reordered without touching saved configurations.
constexpr RCPnlKindDesc kKinds[] = {
    {RCPnlKind::BrdEye, "Bird's Eye View"},
    {RCPnlKind::DwgLst, "Drawing List"},
    {RCPnlKind::DwgTree, "Drawing Tree"},
    {RCPnlKind::Fav, "Favorites"},
    {RCPnlKind::Heading, "Control Panel"},
    {RCPnlKind::LayLst, "Layer List"},
    {RCPnlKind::MEdit, "Measurement Edit"},
    {RCPnlKind::DoxFlt, "Filtering"},
    {RCPnlKind::DoxSum, "Measurement Summary"},
    {RCPnlKind::PSrch, "Pattern Search"},
    {RCPnlKind::QtyLst, "Quantity List"},
    {RCPnlKind::Rotate, "Rotation"},
    {RCPnlKind::Trace, "Trace List/Tree"},
    {RCPnlKind::WksAsn, "Worksheet Assignment"},
    {RCPnlKind::View, "Named Views"},
    {RCPnlKind::Brkdn, "Work Breakdowns"},
};
// Catches a kind added without a row, but not a kind listed twice.
static_assert(std::size(kKinds) == RCPnlKind::Count);

}  // namespace

std::span<const RCPnlKindDesc> CPnlKindTable() { return kKinds; }

const RCPnlKindDesc* FindCPnlKind(int kind)
{
    for (const RCPnlKindDesc& row : kKinds) {
        if (row.kind == kind)
            return &row;
    }
    return nullptr;
}

QString CPnlKindTitle(int kind)
{
    const RCPnlKindDesc* row = FindCPnlKind(kind);
    // An unknown kind gives an empty title.
    return row ? QString::fromLatin1(row->title) : QString();
}
