// Tokenizer, syntax check, position queries and evaluation driver of CRFmla.
#include "data/formula/Fmla.h"

#include "foundation/ErrorSet.h"
#include "data/formula/FmlaNFact.h"
#include "data/formula/FmlaTok.h"
#include "foundation/CNum.h"
#include "foundation/Var.h"

#include <cmath>

namespace {

// Turns formula text into tokens, checks their order and computes the result. Parse runs Tokenize
// and then CheckSyntax, which also replaces binary minus signs by subtraction tokens, and drops
// the tokens if either fails; Evaluate relies on that checked list. Evaluation goes forward
// through m_toks: each token's Eval receives the running result and an index it may advance, and
// EvalOperand gathers an operand by precedence. The nesting depth and the failure flag are shared
// members that Evaluate resets at the start. TokenAtCol and ExpectsOperandAt answer questions
// about positions in the tokens.
bool IsBlank(QChar c)
{
    const char16_t u = c.unicode();
    return u == ' ' || u == '\t' || u == '\n' || u == '\r' || u == '\v' || u == '\f';
}

// The tokenizer's classes are those of the C locale: nothing beyond ASCII is a letter.
bool IsLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

bool IsDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

// Columns are counted from 0 inside and shown from 1.
QString ColContext(int col) { return QStringLiteral("Col %1").arg(col + 1); }

// One open function call, parenthesis or subscript bracket while checking syntax.
struct CRFmlaNest {
    enum Kind : int { Subscript = 0, Call = 1, Paren = 2 };
    // Commas seen at this level; when it closes, the argument count is one more, so "[1,2]" has
    // two subscripts.
    int commas = 0;
    int kind = Paren;
    // Set for a Call, as noun is for a Subscript, to check the argument count on closing. Both
    // point into the formula's tokens and are not owned.
    const CRFmlaTokFunc* func = nullptr;
    const CRFmlaTokNoun* noun = nullptr;
    // Unary minus signs at this level still waiting for their operand: each is one more level
    // of evaluation.
    int pendingMinus = 0;
};

}  // namespace

CRFmla::CRFmla(CRFmlaNounFactory* factory) : m_factory(factory) {}

CRFmla::~CRFmla() = default;

void CRFmla::ClearTokens() { m_toks.clear(); }

CRFmlaTok* CRFmla::GetTok(int index) const
{
    // Callers look one place beyond either end and rely on null there.
    if (index < 0 || index >= GetTokCount())
        return nullptr;
    return m_toks[size_t(index)].get();
}

int CRFmla::Parse(const QString& text, CRErrorSet& errors)
{
    ClearTokens();
    // The syntax is checked only when tokenizing succeeded. On any failure the tokens go, so a
    // half-checked formula cannot be evaluated; a direct call of Tokenize leaves its error tokens
    // in place.
    if (Tokenize(text, errors) && CheckSyntax(errors))
        return 1;
    ClearTokens();
    return 0;
}

