// The nouns of name-mapping formulas: values when naming and in preview, the factory's errors,
// the usage marks and the checks of the editors.
#include "data/formula/Fmla.h"
#include "foundation/ErrorSet.h"
#include "foundation/Var.h"
#include "import/session/ImpDwgTag.h"
#include "import/session/ImpNouns.h"

#include <gtest/gtest.h>

namespace {

// Checks name-mapping formulas from the value of a noun up to the names an import may write. Most
// tests set up a CVrnoImpNFact, in preview or with a record, and pass it to the evaluator, the
// parser or the editors' check, so the factory decides what a noun yields. The last test needs no
// factory: it tries finished names against the rules for subfolders and file names.
QString Eval(CVrnoImpNFact& factory, const QString& text) { return EvalNmMapFmla(text, factory); }

}  // namespace

TEST(ImpNouns, PreviewGivesTheNumberPaddedAndTheOtherNounsTheirNamesInCapitals)
{
    CVrnoImpNFact factory;
    factory.SetPreview(true, 1);
    CRVar value;
    // Asked directly, the noun gives a number; the formulas below see it as text, padded to the
    // width of the noun used.
    factory.EvalNoun(NounSequence, value);
    EXPECT_EQ(value.GetKind(), CRVar::Number);
    EXPECT_EQ(Eval(factory, QStringLiteral("Sequence")), QStringLiteral("1"));
    EXPECT_EQ(Eval(factory, QStringLiteral("TriSequence")), QStringLiteral("001"));
    // Nouns are found whatever their case, while the quoted text passes through unchanged.
    EXPECT_EQ(Eval(factory, QStringLiteral("\"A-\" & trisequence & \"-\" & discipline")), QStringLiteral("A-001-DISCIPLINE"));
    EXPECT_EQ(Eval(factory, QStringLiteral("Folder & Name & UserInput")), QStringLiteral("FOLDERNAMEUSERINPUT"));
}

