// Messages of the project database built from the code's own patterns: names and numbers are
// arguments and are never read as a pattern, so a name such as "Roof 10% slope" stays text.
#pragma once

#include <QString>
#include <QStringList>

#include <initializer_list>

// One argument of a message: a text, or a number written in decimal.
struct RMsgArg {
    RMsgArg(const QString& text) : Text(text) {}
    RMsgArg(int number) : Text(QString::number(number)) {}
    RMsgArg(long number) : Text(QString::number(number)) {}
    RMsgArg(long long number) : Text(QString::number(number)) {}

    QString Text;
};

// The pattern (UTF-8) with each "%s", "%d" or "%ld" taking the next argument and "%%" giving
// '%'; a directive left without an argument, or of another kind, stays as it stands.
QString FormatMsg(const char* pattern, const QStringList& args);
QString FormatMsg(const char* pattern, std::initializer_list<RMsgArg> args = {});

// The answer for a row another user holds locked, made from the table's "... has been deleted by
// another user" or "... already deleted" text: "... is being changed by another user".
QString BusyText(const QString& deletedText);