// Moves the cursor past an operator or an opening quote and leaves it alone for ScanOther. The
// operator id is written just for ScanOper.
int CRFmla::ScanOperator(const QString& text, int& cursor, int* operId)
{
    const int n = int(text.size());
    if (cursor < 0 || cursor >= n)
        return ScanOther;
    const char16_t c = text[cursor].unicode();
    // At the end of the text next is 0, so a final "<" is read as a plain less-than.
    const char16_t next = cursor + 1 < n ? text[cursor + 1].unicode() : 0;
    int id = 0;
    int len = 1;
    switch (c) {
    case '+': id = CRFmlaTokOper::OpAdd; break;
    // A minus is taken as unary here, since one character cannot tell; CheckSyntax decides from
    // what stands before it.
    case '-': id = CRFmlaTokOper::OpMinus; break;
    case '*': id = CRFmlaTokOper::OpMult; break;
    case '/': id = CRFmlaTokOper::OpDiv; break;
    case '^': id = CRFmlaTokOper::OpPower; break;
    case '&':
    case '|': id = CRFmlaTokOper::OpConcat; break;
    case '\\': id = CRFmlaTokOper::OpBkSlash; break;
    case '=': id = CRFmlaTokOper::OpCmpEQ; break;
    case '<':
        if (next == '=') {
            id = CRFmlaTokOper::OpCmpLE;
            len = 2;
        } else if (next == '>') {
            id = CRFmlaTokOper::OpCmpNE;
            len = 2;
        } else {
            id = CRFmlaTokOper::OpCmpLT;
        }
        break;
    case '>':
        if (next == '=') {
            id = CRFmlaTokOper::OpCmpGE;
            len = 2;
        } else {
            id = CRFmlaTokOper::OpCmpGT;
        }
        break;
    case '(': id = CRFmlaTokOper::OpPrnBgn; break;
    case ')': id = CRFmlaTokOper::OpPrnEnd; break;
    case '[': id = CRFmlaTokOper::OpBrktBgn; break;
    case ']': id = CRFmlaTokOper::OpBrktEnd; break;
    case ',': id = CRFmlaTokOper::OpComma; break;
    case '"': ++cursor; return ScanDoubleQuote;
    case '\'': ++cursor; return ScanSingleQuote;
    default: return ScanOther;
    }
    if (operId)
        *operId = id;
    cursor += len;
    return ScanOper;
}

