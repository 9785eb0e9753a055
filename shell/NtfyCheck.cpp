// The notification service's rules.
#include "shell/NtfyCheck.h"

#include "foundation/PrefNames.h"
#include "foundation/Prefs.h"
#include "foundation/SbvPrefs.h"
#include "shell/ProgramVersion.h"

#include <QDate>

#include <atomic>

namespace {

constexpr char kBuiltInService[] = "https://www.veltrano.com/";
constexpr char kMarker[] = "NOTIFY";

// Atomic, so that threads can set and read the flag without a lock.
std::atomic<bool> g_unavailable{false};

// Puts exactly one slash between the parts: "a" and "a/" both give "a/news". An empty base stays
// empty, which the URL functions pass on as "no address".
QString Join(const QString& base, const char* page)
{
    if (base.isEmpty())
        return {};
    return base.endsWith(QLatin1Char('/')) ? base + QLatin1String(page) : base + QLatin1Char('/') + QLatin1String(page);
}

}  // namespace

QString NtfyServiceBase()
{
    // The built-in address stands when there is no preferences object. A setting of blanks alone
    // is trimmed to empty and so switches the service off.
    QString base = QString::fromLatin1(kBuiltInService);
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->ReadStr(RPref::Web_Notify, base);
    return base.trimmed();
}

QString NtfyCheckUrl(const QString& query)
{
    const QString page = Join(NtfyServiceBase(), "License/NQuery2.php");
    return page.isEmpty() ? QString() : page + query;
}

QString NtfyDisplayUrl(const QString& query)
{
    const QString page = Join(NtfyServiceBase(), "License/NDisplay.php");
    return page.isEmpty() ? QString() : page + query;
}

QString NtfyNewsUrl() { return Join(NtfyServiceBase(), "news"); }

QString NtfyToday() { return QDate::currentDate().toString(QStringLiteral("MMddyy")); }

int NtfyVersionNumber()
{
    // Version 5.2.13 gives 50213. The numbers keep the order of versions only while minor and
    // build stay below 100.
    return kProgramVersion.major * 10000 + kProgramVersion.minor * 100 + kProgramVersion.build;
}

QString BuildNtfyQuery(CRPrefs& prefs, bool requested, bool clientServer)
{
    QString skip;
    if (requested) {
        skip = QStringLiteral("V");
    } else {
        int notify = 1;
        prefs.ReadBool(RPref::HintUse_Notify, notify);
        if (!notify)
            skip = QStringLiteral("Y");
    }
    QString query = QStringLiteral("?Vers=%1&Skip=%2").arg(NtfyVersionNumber()).arg(skip);
    QString date;
    if (prefs.ReadStr(RPref::DlgNotify_LastNews, date))
        query += QStringLiteral("&LstNews=") + date;
    // Cleared so that the news date cannot slip into the second parameter.
    date.clear();
    if (prefs.ReadStr(RPref::DlgNotify_LastNtfy, date))
        query += QStringLiteral("&LstNot=") + date;
    if (clientServer)
        query += QStringLiteral("&Server=1");
    return query;
}

RNtfyVerdict JudgeNtfyAnswer(bool fetched, const QString& answer, bool requested)
{
    // Trimmed first, so a trailing line break does not count as content.
    const QString text = answer.trimmed();
    if (!fetched || !text.startsWith(QLatin1String(kMarker)))
        return RNtfyVerdict::Unavailable;
    if (requested)
        return text.contains(QLatin1String("vers")) ? RNtfyVerdict::Show : RNtfyVerdict::UpToDate;
    // The marker has 6 characters, sizeof less the terminator. "NOTIFY" alone is therefore Quiet,
    // and one more character after it means Show.
    return text.size() > int(sizeof kMarker - 1) ? RNtfyVerdict::Show : RNtfyVerdict::Quiet;
}

bool IsNtfyServiceUnavailable() { return g_unavailable; }

void SetNtfyServiceUnavailable(bool unavailable) { g_unavailable = unavailable; }