TEST(ImpNouns, NamingGivesTheRecordsValuesWithTheSessionsBaseAndNeverCutsALongNumber)
{
    CVrnoImpDwgTag record;
    record.SetSource(QStringLiteral("/in/plans/A101.tif"));
    record.SetSubFolder(QStringLiteral("plans"));
    // Record number 119 plus the base 4 gives 123. The width is a minimum: BiSequence keeps all
    // three digits and QuadSequence pads to 0123.
    record.Number = 119;
    CVrnoImpNFact factory;
    factory.SetRecord(&record, 4);
    factory.UserInput = QStringLiteral("Level 2");
    factory.Discipline = QStringLiteral("A");
    struct Case {
        const char* formula;
        const char* value;
    } cases[] = {
        {"BiSequence", "123"},       {"TriSequence", "123"},     {"QuadSequence", "0123"},
        {"Name & \"/\" & Folder", "A101/plans"}, {"Discipline & UserInput", "ALevel 2"}, {"Location & Prefix & Version", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Eval(factory, QLatin1String(c.formula)), QLatin1String(c.value)) << c.formula;
    // An override of the sequence counts instead of the record number.
    record.SeqOverride = 1;
    // The base still applies to an override: 1 + 4 = 5, padded to 05.
    EXPECT_EQ(Eval(factory, QStringLiteral("BiSequence")), QStringLiteral("05"));
}

TEST(ImpNouns, ANameNotInTheTableIsAnInvalidOperandAndLowerCaseNamesAreNouns)
{
    CVrnoImpNFact factory;
    CRFmla fmla(&factory);
    CRErrorSet errors;
    // Asserted rather than expected, because the token is read next.
    ASSERT_TRUE(fmla.Parse(QStringLiteral("sequence"), errors));
    ASSERT_EQ(fmla.GetTokCount(), 1);
    EXPECT_EQ(fmla.GetTok(0)->Kind(), CRFmlaTok::KindNoun);
    EXPECT_NE(dynamic_cast<const CVrnoImpNmMapTok*>(fmla.GetTok(0)), nullptr);
    CRErrorSet more;
    // A noun must match as a whole; starting with a known name is not enough.
    EXPECT_FALSE(fmla.Parse(QStringLiteral("Sequencex"), more));
    EXPECT_EQ(more.GetErrorText(0), QStringLiteral("Invalid operand"));
}

TEST(ImpNouns, TheFileNameFormulaMustUseUserInputOrASequence)
{
    CVrnoImpNFact factory;
    const QString label = QStringLiteral("File Name Formula");
    const QString sameName = QStringLiteral(
        "You must use the operand \"UserInput\"\nor a sequence operand in Discipline & Location\n"
        "(otherwise all imported files will have the same name)");
    // An empty message means the formula is accepted. The required flag decides whether an empty
    // text is refused, the distinct flag whether a formula without UserInput or a sequence is.
    struct Case {
        const char* text;
        bool required;
        bool distinct;
        QString message;
    } cases[] = {
        {"", true, true, QStringLiteral("You must specify a File Name Formula")},
        {"", false, false, QString()},
        {"Discipline & Location", true, true, sameName},
        {"Discipline & Location & TriSequence", true, true, QString()},
        {"UserInput", true, true, QString()},
        // Only the file name needs distinct names.
        {"Discipline & Location", false, false, QString()},
        {"Discipline &", true, true, QStringLiteral("File Name Formula is invalid: ")},
    };
    for (const Case& c : cases) {
        const QString message = CheckNmMapFmla(QLatin1String(c.text), label, c.required, c.distinct, factory);
        // An expected text ending in a colon and space is compared as a beginning only, since the
        // parser's own error follows it.
        if (c.message.endsWith(QLatin1String(": ")))
            EXPECT_TRUE(message.startsWith(c.message)) << c.text << ": " << qPrintable(message);
        else
            EXPECT_EQ(message, c.message) << c.text;
    }
}

TEST(ImpNouns, UsageMarksEveryImportNounOfAFormula)
{
    CVrnoImpNFact factory;
    RImpNounUsage usage;
    ClearNounUsage(usage);
    // Prefix counts although it stands inside a function call; "Name" is quoted, so it is plain
    // text and must not mark the noun.
    EvalNmMapFmla(QStringLiteral("Mid(Prefix, 1, 2) & Version & \"Name\""), factory, &usage);
    for (int id = 0; id < NounCount; ++id)
        EXPECT_EQ(usage[size_t(id)], id == NounPrefix || id == NounVersion) << qPrintable(ImpNounName(id));
    // Neither Prefix nor Version tells one imported page from another.
    EXPECT_FALSE(UsesDistinctNames(usage));
}

TEST(ImpNames, OutputNamesFromFormulasNeverLeaveTheOutputFolder)
{
    // A subfolder may have several levels, split by either slash, but no empty, "." or ".." part
    // and no root or drive. A file name is a single part, so "Plans/Level 2" passes as a subfolder
    // and fails as a file name.
    const struct {
        const char* text;
        bool subFolder;
        bool fileName;
    } cases[] = {
        {"", true, true},  // an empty file name is refused by its own message
        {"Plans", true, true},
        {"Plans/Level 2", true, false},
        {"Plans\\Level 2", true, false},
        {"../x", false, false},
        {"a/../../b", false, false},
        {"a\\..\\b", false, false},
        {"/etc", false, false},
        {"\\\\server\\share", false, false},
        {"C:\\x", false, false},
        {".", false, false},
        {"..", false, false},
        {"a//b", false, false},
        {"A-005.tif", true, true},
        {"what?", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsValidImpSubFolder(QLatin1String(c.text)), c.subFolder) << c.text;
        EXPECT_EQ(IsValidImpFileName(QLatin1String(c.text)), c.fileName) << c.text;
    }
    // The NUL is added as a QChar so that it lands inside the string: a text taken from a plain C
    // string, as in the table above, would end at it.
    const QString withNul = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    EXPECT_FALSE(IsValidImpSubFolder(withNul));
    int bad = 0;
    EXPECT_FALSE(IsValidImpFileName(withNul, &bad));
    // The reported position counts from zero: "a" is at 0, the NUL at 1.
    EXPECT_EQ(bad, 1);
}
