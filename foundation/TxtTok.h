// Tokenizer under the brace text readers: one line at a time, carrying an unfinished
// double-quoted text, identifier or block comment over to the next line.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class CRTxtTok {
public:
    enum Kind : std::int32_t {
        None = 0, Punct = 1, SingleQuoted = 2, DoubleQuoted = 3, Number = 4, Ident = 5, Comment = 6
    };
    enum Flag : std::int16_t {
        FlagBlank = 1, FlagLong = 2, FlagFloat = 4, FlagHex = 8, FlagOctal = 16
    };

    std::int32_t kind = None;
    std::int16_t flags = 0;
    char ch = 0;
    QByteArray text;  // source text, quotes removed, escapes not undone

    // Characters from first to last inclusive (none when last is before first).
    void Set(std::int32_t kind, std::int16_t flags, const char* first, const char* last, bool append);
    // Appends the token in its source form (blank, quotes kept, escapes not undone).
    void AppendTo(QByteArray& out) const;
    // The text with backslash escapes undone.
    void Unescape(QByteArray& out) const;
    QByteArray Unescaped() const;
    std::int32_t GetInt() const;
    bool IsInteger() const;
    double GetDouble() const;
};

// The end of the number token whose first character (a digit, or a '.' before a digit) is at
// first; adds the number's flags (FlagFloat, FlagHex, FlagOctal, FlagLong).
const char* RScanTxtNumber(const char* first, const char* end, std::int16_t& flags);
// An integer token's value from its text, as CRTxtTok::GetInt reads a Number token.
std::int32_t RTxtTokInt(const char* text, qsizetype size, std::int16_t flags);
// True for the characters that begin an identifier: ASCII letters and '_'.
inline bool RIsTxtIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
// True for the characters that go on an identifier after its first letter.
inline bool RIsTxtIdentChar(char c) { return RIsTxtIdentStart(c) || (c >= '0' && c <= '9'); }

class CRTxtRaw {
public:
    enum State : std::int32_t {
        Between = 0, InDouble = 1, InSingle = 2, InNumber = 3, InIdent = 4, InBlockComment = 5,
        InLineComment = 6, EndOfLine = 7
    };

    CRTxtRaw();
    ~CRTxtRaw();
    CRTxtRaw(const CRTxtRaw&) = delete;
    CRTxtRaw& operator=(const CRTxtRaw&) = delete;

    void Reset();
    // Appends the tokens of one line (ended by its end or a NUL byte). A line feed inside it is
    // a blank, except that it ends a "//" comment. Returns 0 when the line ended between tokens,
    // 1 when a token continues on the next line, 2 on an error.
    int Tokenize(const char* begin, const char* end);
    int Tokenize(const char* line);
    // The next token of the batch, or null. Valid until the next Tokenize call.
    const CRTxtTok* NextToken();
    // Called at the end of the input: the error code for a token still open (or an earlier error).
    int CheckEnd();

    int GetErrorCode() const { return m_error; }
    const QString& GetErrorText() const { return m_errorText; }
    bool IsPending() const { return m_pending != 0; }

private:
    CRTxtTok* NewToken();
    int Fail(int code, const QString& text);

    std::int32_t m_state = Between;
    std::int32_t m_savedState = Between;
    std::int32_t m_readIndex = 0;
    std::int32_t m_count = 0;
    std::int32_t m_error = 0;
    std::int32_t m_pending = 0;
    CRTxtTok m_pendingTok;
    QString m_errorText;
    std::vector<std::unique_ptr<CRTxtTok>> m_tokens;
};
