// The program's XML text writer: builds a document in memory element by element, with or
// without indentation, and writes it to a file in one piece.
#pragma once

#include <QString>

#include <vector>

class CSbvXmlWriter {
public:
    // The declaration comes first: UTF-8, as the file is written.
    explicit CSbvXmlWriter(bool indent);

    // An element opened self-closing is closed with "/>" as soon as anything else is written;
    // the caller never ends it.
    void BeginElement(const QString& name, bool selfClosing = false);
    // On the innermost start tag; with escape the value's " & < > become character references.
    void AddAttr(const QString& name, const QString& value, bool escape = true);
    // Character data as given; nothing when no element is open or the innermost is
    // self-closing.
    void AddText(const QString& text);
    // A CDATA section; a "]]>" inside the text ends the section and goes on as character data.
    void AddCData(const QString& text);
    // The innermost element (its stored name when none is given).
    void EndElement(const QString& name = {});
    // Closes every open element and joins the output.
    void Finish();

    // After Finish.
    const QString& GetOutput() const { return m_pieces.front(); }
    // The finished output as UTF-8, each line break stored as carriage return and line feed;
    // an existing file is replaced. False when the file could not be written whole.
    bool SaveToFile(const QString& path, QString* error = nullptr) const;

private:
    struct Open {
        bool selfClosing = false;
        bool hasText = false;
        bool tagClosed = false;
        QString name;
        QString pending;
    };

    bool CloseSelfClosing();
    QString Indent(size_t level) const;
    // The innermost start tag closed with ">" and flushed (a line break after it when asked).
    void FlushStartTag(Open& open, bool lineBreak);

    bool m_indent;
    std::vector<QString> m_pieces;
    std::vector<Open> m_open;
};
