// Whether ".pln" sheets open as documents of this program: the flag "PlnFile/Handle" and the
// registration behind it.
#pragma once

class CRPrefs;

// "PlnFile/Handle", 0 when absent.
int GetPlnFileHandling(CRPrefs& prefs);
// On: ".pln" gets "Veltrano.Document" as its default value (the key made when missing); off:
// the key goes with everything below it. Then the flag is written.
void SetPlnFileHandling(CRPrefs& prefs, bool on);
