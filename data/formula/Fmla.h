// A compiled formula: the flat token list of its text in text order, the syntax check over it,
// the position queries of the edit controls and the precedence-climbing evaluator.
#pragma once

#include <QString>

#include <memory>
#include <vector>

class CRErrorSet;
class CRFmlaNounFactory;
class CRFmlaTok;
class CRFmlaTokFunc;
class CRVar;

class CRFmla {
public:
    // Nesting deeper than this is refused by the syntax check; the evaluator stops at a multiple
    // of it (operators add a few levels of their own), so no formula can exhaust the stack.
    static constexpr int kMaxNesting = 256;
    static constexpr int kMaxEvalDepth = 8 * kMaxNesting;

    // Results of ScanOperator.
    enum Scan : int { ScanOper = 3, ScanDoubleQuote = 4, ScanSingleQuote = 5, ScanOther = 7 };

    // The factory is not owned and must outlive every Parse or Tokenize.
    explicit CRFmla(CRFmlaNounFactory* factory);
    ~CRFmla();
    CRFmla(const CRFmla&) = delete;
    CRFmla& operator=(const CRFmla&) = delete;

    // Tokenize, then CheckSyntax; 1 when both succeed. A failed parse leaves no tokens.
    int Parse(const QString& text, CRErrorSet& errors);
    // Fills the list from the text and never stops at an error: an error token covers the
    // offending characters. 1 when no error occurred.
    int Tokenize(const QString& text, CRErrorSet& errors);
    // 1 when the token list is well formed; reports the first error only.
    int CheckSyntax(CRErrorSet& errors);
    void ClearTokens();

    // Empties the result and evaluates a parsed formula into it. Returns 0, with an empty
    // result, when the token list cannot be evaluated (nesting beyond kMaxEvalDepth, or a list
    // that never passed CheckSyntax and runs out of tokens).
    int Evaluate(CRVar& result);

    int GetTokCount() const { return int(m_toks.size()); }
    // Null outside 0 .. count-1.
    CRFmlaTok* GetTok(int index) const;

    // Index of the token at a character column; atStart tells whether the column is exactly
    // where that token begins.
    int TokenAtCol(int col, int* atStart = nullptr) const;
    // Whether an operand could be inserted in front of the token at index (0 .. count).
    int ExpectsOperandAt(int index) const;

    // A new token of the built-in function of that name (ignoring case), or null.
    static std::unique_ptr<CRFmlaTokFunc> NewFuncToken(const QString& name);
    // Reads an operator or a quote at the cursor: ScanOper with the operator id and the cursor
    // past it, ScanDoubleQuote or ScanSingleQuote with the cursor past the quote, or ScanOther
    // with the cursor not moved.
    static int ScanOperator(const QString& text, int& cursor, int* operId);

    // Evaluation steps used by the tokens. EvalOperand runs the operand at index and every
    // following operator that binds tighter than minPrec, then converts the result to kind
    // (0: no conversion).
    void EvalOperand(int& index, CRVar& result, int minPrec, int kind);
    // The index after the operand at index, without evaluating anything.
    int SkipOperand(int index, int minPrec) const;

    // Set by nouns that deliver an empty value; cleared when evaluation starts.
    int GetEmptyValue() const { return m_emptyValue; }
    void SetEmptyValue(int empty) { m_emptyValue = empty; }

    CRFmlaNounFactory* GetFactory() const { return m_factory; }

private:
    int m_emptyValue = 0;
    CRFmlaNounFactory* m_factory;
    std::vector<std::unique_ptr<CRFmlaTok>> m_toks;
    int m_evalDepth = 0;
    int m_evalFailed = 0;
};
