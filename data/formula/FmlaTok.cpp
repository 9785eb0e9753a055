// Token classes: display texts, argument-count checks, literals and operator evaluation.
#include "data/formula/FmlaTok.h"

#include "data/formula/Fmla.h"
#include "foundation/Var.h"

#include <cmath>

namespace {

// Gives formula tokens their widths and texts, and evaluates them by moving a shared index along
// the token sequence. A binary operator finds its left value in result, gets the right one from
// the formula through EvalRight, and writes the answer back into result. One table indexed by
// operator id supplies the text, precedence and placement flags, and the precedence decides how
// far a right operand reaches.
struct ROperRow {
    const char* text;
    int precedence;
    int mayFollowOperand;
    int prefix;
    int operandFollows;
};

// Indexed by operator id. Precedence, loosest first: closers and comma 0, comparisons 5,
// concatenation and path join 6, + - 7, * / 8, ^ 9, unary minus 10, "[" 13, "(" 14.
const ROperRow kOpers[] = {
    {"", 0, 0, 0, 0},
    {"+", 7, 1, 0, 1},   // OpAdd
    {"\\", 6, 1, 0, 1},  // OpBkSlash
    {"[", 13, 1, 0, 1},  // OpBrktBgn
    {"]", 0, 1, 0, 0},   // OpBrktEnd
    {"=", 5, 1, 0, 1},   // OpCmpEQ
    {">=", 5, 1, 0, 1},  // OpCmpGE
    {">", 5, 1, 0, 1},   // OpCmpGT
    {"<=", 5, 1, 0, 1},  // OpCmpLE
    {"<", 5, 1, 0, 1},   // OpCmpLT
    {"<>", 5, 1, 0, 1},  // OpCmpNE
    {",", 0, 1, 0, 1},   // OpComma
    {"&", 6, 1, 0, 1},   // OpConcat
    {"/", 8, 1, 0, 1},   // OpDiv
    {"-", 10, 1, 1, 1},  // OpMinus
    {"*", 8, 1, 0, 1},   // OpMult
    {"^", 9, 1, 0, 1},   // OpPower
    {"(", 14, 0, 1, 1},  // OpPrnBgn
    {")", 0, 1, 0, 0},   // OpPrnEnd
    {"-", 7, 1, 0, 1},   // OpSub
};
// The extra row is the blank one at 0, since ids start at 1. This catches a missing row but not
// two rows in the wrong order, which must follow the Id enum.
static_assert(sizeof kOpers / sizeof kOpers[0] == CRFmlaTokOper::OpLast + 1);

// The id indexes the table directly, so it must lie between 0 and OpLast.
const ROperRow& OperRow(int id) { return kOpers[id]; }

}  // namespace

CRFmlaTok::~CRFmlaTok() = default;

CRFmlaTokErr::CRFmlaTokErr(const QString& message, const QString& offending)
    : CRFmlaTok(KindErr, 0), m_message(message), m_offending(offending)
{
    SetWidth(int(m_offending.size()));
}

void CRFmlaTokErr::Eval(CRFmla&, int&, CRVar&) {}

CRFmlaTokFunc::CRFmlaTokFunc(const QString& name, int minArgs, int maxArgs)
    : CRFmlaTok(KindFunc, kPrecedence), m_minArgs(minArgs), m_maxArgs(maxArgs), m_name(name)
{
    // The extra column is the "(" that GetText appends: a three-letter name has width 4.
    SetWidth(int(m_name.size()) + 1);
}

int CRFmlaTokFunc::CheckArgCount(int count, QString& message) const
{
    if (count >= m_minArgs && count <= m_maxArgs)
        return 0;
    // Equal bounds come first, so a fixed count is reported as such whether too few or too many
    // were given. With bounds 1 and 3, a count of 4 reaches the last branch.
    if (m_minArgs == m_maxArgs)
        message = QStringLiteral("Function %1() requires %2 argument(s)").arg(m_name).arg(m_minArgs);
    else if (count < m_minArgs)
        message = QStringLiteral("Function %1() requires a minimum of %2 argument(s)").arg(m_name).arg(m_minArgs);
    else
        message = QStringLiteral("Function %1() allows a maximum of %2 argument(s)").arg(m_name).arg(m_maxArgs);
    return 1;
}

