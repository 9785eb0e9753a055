// Tokens of a compiled formula: errors, functions, nouns and literals, and the operators with
// their precedence and placement flags.
#pragma once

#include <QString>

#include <memory>

class CRFmla;
class CRVar;

class CRFmlaTok {
public:
    enum Kind : int { KindFunc = 1, KindNoun = 2, KindOper = 3, KindErr = 7 };

    virtual ~CRFmlaTok();
    CRFmlaTok(const CRFmlaTok&) = delete;
    CRFmlaTok& operator=(const CRFmlaTok&) = delete;

    // index points after this token on entry and is moved past everything the token consumes.
    virtual void Eval(CRFmla& fmla, int& index, CRVar& result) = 0;
    // The display text; its length is the token's width.
    virtual QString GetText() const = 0;

    int Col() const { return m_col; }
    void SetCol(int col) { m_col = col; }
    int Width() const { return m_width; }
    int Kind() const { return m_kind; }
    int Precedence() const { return m_prec; }

protected:
    CRFmlaTok(int kind, int precedence) : m_kind(kind), m_prec(precedence) {}
    void SetWidth(int width) { m_width = width; }

private:
    int m_col = 0;
    int m_width = 0;
    int m_kind;
    int m_prec;
};

// What the tokenizer leaves where the text could not be read, so that every character of the
// text stays covered by a token.
class CRFmlaTokErr : public CRFmlaTok {
public:
    CRFmlaTokErr(const QString& message, const QString& offending);
    void Eval(CRFmla& fmla, int& index, CRVar& result) override;
    QString GetText() const override { return m_offending; }
    const QString& Message() const { return m_message; }

private:
    QString m_message;
    QString m_offending;
};

class CRFmlaTokFunc : public CRFmlaTok {
public:
    static constexpr int kPrecedence = 11;

    // The name as the function table writes it; the display text adds "(".
    CRFmlaTokFunc(const QString& name, int minArgs, int maxArgs);
    QString GetText() const override { return m_name + QLatin1Char('('); }
    // 0 when the count is allowed, else 1 with the message written.
    virtual int CheckArgCount(int count, QString& message) const;

    const QString& Name() const { return m_name; }
    int MinArgs() const { return m_minArgs; }
    int MaxArgs() const { return m_maxArgs; }

private:
    int m_minArgs;
    int m_maxArgs;
    QString m_name;
};

class CRFmlaTokNoun : public CRFmlaTok {
public:
    static constexpr int kPrecedence = 12;

    // 0 when the subscript count is allowed, else 1 with the message written.
    virtual int CheckArgCount(int count, QString& message) const;
    int MinSubscripts() const { return m_minSubs; }
    int MaxSubscripts() const { return m_maxSubs; }

protected:
    CRFmlaTokNoun() : CRFmlaTok(KindNoun, kPrecedence) {}
    // A noun with subscripts reads its bracketed subscripts itself in Eval and moves the index
    // past the closing "]".
    void SetSubscripts(int minSubs, int maxSubs) { m_minSubs = minSubs; m_maxSubs = maxSubs; }

private:
    int m_minSubs = 0;
    int m_maxSubs = 0;
};

class CRFmlaTokLitNum : public CRFmlaTokNoun {
public:
    CRFmlaTokLitNum(double value, const QString& source);
    void Eval(CRFmla& fmla, int& index, CRVar& result) override;
    QString GetText() const override { return m_source; }
    double Value() const { return m_value; }

private:
    double m_value;
    QString m_source;
};

class CRFmlaTokLitStr : public CRFmlaTokNoun {
public:
    // text is the text between the quotes as written, backslashes kept.
    CRFmlaTokLitStr(const QString& text, QChar quote);
    void Eval(CRFmla& fmla, int& index, CRVar& result) override;
    QString GetText() const override { return m_quote + m_text + m_quote; }
    const QString& Text() const { return m_text; }
    QChar Quote() const { return m_quote; }

private:
    QString m_text;
    QChar m_quote;
};

