// Tokenizer, syntax check and position queries of formulas.
#include "foundation/ErrorSet.h"
#include "data/formula/Fmla.h"
#include "data/formula/FmlaNFact.h"
#include "data/formula/FmlaTok.h"

#include "platform/testing/TestEnv.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A map factory with a few measurement names, as the extension code builds one.
class FmlaParse : public ::testing::Test {
protected:
    // The names are stored in upper case because the first argument is 1, which is why token texts
    // below read AREA or _X1 whatever the formula's spelling.
    FmlaParse() : factory(1, QStringLiteral("_"), QStringLiteral("_")), fmla(&factory)
    {
        CRVar v;
        v.SetDouble(1);
        // All names share the value 1, since these tests look at tokens and errors rather than
        // results. The braces are part of the last name and allow the blank in it.
        for (const char* name : {"Area", "Length", "Perim", "Total", "_x1", "a", "b", "X", "{Wall Height}"})
            factory.SetValue(QLatin1String(name), v);
    }

    // Display texts of the tokens, joined by blanks.
    QString Texts() const
    {
        QStringList texts;
        for (int i = 0; i < fmla.GetTokCount(); ++i)
            texts << fmla.GetTok(i)->GetText();
        return texts.join(QLatin1Char(' '));
    }

    // Members are built in this order and destroyed in reverse. The formula is given the factory's
    // address, so the factory has to come first.
    CRFmlaNFactMap factory;
    CRFmla fmla;
    CRErrorSet errors;
};

TEST_F(FmlaParse, EmptyTextTokenizesButDoesNotParse)
{
    for (const char* text : {"", "   \t\r\n"}) {
        // One error set serves both calls. Tokenize accepts blank text without an error, so the
        // single error counted below comes from Parse.
        CRErrorSet errs;
        EXPECT_EQ(fmla.Tokenize(QLatin1String(text), errs), 1);
        EXPECT_EQ(fmla.GetTokCount(), 0);
        EXPECT_EQ(fmla.Parse(QLatin1String(text), errs), 0);
        ASSERT_EQ(errs.GetCount(), 1);
        EXPECT_EQ(errs.GetErrorText(0), QStringLiteral("Empty formula"));
        EXPECT_EQ(errs.GetErrorAt(0)->context, QStringLiteral("Col 1"));
    }
}

TEST_F(FmlaParse, TokensOfTypicalFormulas)
{
    // Tokens show a normalised form: nouns in the factory's case, functions in the table's
    // spelling together with their parenthesis, and "|" as "&". Literals stay as typed, so 0x1A
    // and 1.5e3 are not rewritten.
    struct Case {
        const char* text;
        const char* tokens;
    } cases[] = {
        {"Area * 2 + Length", "AREA * 2 + LENGTH"},
        {"abs(-2)", "Abs( - 2 )"},
        {"Today() + 1", "Today( ) + 1"},
        {"Today(  ) + 1", "Today( ) + 1"},
        {"2 | 3", "2 & 3"},
        {"true & FALSE", "TRUE & FALSE"},
        {"'a' \\ \"b\"", "'a' \\ \"b\""},
        {"1 <= 2 <> 3 >= 4 < 5 > 6 = 7", "1 <= 2 <> 3 >= 4 < 5 > 6 = 7"},
        {"0x1A + 1.5e3 + .5", "0x1A + 1.5e3 + .5"},
        {"{Wall Height} * _x1", "{WALL HEIGHT} * _X1"},
        {"If(a, b, X)", "If( A , B , X )"},
    };
    for (const Case& c : cases) {
        CRErrorSet errs;
        EXPECT_EQ(fmla.Parse(QLatin1String(c.text), errs), 1) << c.text << " " << errs.GetErrorText(0).toStdString();
        EXPECT_EQ(Texts(), QLatin1String(c.tokens)) << c.text;
    }
}