int CRFmla::Tokenize(const QString& text, CRErrorSet& errors)
{
    ClearTokens();
    int result = 1;
    const int n = int(text.size());
    // strtod reads from bytes; Latin-1 keeps one byte per character, so offsets agree.
    const QByteArray bytes = text.toLatin1();
    // A named local, so that the two references below have something lasting to refer to when
    // there is no factory.
    const QString noNames;
    const QString& nounStart = m_factory ? m_factory->NounStartChars() : noNames;
    const QString& nounChars = m_factory ? m_factory->NounChars() : noNames;

    auto append = [this](std::unique_ptr<CRFmlaTok> tok, int col) {
        tok->SetCol(col);
        m_toks.push_back(std::move(tok));
    };
    // An error is also put into the list as a token and scanning goes on, so one pass can report
    // several errors and the token list still has an entry at the bad column.
    auto fail = [&](int col, const QString& message, const QString& offending, int code) {
        append(std::make_unique<CRFmlaTokErr>(message, offending), col);
        errors.AddError(code, message, CRError::FlagError, ColContext(col));
        result = 0;
    };
    // A noun name: letters, digits, the factory's noun characters, and braces that take every
    // character up to the next "}".
    auto scanNoun = [&](int start) {
        int p = start;
        // The first character is taken unchecked: the caller has already decided that it starts a
        // noun, and it need not be among the characters allowed later.
        bool first = true;
        while (p < n) {
            const QChar c = text[p];
            if (!first && !IsLetter(c) && !IsDigit(c) && c != QLatin1Char('{') &&
                !nounChars.contains(c))
                break;
            first = false;
            ++p;
            if (c == QLatin1Char('{')) {
                // Blanks and operators inside braces belong to the name, so "A{b + c}d" is one
                // noun. Without a closing brace the name takes the rest of the text.
                const int close = int(text.indexOf(QLatin1Char('}'), p));
                p = close < 0 ? n : close + 1;
            }
        }
        const QString name = text.mid(start, p - start);
        int code = 0;
        QString message;
        std::unique_ptr<CRFmlaTokNoun> noun;
        if (m_factory)
            noun = m_factory->MakeNoun(name, code, message);
        else
            message = QStringLiteral("Noun \"%1\" not defined").arg(name);
        if (noun)
            append(std::move(noun), start);
        else
            fail(start, message, name, code);
        return p;
    };

    int pos = 0;
    while (true) {
        while (pos < n && IsBlank(text[pos]))
            ++pos;
        if (pos >= n)
            break;
        const int col = pos;
        const QChar c = text[pos];
        if (c.unicode() < 0x20 || c.unicode() > 0x7E) {
            // A character outside the basic plane is one character, not two.
            const int len = c.isHighSurrogate() && pos + 1 < n && text[pos + 1].isLowSurrogate() ? 2 : 1;
            fail(col, QStringLiteral("Invalid character"), text.mid(pos, len), 0);
            pos += len;
            continue;
        }
        // Tested before letters, digits and operators, so a character the factory claims starts a
        // noun even if it would otherwise mean something else.
        if (nounStart.contains(c)) {
            pos = scanNoun(pos);
            continue;
        }
        if (IsLetter(c)) {
            int end = pos;
            while (end < n && IsLetter(text[end]))
                ++end;
            const QString run = text.mid(pos, end - pos);
            if (run.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0) {
                append(std::make_unique<CRFmlaTokFalse>(), col);
                pos = end;
            } else if (run.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0) {
                append(std::make_unique<CRFmlaTokTrue>(), col);
                pos = end;
            } else if (end < n && text[end] == QLatin1Char('(')) {
                // The parenthesis must touch the letters: "ABC(" is a function, "ABC (" a noun and
                // a parenthesis. It becomes part of the function token and gets no token of its
                // own, which is why CheckSyntax and SkipOperand treat a function as an opening.
                pos = end + 1;
                std::unique_ptr<CRFmlaTokFunc> func = NewFuncToken(run);
                int code = 0;
                // The factory is asked only about names that are not built in, so it cannot
                // replace a built-in function. Its message is dropped for the fixed one below, but
                // its code is kept.
                if (!func && m_factory) {
                    QString ignored;
                    func = m_factory->MakeFunc(*this, run, code, ignored);
                }
                if (!func) {
                    fail(col, QStringLiteral("Function not supported"), run + QLatin1Char('('), code);
                    continue;
                }
                // Read before the move, which leaves func null.
                const bool noArgs = func->MinArgs() == 0;
                append(std::move(func), col);
                if (noArgs) {
                    int p = pos;
                    while (p < n && IsBlank(text[p]))
                        ++p;
                    if (p < n && text[p] == QLatin1Char(')')) {
                        append(CRFmlaTokOper::New(CRFmlaTokOper::OpPrnEnd), p);
                        pos = p + 1;
                    }
                }
            } else {
                // Scans again from the first letter, because a noun may go on with digits and
                // other characters the letter run stopped at, as in "A12".
                pos = scanNoun(pos);
            }
            continue;
        }
        if (IsDigit(c) || c == QLatin1Char('.')) {
            const char* start = bytes.constData() + pos;
            const char* stop = start;
            const double value = RStrToD(start, &stop);
            const int len = int(stop - start);
            if (len == 0) {
                fail(col, QStringLiteral("Invalid numeric constant"), text.mid(pos, 1), 0);
                // Nothing could be read as a number; one character is taken all the same, or the
                // loop would stay here for ever.
                pos += 1;
            } else if (std::isinf(value)) {
                fail(col, QStringLiteral("Numeric constant out of range"), text.mid(pos, len), 0);
                pos += len;
            } else {
                // The token keeps the spelling as typed next to the value.
                append(std::make_unique<CRFmlaTokLitNum>(value, text.mid(pos, len)), col);
                pos += len;
            }
            continue;
        }
        if (c == QLatin1Char('{')) {
            pos = scanNoun(pos);
            continue;
        }
        int operId = 0;
        // pos is advanced by the call, past the operator or the opening quote; col still marks
        // where the token began.
        const int scan = ScanOperator(text, pos, &operId);
        if (scan == ScanOper) {
            append(CRFmlaTokOper::New(operId), col);
        } else if (scan == ScanDoubleQuote || scan == ScanSingleQuote) {
            // A backslash takes the next character into the text, so an escaped quote does
            // not end it; escapes are undone when the literal is evaluated.
            int p = pos;
            bool closed = false;
            while (p < n) {
                if (text[p] == QLatin1Char('\\')) {
                    // A backslash as the last character has nothing to take in, so the literal
                    // counts as unclosed.
                    if (p + 1 >= n)
                        break;
                    p += 2;
                    continue;
                }
                // c is still the opening quote, so the other kind may appear freely inside: "it's"
                // is one literal.
                if (text[p] == c) {
                    closed = true;
                    break;
                }
                ++p;
            }
            if (!closed) {
                fail(col, QStringLiteral("Unclosed quotation mark"), text.mid(col), 0);
                // The rest of the text was taken as part of the unclosed literal, so there is
                // nothing left to scan.
                break;
            }
            append(std::make_unique<CRFmlaTokLitStr>(text.mid(pos, p - pos), c), col);
            pos = p + 1;
        } else {
            fail(col, QStringLiteral("Invalid character"), text.mid(pos, 1), 0);
            // ScanOperator did not move the cursor for an unknown character, so it is passed here.
            pos += 1;
        }
    }
    return result;
}

