// printf-style formatting of the standards' messages with text arguments, shared by the
// standards-database manager and the records it keeps.
#pragma once

#include <QString>

QString StdsFmt(const char* format, const QString& text);
QString StdsFmt(const char* format, const QString& text, int number);
