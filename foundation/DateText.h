// Date and time texts: the short US form MM/DD/YY HH:MM, ISO 8601 with a zone, compact
// HHMM and MMDDYY forms, and times counted from 1970 through the system's day numbers.
// Times are seconds since 1970-01-01 00:00:00 universal time, 64 bits wide.
#pragma once

#include <QString>

#include <cstdint>

// "MM/DD/YY HH:MM" or "MM/DD/YY" (year 2000 + YY) as local time; an empty text gives 0.
// The time is left alone on failure and the message ends with the accepted formats.
bool ParseDateTimeText(const QString& text, std::int64_t& time, QString& error);
// "%m/%d/%y %H:%M" of the local time; 0 gives the empty text.
QString FormatDateTimeText(std::int64_t time);
// "%Y-%m-%dT%H:%M:%S" of the local time and its zone offset "+hh:mm"; 0 gives the empty text.
QString FormatIsoDateTime(std::int64_t time);
// YYYY-MM-DD, optionally THH:MM:SS and Z, +hh:mm or -hh:mm; without a zone the time is local.
// An empty text gives 0 when allowed. The time is left alone on failure.
bool ParseIsoDateTime(const QString& text, std::int64_t& time, bool allowEmpty);
// "H:MM", "HH:MM" or "HHMM"; the outs are set only when valid.
bool ParseHourMinute(const QString& text, int& hour, int& minute);
// "MM/DD/YY", "MM-DD-YY" or "MMDDYY"; the outs are set only when valid.
bool ParseMdy(const QString& text, int& month, int& day, int& year);

// The system's day count: 1900-01-01 is day 1 and every fourth year is a leap year; 0 for a
// year before 1900.
int DayNumberOf(int year, int month, int day);
// Seconds since 1970 counted with those day numbers.
std::int64_t TimeFromParts(int year, int month, int day, int hour, int minute, int second);
// Up to six numbers separated by anything but digits: Y M D or, when the third is above 100,
// M D Y; then hour, minute, second.
std::int64_t ParseDateTimeNumbers(const QString& text);
// Minutes to add to local time to get universal time now; 0 when the system cannot tell.
int TimeZoneBias();
// Today's local date as YYMMDD with the year counted from 2000.
int TodayYymmdd();