class CRFmlaTokTrue : public CRFmlaTokNoun {
public:
    CRFmlaTokTrue();
    void Eval(CRFmla& fmla, int& index, CRVar& result) override;
    QString GetText() const override { return QStringLiteral("TRUE"); }
};

class CRFmlaTokFalse : public CRFmlaTokNoun {
public:
    CRFmlaTokFalse();
    void Eval(CRFmla& fmla, int& index, CRVar& result) override;
    QString GetText() const override { return QStringLiteral("FALSE"); }
};

class CRFmlaTokOper : public CRFmlaTok {
public:
    enum Id : int {
        OpAdd = 1, OpBkSlash, OpBrktBgn, OpBrktEnd, OpCmpEQ, OpCmpGE, OpCmpGT, OpCmpLE, OpCmpLT,
        OpCmpNE, OpComma, OpConcat, OpDiv, OpMinus, OpMult, OpPower, OpPrnBgn, OpPrnEnd, OpSub,
        OpLast = OpSub
    };

    // A new token of the operator with that id, or null for an unknown id.
    static std::unique_ptr<CRFmlaTokOper> New(int id);

    // Closers and the comma evaluate to nothing; the other operators override this.
    void Eval(CRFmla& fmla, int& index, CRVar& result) override;
    QString GetText() const override;

    int OperId() const { return m_id; }
    // May stand right after an operand.
    int MayFollowOperand() const;
    // An operand must come next.
    int OperandFollows() const;
    // May stand where an operand is expected.
    int IsPrefix() const;

    // The right operand: everything that binds strictly tighter than this operator.
    void EvalRight(CRFmla& fmla, int& index, CRVar& result, int kind);

protected:
    explicit CRFmlaTokOper(Id id);

private:
    Id m_id;
};

inline bool IsFmlaOper(const CRFmlaTok* tok, int id)
{
    return tok && tok->Kind() == CRFmlaTok::KindOper &&
           static_cast<const CRFmlaTokOper*>(tok)->OperId() == id;
}

class CRFmlaTokOpBinNum : public CRFmlaTokOper {
public:
    void Eval(CRFmla& fmla, int& index, CRVar& result) override;
    virtual double Compute(double a, double b) const = 0;

protected:
    using CRFmlaTokOper::CRFmlaTokOper;
};

// Binary operators whose result is 0 whenever the left operand is 0: the right operand is
// then passed over without being evaluated.
class CRFmlaTokOpBinNumZSkip : public CRFmlaTokOpBinNum {
public:
    void Eval(CRFmla& fmla, int& index, CRVar& result) override;

protected:
    using CRFmlaTokOpBinNum::CRFmlaTokOpBinNum;
};

class CRFmlaTokOpCmp : public CRFmlaTokOper {
public:
    void Eval(CRFmla& fmla, int& index, CRVar& result) override;
    // The comparison result is 0 less, 1 equal, 2 greater.
    virtual int TestResult(int compared) const = 0;

protected:
    using CRFmlaTokOper::CRFmlaTokOper;
};

class CRFmlaTokAdd : public CRFmlaTokOpBinNum {
public:
    CRFmlaTokAdd() : CRFmlaTokOpBinNum(OpAdd) {}
    double Compute(double a, double b) const override { return a + b; }
};

class CRFmlaTokSub : public CRFmlaTokOpBinNum {
public:
    CRFmlaTokSub() : CRFmlaTokOpBinNum(OpSub) {}
    double Compute(double a, double b) const override { return a - b; }
};

class CRFmlaTokMult : public CRFmlaTokOpBinNumZSkip {
public:
    CRFmlaTokMult() : CRFmlaTokOpBinNumZSkip(OpMult) {}
    double Compute(double a, double b) const override { return a * b; }
};

