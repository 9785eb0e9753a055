// The library's tree controls: a folder tree and the selection trees whose item images hold
// each item's selection state. They are the toolkit's twins and share its code.
#pragma once

#include "guikit/GuiXTree.h"

class CRTreeDir : public CRXTreeDir {
public:
    using CRXTreeDir::CRXTreeDir;
};

// A click on an item's image steps its selection state as the toolkit's selection tree does.
class CRTreeSel : public CRXTreeSel {
public:
    using CRXTreeSel::CRXTreeSel;
};

// GetSelPaths: the paths of the selected leaves, each the texts from the root down joined by the
// separator; items of state 0 or 3 (fixed) and what is below them are left out.
class CRTreeSelPath : public CRTreeSel {
public:
    using CRTreeSel::CRTreeSel;
};
