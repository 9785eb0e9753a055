// The tables of setting names and the filling of their placeholders.
#include "foundation/PrefNames.h"

#include <QStringList>

namespace {

#define VRNO_LIST_PREF(id, text) QLatin1String(text),
const QLatin1String kRegistryNames[] = {VRNO_REGISTRY_PREFS(VRNO_LIST_PREF)};
const QLatin1String kProjectNames[] = {VRNO_PROJECT_PREFS(VRNO_LIST_PREF)};
#undef VRNO_LIST_PREF

// Fills "%s" from the texts and "%d" from the numbers, each in order; a placeholder without a
// value stays as it is.
QString Fill(QLatin1String pattern, const QStringList& texts, std::initializer_list<int> numbers)
{
    QString out;
    qsizetype t = 0;
    auto n = numbers.begin();
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i].toLatin1();
        const char next = i + 1 < pattern.size() ? pattern[i + 1].toLatin1() : '\0';
        if (c == '%' && next == 's' && t < texts.size()) {
            out += texts[t++];
            ++i;
        } else if (c == '%' && next == 'd' && n != numbers.end()) {
            out += QString::number(*n++);
            ++i;
        } else {
            out += QLatin1Char(c);
        }
    }
    return out;
}

}  // namespace

std::span<const QLatin1String> RegistryPrefNames() { return kRegistryNames; }

std::span<const QLatin1String> ProjectPrefNames() { return kProjectNames; }

QString FormatPrefName(QLatin1String pattern, const QString& text) { return Fill(pattern, {text}, {}); }

QString FormatPrefName(QLatin1String pattern, const QString& text, int number)
{
    return Fill(pattern, {text}, {number});
}

QString FormatPrefName(QLatin1String pattern, int number) { return Fill(pattern, {}, {number}); }

QString FormatPrefName(QLatin1String pattern, const QString& text, const QString& text2)
{
    return Fill(pattern, {text, text2}, {});
}
