// The conversion program's command line: the help, and clear refusals of anything else.
#include "companions/tests/ProgramRun.h"

#include <gtest/gtest.h>

namespace {

TEST(DbCvtProgramTest, HelpAndBadArguments)
{
    ExpectProgramAnswers(
        QStringLiteral(VRNO_DBCVT),
        {
            {{QStringLiteral("--help")}, 0, "Usage: vrnoDBCvt [--help]", ""},
            {{QStringLiteral("-h")}, 0, "Exit codes: 0 the conversion completed", ""},
            {{QStringLiteral("--folder"), QStringLiteral("/tmp")}, 2, "",
             "vrnoDBCvt: unknown argument \"--folder\"\nvrnoDBCvt takes no arguments; try \"vrnoDBCvt --help\"."},
            {{QStringLiteral("--help"), QStringLiteral("extra")}, 2, "", "unknown argument \"extra\""},
        });
}

}  // namespace