TEST_F(FmlaParse, ColumnsAndWidthsFollowTheText)
{
    ASSERT_EQ(fmla.Parse(QStringLiteral("  abs( Area )*'x y'"), errors), 1);
    ASSERT_EQ(fmla.GetTokCount(), 5);
    // Blanks belong to no token but still count in the columns. After two leading blanks "abs("
    // covers 2 to 5, the blank at 6 is skipped and Area starts at 7. A function's width includes
    // its parenthesis and a string's width its quotes, hence 4 and 5.
    const int cols[] = {2, 7, 12, 13, 14};
    const int widths[] = {4, 4, 1, 1, 5};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(fmla.GetTok(i)->Col(), cols[i]) << i;
        EXPECT_EQ(fmla.GetTok(i)->Width(), widths[i]) << i;
    }
    // An index outside the list gives a null pointer, at either end.
    EXPECT_EQ(fmla.GetTok(5), nullptr);
    EXPECT_EQ(fmla.GetTok(-1), nullptr);
}

TEST_F(FmlaParse, MinusBecomesSubtractionAfterAnOperand)
{
    // Both signs are the same character, so the tokenizer decides by what stands before it: after
    // the operand 3 it is a subtraction, after another operator a sign.
    ASSERT_EQ(fmla.Parse(QStringLiteral("3 - -2"), errors), 1);
    ASSERT_EQ(fmla.GetTokCount(), 4);
    EXPECT_TRUE(IsFmlaOper(fmla.GetTok(1), CRFmlaTokOper::OpSub));
    EXPECT_EQ(fmla.GetTok(1)->Precedence(), 7);
    EXPECT_EQ(fmla.GetTok(1)->Col(), 2);
    EXPECT_TRUE(IsFmlaOper(fmla.GetTok(2), CRFmlaTokOper::OpMinus));
    EXPECT_EQ(fmla.GetTok(2)->Precedence(), 10);
}

TEST_F(FmlaParse, LiteralsKeepTheirSourceForm)
{
    // The result is 0 only because of TRUEX; the other tokens are still built and can be examined.
    EXPECT_EQ(fmla.Tokenize(QStringLiteral("\"a\\\"b\" 'it''s' TRUEX true"), errors), 0);
    ASSERT_EQ(fmla.GetTokCount(), 5);
    auto* str = dynamic_cast<CRFmlaTokLitStr*>(fmla.GetTok(0));
    ASSERT_NE(str, nullptr);
    // The backslash stays in the text, so the escape is not resolved at this stage. The width of 6
    // counts four characters and two quotes.
    EXPECT_EQ(str->Text(), QStringLiteral("a\\\"b"));
    EXPECT_EQ(str->Quote(), QLatin1Char('"'));
    EXPECT_EQ(str->Width(), 6);
    // A doubled quote is no escape: 'it''s' is read as two adjacent strings, 'it' and 's'.
    EXPECT_NE(dynamic_cast<CRFmlaTokLitStr*>(fmla.GetTok(1)), nullptr);
    EXPECT_NE(dynamic_cast<CRFmlaTokLitStr*>(fmla.GetTok(2)), nullptr);
    // TRUEX is a name, not the constant; the factory does not know it.
    EXPECT_EQ(fmla.GetTok(3)->Kind(), CRFmlaTok::KindErr);
    EXPECT_NE(dynamic_cast<CRFmlaTokTrue*>(fmla.GetTok(4)), nullptr);
    EXPECT_EQ(fmla.Tokenize(QStringLiteral("TRUEX"), errors), 0);
    // The set still holds errors of the first Tokenize call, so the newest one is found at the
    // end.
    EXPECT_EQ(errors.GetErrorText(errors.GetCount() - 1), QStringLiteral("Noun \"TRUEX\" not defined"));
}

TEST_F(FmlaParse, FunctionNameNeedsTheParenthesisRightAfterIt)
{
    // With a blank, "Abs" is a name; the factory does not know it.
    EXPECT_EQ(fmla.Parse(QStringLiteral("Abs (1)"), errors), 0);
    EXPECT_EQ(errors.GetErrorText(0), QStringLiteral("Noun \"Abs\" not defined"));
    CRErrorSet errs;
    // A known name followed by a parenthesis is a noun and then a group, not a call, so the error
    // points to the parenthesis at index 5, column 6.
    EXPECT_EQ(fmla.Parse(QStringLiteral("Area (1)"), errs), 0);
    EXPECT_EQ(errs.GetErrorText(0), QStringLiteral("Syntax error"));
    EXPECT_EQ(errs.GetErrorAt(0)->context, QStringLiteral("Col 6"));
}

