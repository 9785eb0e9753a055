// The XML text writer.
#include "online/xml/SbvXmlWriter.h"

#include "foundation/TextEsc.h"

#include <QSaveFile>

// Builds XML as a list of text pieces beside a stack of open elements. A start tag waits in its
// element's pending text until content or the end arrives, so attributes can still join it; a
// self-closing element waits on the stack until the next call that is not AddAttr. Finish must run
// before the output is read or saved, because both use the first piece alone and only Finish joins
// the whole document into it.
CSbvXmlWriter::CSbvXmlWriter(bool indent) : m_indent(indent)
{
    m_pieces.push_back(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>") +
                       (indent ? QStringLiteral("\n") : QString()));
}

bool CSbvXmlWriter::CloseSelfClosing()
{
    // The result tells the caller whether an element was closed: AddText then drops its text, and
    // BeginElement knows that the parent's start tag is already out.
    if (m_open.empty() || !m_open.back().selfClosing)
        return false;
    m_pieces.push_back(m_open.back().pending + (m_indent ? QStringLiteral("/>\n") : QStringLiteral("/>")));
    m_open.pop_back();
    return true;
}

void CSbvXmlWriter::FlushStartTag(Open& open, bool lineBreak)
{
    m_pieces.push_back(open.pending + (lineBreak && m_indent ? QStringLiteral(">\n") : QStringLiteral(">")));
    open.pending.clear();
    open.tagClosed = true;
}

QString CSbvXmlWriter::Indent(size_t level) const
{
    return m_indent ? QString(qsizetype(level), QLatin1Char(' ')) : QString();
}

void CSbvXmlWriter::BeginElement(const QString& name, bool selfClosing)
{
    // After a self-closing sibling the parent needs nothing, since its tag was flushed when that
    // sibling began.
    if (!CloseSelfClosing() && !m_open.empty()) {
        Open& parent = m_open.back();
        if (!parent.tagClosed)
            FlushStartTag(parent, true);
    }
    Open open;
    open.selfClosing = selfClosing;
    open.name = name;
    // One blank per open level.
    open.pending = Indent(m_open.size()) + QLatin1Char('<') + name + QLatin1Char(' ');
    m_open.push_back(std::move(open));
}

void CSbvXmlWriter::AddAttr(const QString& name, const QString& value, bool escape)
{
    if (m_open.empty())
        return;
    // Attributes must come before any content, as pending text is not written again once the tag
    // is flushed. Both places are filled in one pass, so a "%1" inside the value stays as it is.
    m_open.back().pending +=
        QStringLiteral("%1=\"%2\" ").arg(name, escape ? HtmlEscape(value, false) : value);
}

void CSbvXmlWriter::AddText(const QString& text)
{
    if (CloseSelfClosing() || m_open.empty())
        return;
    Open& open = m_open.back();
    // Only the first text flushes the start tag, and without a line break, which would become part
    // of the text.
    if (!open.hasText) {
        if (!open.tagClosed)
            FlushStartTag(open, false);
        open.hasText = true;
    }
    m_pieces.push_back(text);
}

void CSbvXmlWriter::AddCData(const QString& text)
{
    QString body = text;
    // A section cannot hold its own end mark, so it is closed, the mark is written outside with
    // its ">" as a reference, and a new section is opened.
    body.replace(QStringLiteral("]]>"), QStringLiteral("]]>]]&#62;<![CDATA["));
    AddText(QStringLiteral("<![CDATA[") + body + QStringLiteral("]]>"));
}

void CSbvXmlWriter::EndElement(const QString& name)
{
    // A waiting self-closing child is closed first; the call then still ends the element around
    // it.
    CloseSelfClosing();
    if (m_open.empty())
        return;
    Open& open = m_open.back();
    if (!open.tagClosed)
        FlushStartTag(open, true);
    const QString tag = name.isEmpty() ? open.name : name;
    // Copied before pop_back, which destroys the entry that the reference points to.
    const bool afterText = open.hasText;
    m_open.pop_back();
    // After text the end tag follows directly, since indentation would add blanks to the text.
    // Otherwise it is indented by the stack size after the pop, which is the level its start tag
    // had.
    if (!m_indent)
        m_pieces.push_back(QStringLiteral("</%1>").arg(tag));
    else if (afterText)
        m_pieces.push_back(QStringLiteral("</%1>\n").arg(tag));
    else
        m_pieces.push_back(Indent(m_open.size()) + QStringLiteral("</%1>\n").arg(tag));
}

void CSbvXmlWriter::Finish()
{
    CloseSelfClosing();
    while (!m_open.empty())
        EndElement();
    // With a single piece there is nothing to join, so a second Finish changes nothing.
    if (m_pieces.size() > 1) {
        QString all;
        for (const QString& piece : m_pieces)
            all += piece;
        m_pieces.assign(1, all);
    }
}

bool CSbvXmlWriter::SaveToFile(const QString& path, QString* error) const
{
    QString text = m_pieces.front();
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only in commit, so a failure
    // leaves an existing file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}
