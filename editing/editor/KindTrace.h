// The standard trace of a quantity kind, as new measurements of that kind and quick takeoff take
// it.
#pragma once

#include <QString>

class CRTrace;

enum RTraceKind : int { TraceKindArea = 0, TraceKindCount = 1, TraceKindLength = 2, TraceKindPerimeter = 3 };

// The standard trace "Area", "Count", "Length" (or "Length " of older standards) or "Perimeter";
// its name goes to name. False when none is stored: the trace then has the built-in defaults of
// the kind.
bool LoadKindTrace(int kind, CRTrace& trace, QString* name = nullptr);