class CRFmlaTokDiv : public CRFmlaTokOpBinNumZSkip {
public:
    CRFmlaTokDiv() : CRFmlaTokOpBinNumZSkip(OpDiv) {}
    // Division by zero gives 0 by design: quantities of empty measurements stay 0.
    double Compute(double a, double b) const override { return b == 0 ? 0.0 : a / b; }
};

class CRFmlaTokPower : public CRFmlaTokOpBinNumZSkip {
public:
    CRFmlaTokPower() : CRFmlaTokOpBinNumZSkip(OpPower) {}
    double Compute(double a, double b) const override;
};

class CRFmlaTokMinus : public CRFmlaTokOper {
public:
    CRFmlaTokMinus() : CRFmlaTokOper(OpMinus) {}
    void Eval(CRFmla& fmla, int& index, CRVar& result) override;
};

class CRFmlaTokConcat : public CRFmlaTokOper {
public:
    CRFmlaTokConcat() : CRFmlaTokOper(OpConcat) {}
    void Eval(CRFmla& fmla, int& index, CRVar& result) override;
};

// Joins two path parts with exactly one backslash.
class CRFmlaTokBkSlash : public CRFmlaTokOper {
public:
    CRFmlaTokBkSlash() : CRFmlaTokOper(OpBkSlash) {}
    void Eval(CRFmla& fmla, int& index, CRVar& result) override;
};

class CRFmlaTokPrnBgn : public CRFmlaTokOper {
public:
    CRFmlaTokPrnBgn() : CRFmlaTokOper(OpPrnBgn) {}
    void Eval(CRFmla& fmla, int& index, CRVar& result) override;
};

class CRFmlaTokPrnEnd : public CRFmlaTokOper {
public:
    CRFmlaTokPrnEnd() : CRFmlaTokOper(OpPrnEnd) {}
};

class CRFmlaTokBrktBgn : public CRFmlaTokOper {
public:
    CRFmlaTokBrktBgn() : CRFmlaTokOper(OpBrktBgn) {}
};

class CRFmlaTokBrktEnd : public CRFmlaTokOper {
public:
    CRFmlaTokBrktEnd() : CRFmlaTokOper(OpBrktEnd) {}
};

class CRFmlaTokComma : public CRFmlaTokOper {
public:
    CRFmlaTokComma() : CRFmlaTokOper(OpComma) {}
};

class CRFmlaTokCmpEQ : public CRFmlaTokOpCmp {
public:
    CRFmlaTokCmpEQ() : CRFmlaTokOpCmp(OpCmpEQ) {}
    int TestResult(int compared) const override { return compared == 1; }
};

class CRFmlaTokCmpNE : public CRFmlaTokOpCmp {
public:
    CRFmlaTokCmpNE() : CRFmlaTokOpCmp(OpCmpNE) {}
    int TestResult(int compared) const override { return compared != 1; }
};

class CRFmlaTokCmpLT : public CRFmlaTokOpCmp {
public:
    CRFmlaTokCmpLT() : CRFmlaTokOpCmp(OpCmpLT) {}
    int TestResult(int compared) const override { return compared == 0; }
};

class CRFmlaTokCmpLE : public CRFmlaTokOpCmp {
public:
    CRFmlaTokCmpLE() : CRFmlaTokOpCmp(OpCmpLE) {}
    int TestResult(int compared) const override { return compared != 2; }
};

class CRFmlaTokCmpGT : public CRFmlaTokOpCmp {
public:
    CRFmlaTokCmpGT() : CRFmlaTokOpCmp(OpCmpGT) {}
    int TestResult(int compared) const override { return compared == 2; }
};

class CRFmlaTokCmpGE : public CRFmlaTokOpCmp {
public:
    CRFmlaTokCmpGE() : CRFmlaTokOpCmp(OpCmpGE) {}
    int TestResult(int compared) const override { return compared != 0; }
};