int CRFmla::CheckSyntax(CRErrorSet& errors)
{
    auto fail = [&errors](int col, const QString& message) {
        errors.AddError(0, message, CRError::FlagError, ColContext(col));
        return 0;
    };
    if (m_toks.empty())
        return fail(0, QStringLiteral("Empty formula"));

    std::vector<CRFmlaNest> nests(1);  // level 0 is the formula itself, never popped
    // Open levels plus waiting unary minus signs, which bounds the recursion of evaluation. In
    // "-(-2)" it goes 1, 2, 3 up to the second minus, back to 2 at the 2, and to 0 once the
    // parenthesis closes and completes the operand of the first minus.
    int depth = 0;
    // 1 where an operand or a prefix must come next, 0 where an operator or a closing must; it
    // starts at 1, as a formula cannot begin with a binary operator.
    int expectOperand = 1;
    // An operand is complete at the current level: the unary minus signs before it are done.
    auto operandDone = [&] {
        depth -= nests.back().pendingMinus;
        nests.back().pendingMinus = 0;
    };
    auto push = [&](CRFmlaNest nest) {
        nests.push_back(nest);
        ++depth;
    };
    auto pop = [&] {
        depth -= 1 + nests.back().pendingMinus;
        nests.pop_back();
    };
    const auto tooDeep = QStringLiteral("Formula nested too deeply");

    for (int i = 0; i < GetTokCount(); ++i) {
        CRFmlaTok* tok = m_toks[size_t(i)].get();
        QString message;
        switch (tok->Kind()) {
        case CRFmlaTok::KindErr:
            // Reached when the check is run on a list that Tokenize has already reported errors
            // for.
            return fail(tok->Col(), QStringLiteral("Tokenizing errors"));
        case CRFmlaTok::KindFunc: {
            auto* func = static_cast<CRFmlaTokFunc*>(tok);
            if (!expectOperand)
                return fail(tok->Col(), QStringLiteral("Syntax error"));
            // A call without arguments is finished at once and its ")" skipped; in the main path
            // that ")" would arrive while an operand is still expected.
            if (IsFmlaOper(GetTok(i + 1), CRFmlaTokOper::OpPrnEnd)) {
                if (func->CheckArgCount(0, message))
                    return fail(tok->Col(), message);
                ++i;
                expectOperand = 0;
                operandDone();
            } else {
                CRFmlaNest nest;
                nest.kind = CRFmlaNest::Call;
                nest.func = func;
                // expectOperand stays 1, since the first argument comes next.
                push(nest);
                if (depth > kMaxNesting)
                    return fail(tok->Col(), tooDeep);
            }
            break;
        }
        case CRFmlaTok::KindNoun:
            if (!expectOperand)
                return fail(tok->Col(), QStringLiteral("Syntax error"));
            expectOperand = 0;
            operandDone();
            break;
        default: {
            auto* op = static_cast<CRFmlaTokOper*>(tok);
            // After an operand a minus subtracts, as in "5-3"; in "5*-3" an operand is still
            // expected and it stays unary. The token in the list is replaced so that evaluation
            // meets the right operator.
            if (op->OperId() == CRFmlaTokOper::OpMinus && !expectOperand) {
                auto sub = CRFmlaTokOper::New(CRFmlaTokOper::OpSub);
                sub->SetCol(op->Col());
                // Taken before the move; the assignment below destroys the old token that op
                // pointed to.
                op = sub.get();
                m_toks[size_t(i)] = std::move(sub);
            }
            if (op->IsPrefix() != expectOperand)
                return fail(op->Col(), QStringLiteral("Syntax error"));
            // Refers into the vector, so it must not be used after push or pop, which may move or
            // remove the level.
            CRFmlaNest& top = nests.back();
            const bool open = nests.size() > 1;
            switch (op->OperId()) {
            case CRFmlaTokOper::OpBrktBgn: {
                // Subscripts must follow their noun directly, and the noun must accept at least
                // one.
                const CRFmlaTok* before = GetTok(i - 1);
                if (!before || before->Kind() != CRFmlaTok::KindNoun ||
                    static_cast<const CRFmlaTokNoun*>(before)->MinSubscripts() < 1)
                    return fail(op->Col(), QStringLiteral("Invalid subscript usage"));
                CRFmlaNest nest;
                nest.kind = CRFmlaNest::Subscript;
                nest.noun = static_cast<const CRFmlaTokNoun*>(before);
                push(nest);
                if (depth > kMaxNesting)
                    return fail(op->Col(), tooDeep);
                break;
            }
            case CRFmlaTokOper::OpBrktEnd:
                if (!open || top.kind != CRFmlaNest::Subscript)
                    return fail(op->Col(), QStringLiteral("Bracket mismatch"));
                if (top.noun->CheckArgCount(top.commas + 1, message))
                    return fail(op->Col(), message);
                pop();
                operandDone();
                break;
            case CRFmlaTokOper::OpComma:
                if (!open || top.kind == CRFmlaNest::Paren)
                    return fail(op->Col(),
                                QStringLiteral("Comma used outside of function or subscript"));
                ++top.commas;
                break;
            case CRFmlaTokOper::OpPrnBgn:
                push(CRFmlaNest{});
                if (depth > kMaxNesting)
                    return fail(op->Col(), tooDeep);
                break;
            case CRFmlaTokOper::OpPrnEnd:
                if (!open || top.kind == CRFmlaNest::Subscript)
                    return fail(op->Col(), QStringLiteral("Parentheses mismatch"));
                // A closing parenthesis ends both calls and plain groups; only calls have
                // arguments to count.
                if (top.kind == CRFmlaNest::Call && top.func->CheckArgCount(top.commas + 1, message))
                    return fail(op->Col(), message);
                pop();
                operandDone();
                break;
            case CRFmlaTokOper::OpMinus:
                // Each sign of a run such as "--5" waits for the same operand, and operandDone
                // releases them together.
                ++top.pendingMinus;
                if (++depth > kMaxNesting)
                    return fail(op->Col(), tooDeep);
                break;
            default:
                break;
            }
            // Decides what the next token may be: an operand again after a binary operator, for
            // instance.
            expectOperand = op->OperandFollows();
            break;
        }
        }
    }
    const CRFmlaTok* last = m_toks.back().get();
    // The column just behind the last token, where the missing part belongs. An open level is
    // reported first, by the kind of the innermost one; "2+" has none and is reported as
    // incomplete.
    const int endCol = last->Col() + last->Width();
    if (nests.size() > 1)
        return fail(endCol, nests.back().kind == CRFmlaNest::Subscript
                                ? QStringLiteral("Unclosed bracket")
                                : QStringLiteral("Unclosed parenthesis"));
    if (expectOperand)
        return fail(endCol, QStringLiteral("Formula incomplete"));
    return 1;
}