TEST_F(FmlaParse, SyntaxErrorsWithTheirColumns)
{
    // An error caused by a token gives that token's column, and one caused by the text ending
    // gives the column after the last character: "1+" is two characters long and reports 3. A
    // wrong argument count is reported at the closing parenthesis, as in "2 + Round(1)" with
    // column 12, but an empty "Abs()" is reported at the function itself.
    struct Case {
        const char* text;
        const char* message;
        const char* context;
    } cases[] = {
        {"Abs()", "Function Abs() requires 1 argument(s)", "Col 1"},
        {"2 + Round(1)", "Function Round() requires 2 argument(s)", "Col 12"},
        {"And(1)", "Function And() requires a minimum of 2 argument(s)", "Col 6"},
        {"Mid('a', 1, 2, 3)", "Function Mid() allows a maximum of 3 argument(s)", "Col 17"},
        {"Today(1)", "Function Today() requires 0 argument(s)", "Col 8"},
        {"1 2", "Syntax error", "Col 3"},
        {"a b", "Syntax error", "Col 3"},
        {"1+", "Formula incomplete", "Col 3"},
        {"(1", "Unclosed parenthesis", "Col 3"},
        {"Abs(1", "Unclosed parenthesis", "Col 6"},
        {"1)", "Parentheses mismatch", "Col 2"},
        {"(1]", "Bracket mismatch", "Col 3"},
        {"1,2", "Comma used outside of function or subscript", "Col 2"},
        {"(1,2)", "Comma used outside of function or subscript", "Col 3"},
        {"()", "Syntax error", "Col 2"},
        {"Area[1]", "Invalid subscript usage", "Col 5"},
        {"* 2", "Syntax error", "Col 1"},
        {"Abs(1)(2)", "Syntax error", "Col 7"},
    };
    for (const Case& c : cases) {
        CRErrorSet errs;
        EXPECT_EQ(fmla.Parse(QLatin1String(c.text), errs), 0) << c.text;
        // A failed Parse leaves no tokens behind. Callers that need the tokens of a faulty text
        // must use Tokenize, which keeps them.
        EXPECT_EQ(fmla.GetTokCount(), 0) << c.text;
        ASSERT_GE(errs.GetCount(), 1) << c.text;
        // The last error is the syntax check's (tokenizing errors come first).
        const CRError* e = errs.GetErrorAt(errs.GetCount() - 1);
        EXPECT_EQ(e->message, QLatin1String(c.message)) << c.text;
        EXPECT_EQ(e->context, QLatin1String(c.context)) << c.text;
        EXPECT_EQ(e->code, 0) << c.text;
        // The flags are compared as a whole, so a further flag on these errors would fail the test
        // as well.
        EXPECT_EQ(e->flags, CRError::FlagError | CRError::FlagMade) << c.text;
    }
}

TEST_F(FmlaParse, CheckingATokenListWithErrorTokens)
{
    // Tokenize leaves its error token in the list. CheckSyntax then refuses the list and points to
    // that token: "#" is at index 4, so column 5. The separate error set keeps the tokenizer's own
    // message out of the count.
    EXPECT_EQ(fmla.Tokenize(QStringLiteral("1 + # 2"), errors), 0);
    CRErrorSet errs;
    EXPECT_EQ(fmla.CheckSyntax(errs), 0);
    ASSERT_EQ(errs.GetCount(), 1);
    EXPECT_EQ(errs.GetErrorText(0), QStringLiteral("Tokenizing errors"));
    EXPECT_EQ(errs.GetErrorAt(0)->context, QStringLiteral("Col 5"));
}