int CRFmlaTokNoun::CheckArgCount(int count, QString& message) const
{
    if (count >= m_minSubs && count <= m_maxSubs)
        return 0;
    // Tested before the equal-bounds case, because a plain noun has both bounds 0 and would
    // otherwise be said to require 0 subscripts.
    if (m_maxSubs == 0)
        message = QStringLiteral("Preceeding noun does not support subscripts");
    else if (m_minSubs == m_maxSubs)
        message = QStringLiteral("Preceeding noun requires %1 subscript(s)").arg(m_minSubs);
    else if (count < m_minSubs)
        message = QStringLiteral("Preceeding noun requires a minimum of %1 subscript(s)").arg(m_minSubs);
    else
        message = QStringLiteral("Preceeding noun allows a maximum of %1 subscript(s)").arg(m_maxSubs);
    return 1;
}

CRFmlaTokLitNum::CRFmlaTokLitNum(double value, const QString& source) : m_value(value), m_source(source)
{
    SetWidth(int(m_source.size()));
}

void CRFmlaTokLitNum::Eval(CRFmla&, int&, CRVar& result) { result.SetDouble(m_value); }

CRFmlaTokLitStr::CRFmlaTokLitStr(const QString& text, QChar quote) : m_text(text), m_quote(quote)
{
    // Two more for the quotes, which m_text leaves out: abc in quotes has width 5.
    SetWidth(int(m_text.size()) + 2);
}

// Escapes are resolved here and not in m_text, so the display text and width stay as written.
void CRFmlaTokLitStr::Eval(CRFmla&, int&, CRVar& result) { result.SetStrUnescaped(m_text); }

CRFmlaTokTrue::CRFmlaTokTrue() { SetWidth(4); }

void CRFmlaTokTrue::Eval(CRFmla&, int&, CRVar& result) { result.SetBool(1); }

CRFmlaTokFalse::CRFmlaTokFalse() { SetWidth(5); }

void CRFmlaTokFalse::Eval(CRFmla&, int&, CRVar& result) { result.SetBool(0); }

CRFmlaTokOper::CRFmlaTokOper(Id id) : CRFmlaTok(KindOper, OperRow(id).precedence), m_id(id)
{
    SetWidth(int(qstrlen(OperRow(id).text)));
}

std::unique_ptr<CRFmlaTokOper> CRFmlaTokOper::New(int id)
{
    // A new operator needs a case here as well as a table row; without one it falls to the default
    // and yields null.
    switch (id) {
    case OpAdd: return std::make_unique<CRFmlaTokAdd>();
    case OpBkSlash: return std::make_unique<CRFmlaTokBkSlash>();
    case OpBrktBgn: return std::make_unique<CRFmlaTokBrktBgn>();
    case OpBrktEnd: return std::make_unique<CRFmlaTokBrktEnd>();
    case OpCmpEQ: return std::make_unique<CRFmlaTokCmpEQ>();
    case OpCmpGE: return std::make_unique<CRFmlaTokCmpGE>();
    case OpCmpGT: return std::make_unique<CRFmlaTokCmpGT>();
    case OpCmpLE: return std::make_unique<CRFmlaTokCmpLE>();
    case OpCmpLT: return std::make_unique<CRFmlaTokCmpLT>();
    case OpCmpNE: return std::make_unique<CRFmlaTokCmpNE>();
    case OpComma: return std::make_unique<CRFmlaTokComma>();
    case OpConcat: return std::make_unique<CRFmlaTokConcat>();
    case OpDiv: return std::make_unique<CRFmlaTokDiv>();
    case OpMinus: return std::make_unique<CRFmlaTokMinus>();
    case OpMult: return std::make_unique<CRFmlaTokMult>();
    case OpPower: return std::make_unique<CRFmlaTokPower>();
    case OpPrnBgn: return std::make_unique<CRFmlaTokPrnBgn>();
    case OpPrnEnd: return std::make_unique<CRFmlaTokPrnEnd>();
    case OpSub: return std::make_unique<CRFmlaTokSub>();
    default: return nullptr;
    }
}

QString CRFmlaTokOper::GetText() const { return QString::fromLatin1(OperRow(m_id).text); }

int CRFmlaTokOper::MayFollowOperand() const { return OperRow(m_id).mayFollowOperand; }

