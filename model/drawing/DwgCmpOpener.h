// How the open drawing lays a drawing comparison over its page: the drawing display hands the
// drawing model the opener of its comparison overlay at start-up. Without it no comparison is
// shown.
#pragma once

#include <functional>
#include <memory>

class CSbvDwgCmp;
class CSorbelDwg;
class RDwgOverlay;

// The overlay opened over the drawing's page for the record; none when its pages do not open
// (the reason shown).
using RDwgCmpOpener =
    std::function<std::unique_ptr<RDwgOverlay>(CSorbelDwg& dwg, const CSbvDwgCmp& record, bool align)>;

void SetDwgCmpOpener(RDwgCmpOpener opener);