TEST_F(FmlaParse, TokenizingErrorsLeaveErrorTokensAndGoOn)
{
    // The offending text is what the error token must cover. For an unknown function it includes
    // the parenthesis, and for an unclosed quotation it runs to the end of the text, even when the
    // last character is a backslash. The column here counts from 0, the error's context from 1.
    struct Case {
        const char* text;
        const char* message;
        const char* offending;
        int col;
    } cases[] = {
        {"1e999 + 1", "Numeric constant out of range", "1e999", 0},
        {"2 * .", "Invalid numeric constant", ".", 4},
        {"# + 1", "Invalid character", "#", 0},
        {"1 + 'abc", "Unclosed quotation mark", "'abc", 4},
        {"'ab\\", "Unclosed quotation mark", "'ab\\", 0},
        {"Foo(1)", "Function not supported", "Foo(", 0},
        {"Area + Wall", "Noun \"Wall\" not defined", "Wall", 7},
        {"1 } 2", "Invalid character", "}", 2},
    };
    for (const Case& c : cases) {
        CRErrorSet errs;
        EXPECT_EQ(fmla.Tokenize(QLatin1String(c.text), errs), 0) << c.text;
        // Exactly one error per row also shows that the scan resumes behind the faulty piece and
        // does not report parts of it again.
        ASSERT_EQ(errs.GetCount(), 1) << c.text;
        EXPECT_EQ(errs.GetErrorText(0), QLatin1String(c.message)) << c.text;
        EXPECT_EQ(errs.GetErrorAt(0)->context, QStringLiteral("Col %1").arg(c.col + 1)) << c.text;
        // The loop keeps the last error token it meets, which is unambiguous only because each row
        // causes a single error.
        const CRFmlaTok* bad = nullptr;
        for (int i = 0; i < fmla.GetTokCount(); ++i)
            if (fmla.GetTok(i)->Kind() == CRFmlaTok::KindErr)
                bad = fmla.GetTok(i);
        ASSERT_NE(bad, nullptr) << c.text;
        EXPECT_EQ(bad->GetText(), QLatin1String(c.offending)) << c.text;
        EXPECT_EQ(bad->Col(), c.col) << c.text;
        // The cast is valid because the token was picked by KindErr.
        EXPECT_EQ(static_cast<const CRFmlaTokErr*>(bad)->Message(), QLatin1String(c.message));
    }
}

TEST_F(FmlaParse, EveryCharacterStaysCoveredAfterErrors)
{
    // The two faulty characters, "#" and the accented letter, each become a one-character token
    // between good ones.
    const QString text = QStringLiteral("1 # 2 \u00e9 + Area");
    EXPECT_EQ(fmla.Tokenize(text, errors), 0);
    EXPECT_EQ(errors.GetCount(), 2);
    ASSERT_EQ(fmla.GetTokCount(), 6);
    int covered = 0;
    for (int i = 0; i < fmla.GetTokCount(); ++i) {
        const CRFmlaTok* tok = fmla.GetTok(i);
        // Both sides are upper-cased because the noun is stored as AREA while the source says
        // Area.
        EXPECT_EQ(text.mid(tok->Col(), tok->Width()).toUpper(), tok->GetText().toUpper()) << i;
        covered += tok->Width();
    }
    // The widths add up to 1 + 1 + 1 + 1 + 1 + 4 = 9, the 14 characters of the text less its 5
    // blanks. A gap or an overlap between tokens would change the sum.
    EXPECT_EQ(covered, int(text.size() - text.count(QLatin1Char(' '))));
    EXPECT_EQ(fmla.GetTok(3)->GetText(), QStringLiteral("\u00e9"));
}

TEST_F(FmlaParse, NounCharactersOfTheFactory)
{
    // "." continues no name of the map factory: Perim, a failed ".", then Total.
    EXPECT_EQ(fmla.Tokenize(QStringLiteral("Perim.Total"), errors), 0);
    EXPECT_EQ(Texts(), QStringLiteral("PERIM . TOTAL"));
    EXPECT_EQ(errors.GetErrorText(0), QStringLiteral("Invalid numeric constant"));

    // With "." among the characters that continue a name, the same text becomes a single noun
    // token.
    CRFmlaNFactMap dotted(1, QStringLiteral("_."), QStringLiteral("_"));
    dotted.SetValue(QStringLiteral("Perim.Total"), CRVar());
    CRFmla f(&dotted);
    CRErrorSet errs;
    EXPECT_EQ(f.Parse(QStringLiteral("Perim.Total"), errs), 1);
    EXPECT_EQ(f.GetTokCount(), 1);
}

