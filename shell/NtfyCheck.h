// The notification service of the maker: its addresses (a setting, with the built-in service as
// default), the query text, the meaning of its answer and the process-wide "unavailable" flag.
#pragma once

#include <QString>

class CRPrefs;

// The service's base address, "Web/Notify"; empty switches the service off.
QString NtfyServiceBase();
QString NtfyCheckUrl(const QString& query);
QString NtfyDisplayUrl(const QString& query);
QString NtfyNewsUrl();

// Today as the service's dates are written ("%m%d%y", local time).
QString NtfyToday();

// The program's version as a.b.c -> a * 10000 + b * 100 + c.
int NtfyVersionNumber();

// "?Vers=..&Skip=..[&LstNews=..][&LstNot=..][&Server=1]": Skip is "V" for a requested check,
// else "Y" when "HintUse/Notify" is 0, else empty.
QString BuildNtfyQuery(CRPrefs& prefs, bool requested, bool clientServer);

enum class RNtfyVerdict {
    Unavailable,  // no answer, or not one of the service's
    UpToDate,     // a requested check: nothing newer
    Quiet,        // an automatic check with nothing to show
    Show,
};
RNtfyVerdict JudgeNtfyAnswer(bool fetched, const QString& answer, bool requested);

// Set when the last check got no answer of the service.
bool IsNtfyServiceUnavailable();
void SetNtfyServiceUnavailable(bool unavailable);