int CRFmla::TokenAtCol(int col, int* atStart) const
{
    const int count = GetTokCount();
    int found = count;
    if (count == 0) {
        found = 0;
    } else {
        bool greater = false;
        for (int i = 1; i < count; ++i) {
            // A token reaches up to the start of the next, so blanks behind it count as its own:
            // in "12 + 3", column 2 belongs to token 0. A column before the first token also gives
            // 0.
            if (m_toks[size_t(i)]->Col() > col) {
                found = i - 1;
                greater = true;
                break;
            }
        }
        if (!greater) {
            const CRFmlaTok* last = m_toks.back().get();
            // The last token ends with its own width; beyond that the token count is returned,
            // meaning behind the formula.
            found = col < last->Col() + last->Width() ? count - 1 : count;
        }
    }
    // The comparison with count comes first, which keeps the index in range at the end and in an
    // empty formula.
    if (atStart)
        *atStart = found == count || m_toks[size_t(found)]->Col() == col;
    return found;
}

// Tells whether an operand would fit between tokens index - 1 and index. On the left it needs the
// start, a function or an operator that wants an operand; on the right the end or an operator that
// may follow one. Behind "2+" both hold.
int CRFmla::ExpectsOperandAt(int index) const
{
    const CRFmlaTok* before = GetTok(index - 1);
    const CRFmlaTok* at = GetTok(index);
    bool afterOk = !before || before->Kind() == CRFmlaTok::KindFunc;
    if (before && before->Kind() == CRFmlaTok::KindOper)
        afterOk = static_cast<const CRFmlaTokOper*>(before)->OperandFollows() == 1;
    bool beforeOk = !at;
    if (at && at->Kind() == CRFmlaTok::KindOper)
        beforeOk = static_cast<const CRFmlaTokOper*>(at)->MayFollowOperand() == 1;
    return afterOk && beforeOk;
}

