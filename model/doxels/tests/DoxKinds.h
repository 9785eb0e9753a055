// One doxel of every kind with every part of its body set, and the comparison the stream round
// trips use.
#pragma once

#include <memory>
#include <vector>

class CSbvDox;

// A takeoff measurement (area, two groups, a font, a scale and label position), each
// annotation kind with points, colours, layer and arrow, and a named view; numbered from 1 in
// that order (IDs "5.n", page 2).
std::vector<std::unique_ptr<CSbvDox>> OneOfEveryKind();

// Equal identity, header and body, by each kind's own comparison.
bool SameDox(const CSbvDox& a, const CSbvDox& b);
