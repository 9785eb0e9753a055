// Running a companion program and checking its answers.
#include "companions/tests/ProgramRun.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

// Runs a program once per case and checks its exit code and both output streams. An expected text
// needs only to occur somewhere in the stream, while an empty one demands that the stream stay
// empty, so unexpected output fails the case.
void ExpectStream(const QString& written, const char* expected)
{
    if (*expected)
        EXPECT_TRUE(written.contains(QLatin1String(expected))) << qPrintable(written);
    else
        EXPECT_TRUE(written.isEmpty()) << qPrintable(written);
}

}  // namespace

void ExpectProgramAnswers(const QString& program, std::initializer_list<RProgramCase> cases)
{
    for (const RProgramCase& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        QProcess p;
        p.start(program, c.arguments);
        // A program that cannot be started also ends up here; the remaining cases still run.
        if (!p.waitForFinished(30000)) {
            p.kill();
            p.waitForFinished();
            ADD_FAILURE() << "the program did not end";
            continue;
        }
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), c.code);
        ExpectStream(QString::fromLocal8Bit(p.readAllStandardOutput()), c.out);
        ExpectStream(QString::fromLocal8Bit(p.readAllStandardError()), c.err);
    }
}