TEST_F(FmlaParse, BraceNamesReachTheFactoryWhole)
{
    // This factory notes each name it is asked for and refuses it, so the test sees exactly what
    // the tokenizer cut out. Returning null is how a factory reports an unknown name; code and
    // message then describe the error.
    struct Recorder : CRFmlaNounFactory {
        QStringList names;
        std::unique_ptr<CRFmlaTokNoun> MakeNoun(const QString& name, int& code, QString& message) override
        {
            names << name;
            code = 42;
            message = QStringLiteral("unknown");
            return nullptr;
        }
    } recorder;
    CRFmla f(&recorder);
    // A blank inside braces does not end a name, and braces may stand in the middle of one, as in
    // x{a b}c. An unclosed brace takes the rest of the text.
    EXPECT_EQ(f.Tokenize(QStringLiteral("{Wall Height}+x{a b}c + {open"), errors), 0);
    EXPECT_EQ(recorder.names, QStringList({QStringLiteral("{Wall Height}"), QStringLiteral("x{a b}c"),
                                           QStringLiteral("{open")}));
    // The factory's error code reaches the error set.
    ASSERT_EQ(errors.GetCount(), 3);
    int code = 0;
    errors.GetError(0, &code);
    EXPECT_EQ(code, 42);
}

TEST_F(FmlaParse, OnlyTheFactorysErrorsCarryItsCode)
{
    struct Coded : CRFmlaNounFactory {
        std::unique_ptr<CRFmlaTokNoun> MakeNoun(const QString&, int& code, QString& message) override
        {
            code = 7;
            message = QStringLiteral("no");
            return nullptr;
        }
    } coded;
    CRFmla f(&coded);
    // The factory sets its code for "x" first, and the invalid "#" comes after it. The code must
    // not carry over, so the second error has to show 0.
    EXPECT_EQ(f.Tokenize(QStringLiteral("x # "), errors), 0);
    ASSERT_EQ(errors.GetCount(), 2);
    EXPECT_EQ(errors.GetErrorAt(0)->code, 7);
    EXPECT_EQ(errors.GetErrorAt(1)->code, 0);
}

TEST_F(FmlaParse, FactoryFunctionsExtendTheTable)
{
    // A function token made outside the built-in table, taking exactly one argument. Its Eval
    // hands the operand through and moves the index on by one; the test checks only parsing, not
    // this result.
    struct Twice : CRFmlaTokFunc {
        Twice() : CRFmlaTokFunc(QStringLiteral("Twice"), 1, 1) {}
        void Eval(CRFmla& f, int& index, CRVar& result) override
        {
            f.EvalOperand(index, result, 0, 0);
            ++index;
        }
    };
    struct WithFunc : CRFmlaNFactMap {
        WithFunc() : CRFmlaNFactMap(1, QString(), QString()) {}
        std::unique_ptr<CRFmlaTokFunc> MakeFunc(CRFmla&, const QString& name, int&, QString&) override
        {
            // The factory must compare without case itself, because it receives the name as an
            // argument and decides alone. Returning null for other names leaves them to the
            // built-in table, so abs(2) still parses next to TWICE(1), while Thrice is known to
            // neither.
            if (name.compare(QLatin1String("twice"), Qt::CaseInsensitive) == 0)
                return std::make_unique<Twice>();
            return nullptr;
        }
    } withFunc;
    CRFmla f(&withFunc);
    EXPECT_EQ(f.Parse(QStringLiteral("TWICE(1) + abs(2)"), errors), 1);
    // The text comes from the name given to the token's constructor, not from the spelling TWICE
    // in the formula.
    EXPECT_EQ(f.GetTok(0)->GetText(), QStringLiteral("Twice("));
    EXPECT_EQ(f.Parse(QStringLiteral("Thrice(1)"), errors), 0);
}

