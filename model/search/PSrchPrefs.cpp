/*
 * Loads and stores the pattern-search settings as preference text and hands the match colours out
 * from a cache. The cache fills itself through ReadPSrchColors, and both colour getters index its
 * array by position, so the order of the seven entries must stay the same throughout. The thread
 * count is read from the preferences at each call.
 */
#include "model/search/PSrchPrefs.h"

#include "foundation/PrefCache.h"
#include "foundation/PrefNames.h"
#include "foundation/Prefs.h"
#include "foundation/SysUtil.h"
#include "foundation/ValueList.h"

#include <algorithm>

void ReadPSrchColors(CRPrefs& prefs, COLORREF colors[kPSrchColorCount])
{
    // Defaults go in first, so a missing preference or a short list leaves the rest filled: five
    // stored colours keep 0x8000 and 0x80 in entries 5 and 6.
    std::copy(std::begin(kPSrchColorDefaults), std::end(kPSrchColorDefaults), colors);
    QString text;
    if (!prefs.ReadStr(RPref::PSrchColors, text))
        return;
    const int stored = int(text.split(QLatin1Char(';'), Qt::SkipEmptyParts).size());
    qsizetype pos = 0;
    for (int i = 0; i < std::min(stored, kPSrchColorCount); ++i)
        colors[i] = ReadListHex(text, pos);
}

void WritePSrchColors(CRPrefs& prefs, const COLORREF colors[kPSrchColorCount])
{
    QString text;
    for (int i = 0; i < kPSrchColorCount; ++i)
        AppendListHex(text, colors[i]);
    prefs.WriteStr(RPref::PSrchColors, text);
}

const RPSrchColours& ReadMatchColours()
{
    static CRPrefCache<RPSrchColours> cache(std::to_array(kPSrchColorDefaults),
                                            [](CRPrefs& prefs, RPSrchColours& colours) { ReadPSrchColors(prefs, colours.data()); });
    return cache.Get();
}

COLORREF GetMatchColour(bool kept) { return ReadMatchColours()[kept ? 5 : 6]; }

std::array<COLORREF, 4> GetMatchColourPair(bool selected)
{
    const RPSrchColours& c = ReadMatchColours();
    return {selected ? c[1] : c[0], c[3], c[4], c[2]};
}

int GetPSrchThreadMax(CRPrefs& prefs)
{
    int count = std::max(1, GetProcessorCount() - 1);
    prefs.ReadInt(RPref::PSrchThreadMax, count);
    return count;
}
