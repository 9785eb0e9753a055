// The pattern-search settings that other subsystems read and the preferences edit: the seven
// colours of the search windows and the number of searches run at once.
#pragma once

#include "platform/wintypes.h"

#include <array>

class CRPrefs;

// Background not selected, background selected, foreground of both, foreground old only,
// foreground new only, review rectangle selected, review rectangle not selected.
constexpr int kPSrchColorCount = 7;
constexpr COLORREF kPSrchColorDefaults[kPSrchColorCount] = {0xffffff, 0xc0ffc0, 0x808080, 0xc0c0ff,
                                                            0xff0000, 0x8000,   0x80};

// "PSrchColors", a ';' list of hexadecimal colours; the defaults where it is absent, and for
// the two rectangle colours when it holds only five.
void ReadPSrchColors(CRPrefs& prefs, COLORREF colors[kPSrchColorCount]);
void WritePSrchColors(CRPrefs& prefs, const COLORREF colors[kPSrchColorCount]);

using RPSrchColours = std::array<COLORREF, kPSrchColorCount>;
// The program's colours, read again once its settings were written (interface thread).
const RPSrchColours& ReadMatchColours();
// The review rectangle of a match on the drawing: the kept colour or the not-kept one.
COLORREF GetMatchColour(bool kept);
// A mask painted over another: the background (the selected one with the flag), then set in
// the other mask only, set in this one only, set in both.
std::array<COLORREF, 4> GetMatchColourPair(bool selected);
// "PSrchThreadMax", else the processors minus one, at least 1.
int GetPSrchThreadMax(CRPrefs& prefs);