TEST_F(FmlaParse, FunctionTableLookupIgnoresCase)
{
    const char* names[] = {"Abs", "And", "ArcCos", "ArcSin", "ArcTan", "Ceiling", "Char", "Clean",
                           "Cos", "DateTotDays", "Day", "Floor", "FmtDate", "FmtNum", "FmtTime", "Frac",
                           "If", "Int", "InStr", "Len", "Mid", "Month", "Not", "Or", "Round", "Sin",
                           "Sqrt", "SSplit", "Tan", "Today", "TotDays", "TotHours", "Year", "YYMMDD"};
    for (const char* name : names) {
        // The lookup gets lower-case names, yet Name() returns the spelling of the table, which is
        // also what the display text is built from.
        auto tok = CRFmla::NewFuncToken(QString::fromLatin1(name).toLower());
        ASSERT_NE(tok, nullptr) << name;
        EXPECT_EQ(tok->Name(), QLatin1String(name));
        EXPECT_EQ(tok->GetText(), QLatin1String(name) + QLatin1Char('('));
        EXPECT_EQ(tok->Precedence(), 11);
        EXPECT_EQ(tok->Kind(), CRFmlaTok::KindFunc);
    }
    // "Length" begins with the table's "Len", so the lookup has to match the whole name and not
    // just a prefix.
    EXPECT_EQ(CRFmla::NewFuncToken(QStringLiteral("Length")), nullptr);
}

TEST_F(FmlaParse, ScanOperatorReadsTheLongestForm)
{
    // The cursor moves past whatever was read: two characters for "<=", one for a quote and none
    // when the character is not recognised. The caller must therefore step over unknown characters
    // itself, or it would stay in place. A blank splits "> =", so only ">" is read.
    struct Case {
        const char* text;
        int result;
        int id;
        int cursor;
    } cases[] = {
        {"<=", CRFmla::ScanOper, CRFmlaTokOper::OpCmpLE, 2},
        {"<>", CRFmla::ScanOper, CRFmlaTokOper::OpCmpNE, 2},
        {"<", CRFmla::ScanOper, CRFmlaTokOper::OpCmpLT, 1},
        {">=", CRFmla::ScanOper, CRFmlaTokOper::OpCmpGE, 2},
        {"> =", CRFmla::ScanOper, CRFmlaTokOper::OpCmpGT, 1},
        {"|", CRFmla::ScanOper, CRFmlaTokOper::OpConcat, 1},
        {"\\", CRFmla::ScanOper, CRFmlaTokOper::OpBkSlash, 1},
        {"\"", CRFmla::ScanDoubleQuote, 0, 1},
        {"'", CRFmla::ScanSingleQuote, 0, 1},
        {"#", CRFmla::ScanOther, 0, 0},
    };
    for (const Case& c : cases) {
        int cursor = 0;
        // Starting at 0 lets the quote and unknown rows show that no operator id is reported for
        // them.
        int id = 0;
        EXPECT_EQ(CRFmla::ScanOperator(QLatin1String(c.text), cursor, &id), c.result) << c.text;
        EXPECT_EQ(id, c.id) << c.text;
        EXPECT_EQ(cursor, c.cursor) << c.text;
    }
}

