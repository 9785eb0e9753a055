// The kinds of control-panel sub-panels: the number a bar's configuration stores and the title,
// in the order of the add-a-panel menu.
#pragma once

#include <QString>

#include <span>

namespace RCPnlKind {
enum : int {
    BrdEye = 0,
    DwgLst = 1,
    DwgTree = 2,
    Heading = 3,
    LayLst = 4,
    QtyLst = 5,
    Rotate = 6,
    Trace = 7,
    WksAsn = 8,
    MEdit = 9,
    Fav = 10,
    DoxSum = 11,
    PSrch = 12,
    DoxFlt = 13,
    View = 14,
    Brkdn = 15,
    Count = 16,
};
}

struct RCPnlKindDesc {
    int kind;
    const char* title;
};

// Every kind in menu order.
std::span<const RCPnlKindDesc> CPnlKindTable();
// The row of a kind; null outside 0 to 15.
const RCPnlKindDesc* FindCPnlKind(int kind);
QString CPnlKindTitle(int kind);
