// Running a companion program the way a user does from a shell, for the checks of its help and
// of the arguments it refuses.
#pragma once

#include <QStringList>

#include <initializer_list>

struct RProgramCase {
    QStringList arguments;
    int code;
    // Texts standard output and standard error must hold; an empty one: nothing written there.
    const char* out;
    const char* err;
};

void ExpectProgramAnswers(const QString& program, std::initializer_list<RProgramCase> cases);