TEST_F(FmlaParse, OperatorTable)
{
    // A higher precedence binds tighter, so * (8) goes before + (7), and the sign (10) goes before
    // ^ (9). Closing signs and the comma have 0. Only "(" may not follow an operand, only "(" and
    // the sign minus are prefixes, and only the two closing signs are not followed by an operand.
    // The two minus operators share their text and differ in everything that depends on position.
    struct Row {
        int id;
        const char* text;
        int prec;
        int mayFollow;
        int prefix;
        int operandFollows;
    } rows[] = {
        {CRFmlaTokOper::OpAdd, "+", 7, 1, 0, 1},     {CRFmlaTokOper::OpBkSlash, "\\", 6, 1, 0, 1},
        {CRFmlaTokOper::OpBrktBgn, "[", 13, 1, 0, 1}, {CRFmlaTokOper::OpBrktEnd, "]", 0, 1, 0, 0},
        {CRFmlaTokOper::OpCmpEQ, "=", 5, 1, 0, 1},    {CRFmlaTokOper::OpCmpGE, ">=", 5, 1, 0, 1},
        {CRFmlaTokOper::OpCmpGT, ">", 5, 1, 0, 1},    {CRFmlaTokOper::OpCmpLE, "<=", 5, 1, 0, 1},
        {CRFmlaTokOper::OpCmpLT, "<", 5, 1, 0, 1},    {CRFmlaTokOper::OpCmpNE, "<>", 5, 1, 0, 1},
        {CRFmlaTokOper::OpComma, ",", 0, 1, 0, 1},    {CRFmlaTokOper::OpConcat, "&", 6, 1, 0, 1},
        {CRFmlaTokOper::OpDiv, "/", 8, 1, 0, 1},      {CRFmlaTokOper::OpMinus, "-", 10, 1, 1, 1},
        {CRFmlaTokOper::OpMult, "*", 8, 1, 0, 1},     {CRFmlaTokOper::OpPower, "^", 9, 1, 0, 1},
        {CRFmlaTokOper::OpPrnBgn, "(", 14, 0, 1, 1},  {CRFmlaTokOper::OpPrnEnd, ")", 0, 1, 0, 0},
        {CRFmlaTokOper::OpSub, "-", 7, 1, 0, 1},
    };
    for (const Row& r : rows) {
        auto op = CRFmlaTokOper::New(r.id);
        ASSERT_NE(op, nullptr) << r.id;
        EXPECT_EQ(op->OperId(), r.id);
        EXPECT_EQ(op->GetText(), QLatin1String(r.text)) << r.id;
        EXPECT_EQ(op->Width(), int(qstrlen(r.text))) << r.id;
        EXPECT_EQ(op->Precedence(), r.prec) << r.id;
        EXPECT_EQ(op->MayFollowOperand(), r.mayFollow) << r.id;
        EXPECT_EQ(op->IsPrefix(), r.prefix) << r.id;
        EXPECT_EQ(op->OperandFollows(), r.operandFollows) << r.id;
        EXPECT_EQ(op->Kind(), CRFmlaTok::KindOper);
    }
    // Ids without an operator give a null pointer, so callers can test the result instead of
    // checking the range first.
    EXPECT_EQ(CRFmlaTokOper::New(0), nullptr);
    EXPECT_EQ(CRFmlaTokOper::New(20), nullptr);
}

TEST_F(FmlaParse, TokenAtColumn)
{
    ASSERT_EQ(fmla.Tokenize(QStringLiteral("Area  + 12"), errors), 1);  // cols 0, 6, 8
    // Blanks after a token count as part of it: Area ends at column 3, but columns 4 and 5 still
    // give index 0. From column 10, the end of the text, the answer is the token count, 3, and it
    // counts as a start.
    struct Case {
        int col;
        int index;
        int atStart;
    } cases[] = {
        {0, 0, 1}, {2, 0, 0}, {4, 0, 0}, {5, 0, 0}, {6, 1, 1}, {7, 1, 0},
        {8, 2, 1}, {9, 2, 0}, {10, 3, 1}, {15, 3, 1},
    };
    for (const Case& c : cases) {
        int atStart = -1;
        EXPECT_EQ(fmla.TokenAtCol(c.col, &atStart), c.index) << c.col;
        EXPECT_EQ(atStart, c.atStart) << c.col;
    }
    fmla.ClearTokens();
    int atStart = -1;
    // With no tokens every column is the end of the list, so index 0 equals the count.
    EXPECT_EQ(fmla.TokenAtCol(3, &atStart), 0);
    EXPECT_EQ(atStart, 1);
}

TEST_F(FmlaParse, WhereAnOperandMayBeInserted)
{
    // Each number tells whether an operand fits in front of the token with that index. In "(+)" it
    // fits after "(" and after "+", but not before the group or behind it, where it would touch a
    // finished operand.
    struct Case {
        const char* text;
        std::vector<int> expected;  // for the indices 0 .. count
    } cases[] = {
        {"(+)", {0, 1, 1, 0}},
        {"Abs()", {0, 1, 0}},
        {"1 +", {0, 0, 1}},
        {"Area", {0, 0}},
        {"", {1}},
    };
    for (const Case& c : cases) {
        CRErrorSet errs;
        // Tokenize is used because texts such as "(+)" or "1 +" would fail the syntax check and
        // leave no tokens to ask about.
        ASSERT_EQ(fmla.Tokenize(QLatin1String(c.text), errs), 1) << c.text;
        ASSERT_EQ(int(c.expected.size()), fmla.GetTokCount() + 1) << c.text;
        // The loop includes the count itself, which stands for the position behind the last token;
        // for the empty text it is the only one.
        for (int i = 0; i <= fmla.GetTokCount(); ++i)
            EXPECT_EQ(fmla.ExpectsOperandAt(i), c.expected[size_t(i)]) << c.text << " at " << i;
    }
}

