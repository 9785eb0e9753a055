// The trace a pattern's kept matches get, changed from the pattern dialog or the panel.
#pragma once

class CPSrchPatDef;
class QWidget;

// The trace editor ("Edit Pattern Search Trace") on a copy of the trace of the pattern's
// refinement index (-1: the pattern's own); true when confirmed, the copy then that trace.
bool EditPatternTrace(CPSrchPatDef& pattern, bool placeAtCursor, QWidget* parent, int index = -1);
// A standard trace picked for the pattern's refinement index (-1: the pattern's own); with
// keepLast its name is kept as "TraceLastPSrch". True when one was picked.
bool SelectPatternTrace(CPSrchPatDef& pattern, bool placeAtCursor, QWidget* parent, int index = -1,
                        bool keepLast = true);
