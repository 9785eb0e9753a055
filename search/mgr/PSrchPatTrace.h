// The trace a pattern's kept matches get, changed from the pattern dialog or the panel.
#pragma once

class CPSrchPatDef;
class QWidget;

// The trace editor ("Edit Pattern Search Trace") on a copy of the pattern's trace; true when
// confirmed, the copy then the pattern's trace.
bool EditPatternTrace(CPSrchPatDef& pattern, bool placeAtCursor, QWidget* parent);
// A standard trace picked for the pattern; its name is kept as "TraceLastPSrch". True when one
// was picked.
bool SelectPatternTrace(CPSrchPatDef& pattern, bool placeAtCursor, QWidget* parent);