TEST_F(FmlaParse, ParseStartsFromAnEmptyList)
{
    ASSERT_EQ(fmla.Parse(QStringLiteral("1 + 2"), errors), 1);
    ASSERT_EQ(fmla.Parse(QStringLiteral("Area"), errors), 1);
    // The second formula replaces the first; added to it, the list would hold four tokens.
    EXPECT_EQ(fmla.GetTokCount(), 1);
}

TEST(FmlaDepth, DeepNestingIsAnErrorNotACrash)
{
    // These formulas contain no names, so they work without a noun factory.
    CRFmla fmla(nullptr);
    // Parentheses, signs, function calls and a mix of signs and parentheses each nest in their own
    // way, and every one of them has to count towards the limit. A form left uncounted could still
    // exhaust the stack.
    const struct {
        QString text;
    } cases[] = {
        {QString(5000, QLatin1Char('(')) + QLatin1Char('1') + QString(5000, QLatin1Char(')'))},
        {QString(5000, QLatin1Char('-')) + QLatin1Char('1')},
        {QStringLiteral("Abs(").repeated(3000) + QLatin1Char('1') + QString(3000, QLatin1Char(')'))},
        {QStringLiteral("-(").repeated(3000) + QLatin1Char('1') + QString(3000, QLatin1Char(')'))},
    };
    for (const auto& c : cases) {
        CRErrorSet errors;
        EXPECT_EQ(fmla.Parse(c.text, errors), 0);
        // The check stops at the first level that is too deep, so thousands of open levels give
        // one error and not one each.
        ASSERT_EQ(errors.GetCount(), 1);
        EXPECT_EQ(errors.GetErrorText(0), QStringLiteral("Formula nested too deeply"));
    }
    // Just inside the limit parses and evaluates.
    CRErrorSet errors;
    // Exactly kMaxNesting parentheses are still allowed, and the result is evaluated as well, so
    // the evaluator must cope with every depth that Parse accepts.
    const int n = CRFmla::kMaxNesting;
    ASSERT_EQ(fmla.Parse(QString(n, QLatin1Char('(')) + QLatin1Char('7') + QString(n, QLatin1Char(')')), errors), 1);
    CRVar value;
    EXPECT_EQ(fmla.Evaluate(value), 1);
    EXPECT_EQ(value.GetKind(), CRVar::Number);
    EXPECT_EQ(value.GetDouble(), 7);
}

TEST(FmlaDepth, EvaluatingAnUncheckedListStopsSafely)
{
    // Colouring keeps token lists that never passed the syntax check; evaluating one must not
    // recurse without bound or run past the list.
    CRFmla fmla(nullptr);
    CRErrorSet errors;
    // Tokenize succeeds here, as the nesting limit is not its concern; Evaluate has to guard its
    // own depth.
    ASSERT_EQ(fmla.Tokenize(QString(100000, QLatin1Char('(')) + QLatin1Char('1'), errors), 1);
    CRVar value;
    // The old value shows that a failed evaluation resets the result to Empty instead of leaving 3
    // in place.
    value.SetDouble(3);
    EXPECT_EQ(fmla.Evaluate(value), 0);
    EXPECT_EQ(value.GetKind(), CRVar::Empty);
    // Each text ends where an operand is still expected, so evaluation reaches the end of the list
    // in the middle of an operator, a call or a group, and must return 0.
    for (const char* text : {"1 +", "Abs(", "If(1,", "2 * (", "- - -"}) {
        ASSERT_EQ(fmla.Tokenize(QLatin1String(text), errors), 1) << text;
        EXPECT_EQ(fmla.Evaluate(value), 0) << text;
    }
}

}  // namespace