int CRFmlaTokOper::OperandFollows() const { return OperRow(m_id).operandFollows; }

int CRFmlaTokOper::IsPrefix() const { return OperRow(m_id).prefix; }

void CRFmlaTokOper::Eval(CRFmla&, int&, CRVar&) {}

void CRFmlaTokOper::EvalRight(CRFmla& fmla, int& index, CRVar& result, int kind)
{
    // Stopping at equal precedence makes operators group from the left: in 10-4-3 the first minus
    // takes only 4, giving 6, and the second then gives 3.
    fmla.EvalOperand(index, result, Precedence(), kind);
}

void CRFmlaTokOpBinNum::Eval(CRFmla& fmla, int& index, CRVar& result)
{
    // On entry result holds the left operand. It is made a number first, and the right operand
    // goes into its own variable so that the left one survives.
    result.ChangeType(CRVar::Number);
    CRVar right;
    EvalRight(fmla, index, right, CRVar::Number);
    result.SetDouble(Compute(result.GetDouble(), right.GetDouble()));
}

void CRFmlaTokOpBinNumZSkip::Eval(CRFmla& fmla, int& index, CRVar& result)
{
    result.ChangeType(CRVar::Number);
    if (result.GetDouble() == 0) {
        // The index must still pass the whole right operand, or evaluation would resume inside it.
        // In 0*(2+3) the bracketed part is stepped over and the result is 0.
        index = fmla.SkipOperand(index, Precedence());
        // Also turns a negative zero, which compares equal to 0, into plain 0.
        result.SetDouble(0);
        return;
    }
    CRFmlaTokOpBinNum::Eval(fmla, index, result);
}

// Any power with exponent 0 is 1; a left operand of 0 never gets here (the result is 0).
double CRFmlaTokPower::Compute(double a, double b) const { return std::pow(a, b); }

void CRFmlaTokOpCmp::Eval(CRFmla& fmla, int& index, CRVar& result)
{
    CRVar right;
    // Unlike arithmetic, this asks for no particular type and leaves the left operand unconverted,
    // so Compare receives both values as they are.
    EvalRight(fmla, index, right, 0);
    // For 3<=5 Compare gives 0, and the "<=" class accepts anything but 2, so the result is true.
    result.SetBool(TestResult(result.Compare(right)));
}

void CRFmlaTokMinus::Eval(CRFmla& fmla, int& index, CRVar& result)
{
    // There is no left operand, so the right one is read straight into result. Unary minus (10)
    // binds tighter than "^" (9), so -2^2 negates 2 first and gives 4.
    EvalRight(fmla, index, result, CRVar::Number);
    result.SetDouble(-result.GetDouble());
}

void CRFmlaTokConcat::Eval(CRFmla& fmla, int& index, CRVar& result)
{
    // Both sides are requested as text, so "&" joins numbers as text instead of adding them.
    result.ChangeType(CRVar::Text);
    CRVar right;
    EvalRight(fmla, index, right, CRVar::Text);
    result.SetStr(result.GetStr() + right.GetStr());
}

void CRFmlaTokBkSlash::Eval(CRFmla& fmla, int& index, CRVar& result)
{
    result.ChangeType(CRVar::Text);
    CRVar right;
    EvalRight(fmla, index, right, CRVar::Text);
    const QString& left = result.GetStr();
    const QString& rest = right.GetStr();
    const QChar slash = QLatin1Char('\\');
    const bool leftEnds = left.endsWith(slash);
    const bool rightStarts = rest.startsWith(slash);
    // When both sides bring a slash, one is dropped: "a\" and "\b" give "a\b". When neither does,
    // one is inserted, even if a part is empty: an empty left part and "b" give "\b".
    if (leftEnds && rightStarts)
        result.SetStr(left + rest.mid(1));
    else if (leftEnds || rightStarts)
        result.SetStr(left + rest);
    else
        result.SetStr(left + slash + rest);
}

void CRFmlaTokPrnBgn::Eval(CRFmla& fmla, int& index, CRVar& result)
{
    // Precedence 0 lets every operator inside the parentheses bind, yet stops at the ")", whose
    // own precedence is 0. In (2+3)*4 this yields 5, and the step past the ")" lets the caller go
    // on with "*".
    fmla.EvalOperand(index, result, 0, 0);
    ++index;  // past the ")"
}
