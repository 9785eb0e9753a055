// Formatting of the standards' messages.
#include "model/records/StdsFmt.h"

// Fills printf formats, passing the text as UTF-8 for %s and then the number for %d.
QString StdsFmt(const char* format, const QString& text) { return QString::asprintf(format, text.toUtf8().constData()); }

QString StdsFmt(const char* format, const QString& text, int number)
{
    return QString::asprintf(format, text.toUtf8().constData(), number);
}
