// Error sets: numbering, flags, joined context and the formatted-message limit.
#include "foundation/ErrorSet.h"

#include <gtest/gtest.h>

// Adds errors to a set and reads them back by the index that adding returned, counted from 0.
// Code, flags and context come back through optional out parameters, or from the stored record.
// Contexts pushed on the set are joined into an error when it is added, so a push has to come
// before the error it describes. An index with no error gives null and leaves the out parameters
// untouched.
TEST(ErrorSet, EmptySetAnswersNullAndLeavesOutsAlone)
{
    CRErrorSet set;
    EXPECT_EQ(set.GetCount(), 0);
    int code = 77, flags = 88;
    QString context = QStringLiteral("untouched");
    EXPECT_EQ(set.GetError(0, &code, &flags, &context), nullptr);
    EXPECT_EQ(set.GetError(-1), nullptr);
    EXPECT_EQ(code, 77);
    EXPECT_EQ(flags, 88);
    EXPECT_EQ(context, QStringLiteral("untouched"));
    EXPECT_EQ(set.GetErrorAt(0), nullptr);
}

TEST(ErrorSet, NumbersErrorsInOrderAndAlwaysSetsTheMadeFlag)
{
    CRErrorSet set;
    EXPECT_EQ(set.AddError(1, QStringLiteral("first"), 0), 0);
    EXPECT_EQ(set.AddError(5, QStringLiteral("second"), CRError::FlagError), 1);
    int code = 0, flags = 0;
    ASSERT_NE(set.GetError(0, &code, &flags), nullptr);
    EXPECT_EQ(code, 1);
    // The caller passed 0, so FlagMade was put in by the set.
    EXPECT_EQ(flags, CRError::FlagMade);
    ASSERT_NE(set.GetError(1, &code, &flags), nullptr);
    EXPECT_EQ(*set.GetError(1), QStringLiteral("second"));
    EXPECT_EQ(code, 5);
    EXPECT_EQ(flags, CRError::FlagError | CRError::FlagMade);
    EXPECT_EQ(set.GetCount(), 2);
}

TEST(ErrorSet, JoinsContextStringsAndExtraText)
{
    // Contexts are joined in the order pushed, with the extra text last. An empty extra adds no
    // separator: "A" with "" stays "A".
    struct Case { QStringList pushed; QString extra; QString expected; };
    const Case cases[] = {
        {{"A", "B"}, "L", "A, B, L"},
        {{}, "L", "L"},
        {{"A"}, "", "A"},
        {{}, "", ""},
        {{"A", "B"}, "", "A, B"},
    };
    for (const Case& c : cases) {
        CRErrorSet set;
        for (const QString& s : c.pushed)
            set.PushContext(s);
        set.AddError(1, QStringLiteral("m"), 1, c.extra);
        QString context;
        set.GetError(0, nullptr, nullptr, &context);
        EXPECT_EQ(context, c.expected) << c.pushed.join('|').toStdString();
    }
}

TEST(ErrorSet, ErrorsKeepTheContextOfTheirTime)
{
    CRErrorSet set;
    {
        // The context holds for this block. Its destructor takes it off the set, so the error
        // added afterwards has an empty context while the first keeps its own.
        CRErrorContext outer(set, QStringLiteral("Table Projects"));
        set.AddError(1, QStringLiteral("inside"), 1);
    }
    set.AddError(1, QStringLiteral("outside"), 1);
    EXPECT_EQ(set.GetErrorAt(0)->context, QStringLiteral("Table Projects"));
    EXPECT_EQ(set.GetErrorAt(1)->context, QString());
}

TEST(ErrorSet, FormattedMessageIsCutTo1022Characters)
{
    CRErrorSet set;
    const std::string longText(1500, 'x');
    // A message that is too long is shortened, not refused: 1500 characters go in and the call
    // still returns index 0.
    EXPECT_EQ(set.AddErrorFmt(1, 1, QString(), "%s", longText.c_str()), 0);
    EXPECT_EQ(set.GetErrorAt(0)->message.size(), 1022);
    // The third argument becomes the context and stays out of the formatted message.
    set.AddErrorFmt(3, 0, QStringLiteral("Col 4"), "Unknown token \"%s\" (%d)", "xyz", 7);
    EXPECT_EQ(set.GetErrorText(1), QStringLiteral("Unknown token \"xyz\" (7)"));
    EXPECT_EQ(set.GetErrorAt(1)->context, QStringLiteral("Col 4"));
    EXPECT_EQ(set.GetErrorAt(1)->flags, CRError::FlagMade);
}
