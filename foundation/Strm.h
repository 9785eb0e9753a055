// Property streams: items that are named typed values or named objects opening a nested
// level. Readers and writers of the brace text form and of the packed form derive from these.
#pragma once

#include "foundation/ErrorSet.h"
#include "foundation/Kwd.h"
#include "platform/wintypes.h"

#include <QByteArrayView>
#include <QString>

#include <cstdint>

class CRStrmVal {
public:
    enum Kind : std::int32_t { Byte = 0, Int = 1, Double = 2, Ident = 3, Str = 4, Text = 5, NoValue = 6 };

    std::int32_t kind = NoValue;
    std::int32_t integer = 0;
    double number = 0.0;
    QString text;

    // Setting a kind replaces the kind and its member; the other members keep their values.
    void SetByte(int value) { kind = Byte; integer = value & 0xFF; }
    void SetInt(std::int32_t value) { kind = Int; integer = value; }
    void SetDouble(double value) { kind = Double; number = value; }
    void SetIdent(const QString& value) { kind = Ident; text = value; }
    void SetStr(const QString& value) { kind = Str; text = value; }
    void SetText(const QString& value) { kind = Text; text = value; }
};

class CRStrmIn {
public:
    enum : int { MaxName = 30 };

    CRStrmIn();
    virtual ~CRStrmIn();
    CRStrmIn(const CRStrmIn&) = delete;
    CRStrmIn& operator=(const CRStrmIn&) = delete;

    // Position for error context; empty in the base.
    virtual QString GetPosText() const;
    // Reads the next item; false at the end of each object, at the end of the stream and
    // after a fatal error (the depth then falls by one per call).
    virtual bool Next() = 0;

    // Converting getters. Each gives its default (0, 0.0, empty) on an object item (recording
    // "Data requested for Object") and once any error has been recorded.
    BOOL GetBool();
    std::int32_t GetInt();
    double GetDouble();
    QString GetIdent();
    QString GetStr();

    // The value's bytes when it is a string, identifier or text that the reader holds as ASCII
    // bytes of what it reads (valid until the next item); false otherwise, and on an object item
    // or once an error was recorded, with nothing recorded: GetStr then gives the value.
    bool PeekAsciiStr(QByteArrayView& bytes) const;

    // −1 once any error was recorded, −2 when no entry matches, else the entry's id.
    int MatchProp(const RKwdEntry* table, int* index = nullptr);
    int MatchProp(const CRKwdIndex& table, int* index = nullptr);
    int MatchIdent(const RKwdEntry* table, int* index = nullptr);
    int MatchStr(const RKwdEntry* table, int* index = nullptr);

    // Reads on until the depth is no longer above the level (negative: relative to the
    // current depth); returns the number of Next calls.
    int LeaveLevels(int level);

    // A fatal error stops the stream; a later non-fatal one never clears that.
    void AddError(int code, const QString& message, bool fatal);
    int HasErrors() const { return m_errors.GetCount(); }
    QString GetErrorText(int i) const { return m_errors.GetErrorText(i); }
    CRErrorSet& GetErrors() { return m_errors; }
    const CRErrorSet& GetErrors() const { return m_errors; }

    int GetDepth() const { return m_depth; }
    bool IsObject() const { return m_object != 0; }
    bool IsStopped() const { return m_stop != 0; }
    const QString& GetName() const
    {
        if (!m_asciiName.isNull())
            TakeAsciiName();
        return m_name;
    }
    const QString& GetLabel() const { return m_label; }
    const CRStrmVal& GetValue() const
    {
        if (!m_asciiValue.isNull())
            TakeAsciiValue();
        return m_value;
    }

protected:
    bool CheckGet();
    // Back to the state of a new reader: no item, depth 0, no errors.
    void Restart();
    // No label, name or object for the item about to be read; a value still held as bytes
    // becomes its text, so that the item's setters may set the text.
    void ClearItem();
    // The item's name, and its string value of that kind, as ASCII bytes of the text being read
    // that stay where they are until the reader is given another text: made into texts only
    // when asked for.
    void SetAsciiName(QByteArrayView name) { m_asciiName = name; }
    void SetAsciiValue(std::int32_t kind, QByteArrayView bytes);
    // Before the value's text is set anew.
    void DropAsciiValue() { m_asciiValue = {}; }
    // Writes the bytes as RDecodeText gives them into the text's own room where it can be kept.
    static void AssignDecoded(QString& text, QByteArrayView bytes);

    std::int32_t m_depth = 0;
    std::int32_t m_object = 0;
    std::int32_t m_stop = 0;
    QString m_label;
    mutable QString m_name;
    mutable CRStrmVal m_value;
    CRErrorSet m_errors;

private:
    void TakeAsciiName() const;
    void TakeAsciiValue() const;

    // Null when the name (value text) is m_name (m_value.text).
    mutable QByteArrayView m_asciiName;
    mutable QByteArrayView m_asciiValue;
};

class CRStrmOut {
public:
    CRStrmOut();
    virtual ~CRStrmOut();
    CRStrmOut(const CRStrmOut&) = delete;
    CRStrmOut& operator=(const CRStrmOut&) = delete;

    virtual void WriteBool(const QString& name, bool flag) = 0;
    virtual void WriteDouble(const QString& name, double value, int decimals) = 0;
    virtual void WriteIdent(const QString& name, const QString& text) = 0;
    virtual void WriteInt(const QString& name, std::int32_t value) = 0;
    virtual void WriteStr(const QString& name, const QString& text) = 0;
    virtual void WriteText(const QString& name, const QString& text) = 0;
    virtual void WriteLabel(const QString& label) = 0;
    virtual void BeginObject(const QString& name, const QString& className = {}) = 0;
    virtual void EndObject() = 0;
    // 1 when no error was recorded ("Not all objects closed" when objects are still open).
    virtual BOOL Finish();
    virtual QString GetPosText() const;

    // A string property holding the table's name for the id (empty when not in the table).
    void WriteKwd(const QString& name, const RKwdEntry* table, std::int32_t id);

    // Copies every item the reader delivers until its Next returns false at the level it
    // started on; neither begins nor finishes this stream. Nesting is followed iteratively,
    // so no input depth can exhaust the stack. Returns false when the reader recorded errors.
    bool CopyFrom(CRStrmIn& reader);

    void AddError(int code, const QString& message);
    int HasErrors() const { return m_errors.GetCount(); }
    QString GetErrorText(int i) const { return m_errors.GetErrorText(i); }
    CRErrorSet& GetErrors() { return m_errors; }
    int GetDepth() const { return m_depth; }

protected:
    std::int32_t m_depth = 0;
    CRErrorSet m_errors;
};
