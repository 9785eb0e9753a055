// The brace text form of property streams: «Name(value)», «Name = value;», «Name{ ... }»,
// «Label: Name(value)»; readers over a text in memory and a text file, writers into a memory
// buffer and a text file.
#pragma once

#include "foundation/Strm.h"
#include "foundation/TxtTok.h"

#include <QByteArray>
#include <QFile>

class CRStrmChrIn : public CRStrmIn {
public:
    CRStrmChrIn();
    ~CRStrmChrIn() override;

    bool Next() override { return ParseItem(); }
    virtual bool ParseItem();
    // The next token, or null at the end (recording the end errors).
    virtual const CRTxtTok* ReadToken() = 0;

protected:
    // At the end of the text: records a token left open or a bracket left unclosed.
    void AddEndErrors();

    CRTxtRaw m_raw;

private:
    // The value token of the item being read, copied into room kept from item to item: the
    // tokenizer reuses its tokens when the next line is read.
    CRTxtTok m_valueTok;
};

// Reads a brace text held in memory (shared, not copied), tokenized whole as one line.
class CRStrmStrIn : public CRStrmChrIn {
public:
    CRStrmStrIn();
    explicit CRStrmStrIn(const QByteArray& text);
    ~CRStrmStrIn() override;

    // Starts reading the text from its beginning, as a new reader would; a reader given one
    // text after another keeps the room of its tokens.
    void SetText(const QByteArray& text);
    bool ParseItem() override;
    const CRTxtTok* ReadToken() override;

private:
    // Reads the next item straight from the bytes when it has one of the usual shapes; false
    // leaves it, unread, to the token reader.
    bool ParsePlainItem(bool& result);
    // Hands the rest of the text, from the next item on, to the token reader.
    void LeavePlain();

    QByteArray m_text;
    qsizetype m_pos = 0;
    bool m_plain = false;
    bool m_hasText = false;
    bool m_tokenized = false;
    bool m_ended = false;
};

// Reads a brace text file line by line.
class CRStrmTxtIn : public CRStrmChrIn {
public:
    CRStrmTxtIn();
    ~CRStrmTxtIn() override;

    // 0 when the file cannot be opened.
    BOOL Open(const QString& path);
    void Close();
    QString GetPosText() const override;
    const CRTxtTok* ReadToken() override;
    int GetLineNumber() const { return m_line; }

private:
    bool ReadLine(QByteArray& line);

    QFile m_file;
    int m_line = 0;
    bool m_eof = false;
};

class CRStrmChrOut : public CRStrmOut {
public:
    void WriteBool(const QString& name, bool flag) override;
    void WriteDouble(const QString& name, double value, int decimals) override;
    void WriteIdent(const QString& name, const QString& text) override;
    void WriteInt(const QString& name, std::int32_t value) override;
    void WriteStr(const QString& name, const QString& text) override;
    void WriteText(const QString& name, const QString& text) override;

    virtual void WriteRaw(const QString& name, const QByteArray& value) = 0;

    // The double-quoted, escaped form of a text as WriteStr writes it.
    static QByteArray QuoteStr(const QString& text);
};

// Writes «Name(value) » items into a memory buffer that stays NUL-terminated.
class CRStrmStrOut : public CRStrmChrOut {
public:
    CRStrmStrOut();
    ~CRStrmStrOut() override;

    void WriteLabel(const QString& label) override;
    void BeginObject(const QString& name, const QString& className = {}) override;
    void EndObject() override;
    void WriteRaw(const QString& name, const QByteArray& value) override;

    // Used length plus the NUL.
    int GetSize() const { return int(m_buffer.size()) + 1; }
    const QByteArray& GetBuffer() const { return m_buffer; }
    const char* GetText() const { return m_buffer.constData(); }

private:
    QByteArray m_buffer;
};

// Writes one item per line, objects indented by one blank per level.
class CRStrmTxtOut : public CRStrmChrOut {
public:
    CRStrmTxtOut();
    ~CRStrmTxtOut() override;

    // Creates or truncates the file; 0 on failure.
    BOOL Open(const QString& path);
    // False when the file could not be written completely.
    bool Close();
    BOOL Finish() override;

    void WriteLabel(const QString& label) override;
    void BeginObject(const QString& name, const QString& className = {}) override;
    void EndObject() override;
    void WriteRaw(const QString& name, const QByteArray& value) override;

private:
    void Put(const QByteArray& bytes);

    QFile m_file;
    QByteArray m_indent;
};