int CRFmla::Evaluate(CRVar& result)
{
    result.Clear();
    // Reset on each run, so the same parsed formula can be evaluated repeatedly and one failure
    // does not carry over.
    m_emptyValue = 0;
    m_evalDepth = 0;
    m_evalFailed = 0;
    int index = 0;
    while (index < GetTokCount()) {
        CRFmlaTok* tok = m_toks[size_t(index)].get();
        // Advanced before Eval, which gets the index of the token after its own and moves it past
        // whatever it consumes.
        ++index;
        tok->Eval(*this, index, result);
    }
    if (m_evalFailed) {
        // No partial value is left behind with the failure.
        result.Clear();
        return 0;
    }
    return 1;
}

// Evaluates one token and then each following operator that ranks above minPrec, leaving the
// others to the caller. With the rank of + as minPrec, the operand after "2+" in 2+3*4 takes in
// the *4, provided * ranks higher. An operator of equal rank is left too, so 8-3-2 can group as
// (8-3)-2.
void CRFmla::EvalOperand(int& index, CRVar& result, int minPrec, int kind)
{
    CRFmlaTok* tok = GetTok(index);
    // Once evaluation has failed, the rest is only passed over, so the recursion unwinds.
    if (!tok || m_evalFailed || m_evalDepth >= kMaxEvalDepth) {
        m_evalFailed = 1;
        // The index still moves past the operand, so the callers being unwound go on from a later
        // token. This return comes before m_evalDepth is raised and so leaves it balanced.
        index = SkipOperand(index, minPrec);
        return;
    }
    ++m_evalDepth;
    ++index;
    tok->Eval(*this, index, result);
    // result already holds the left operand when the operator's Eval is called; a null token at
    // the end of the list ends the loop.
    while ((tok = GetTok(index)) && tok->Precedence() > minPrec && !m_evalFailed) {
        ++index;
        tok->Eval(*this, index, result);
    }
    --m_evalDepth;
    // Kind 0 leaves the result in the type it has.
    if (kind)
        result.ChangeType(kind);
}

// Finds where an operand ends without evaluating anything, by the precedence rule of EvalOperand.
// Tokens inside parentheses, brackets or a call are passed whatever their rank, and the end of the
// list also stops it.
int CRFmla::SkipOperand(int index, int minPrec) const
{
    int depth = 0;
    for (const CRFmlaTok* tok; (tok = GetTok(index)); ++index) {
        if (depth <= 0 && tok->Precedence() <= minPrec)
            break;
        if (tok->Kind() == CRFmlaTok::KindFunc || IsFmlaOper(tok, CRFmlaTokOper::OpBrktBgn) ||
            IsFmlaOper(tok, CRFmlaTokOper::OpPrnBgn))
            ++depth;
        else if (IsFmlaOper(tok, CRFmlaTokOper::OpBrktEnd) || IsFmlaOper(tok, CRFmlaTokOper::OpPrnEnd))
            --depth;
    }
    return index;
}
