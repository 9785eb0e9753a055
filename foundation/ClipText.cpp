// Clipboard texts.
#include "foundation/ClipText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <memory>

// Moves plain text, HTML and raw format bytes to and from the Qt clipboard and turns texts into
// UTF-8 bytes and back. Plain text replaces the clipboard's contents; the HTML and single-format
// writers instead copy the present formats into a new data object, add their own and hand that
// over. Readers return false and leave the output argument alone when the clipboard, the data or
// the format is absent.
const char kHtmlClipFormat[] = "HTML Format";

namespace {

QClipboard* Clipboard()
{
    // The clipboard belongs to the GUI application, so under a plain QCoreApplication, or before
    // one exists, this gives null and callers must test for it.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance())
               ? QGuiApplication::clipboard()
               : nullptr;
}

// Overwrites the eight digits behind "name:" with the offset.
void SetOffset(QByteArray& text, const char* name, qsizetype offset)
{
    // Takes the first match, so the name must stand in the header, ahead of any fragment text that
    // might contain it.
    const qsizetype at = text.indexOf(name) + qsizetype(qstrlen(name));
    text.replace(at, 8, QByteArray::number(qulonglong(offset)).rightJustified(8, '0'));
}

// A copy of what the clipboard holds, for adding formats to it.
std::unique_ptr<QMimeData> CopyClipboardData(const QClipboard& clipboard)
{
    auto data = std::make_unique<QMimeData>();
    if (const QMimeData* current = clipboard.mimeData()) {
        for (const QString& format : current->formats())
            data->setData(format, current->data(format));
    }
    return data;
}

}  // namespace

void SetClipboardText(const QString& text)
{
    if (QClipboard* clipboard = Clipboard())
        clipboard->setText(text);
}

QByteArray BuildHtmlClipText(const QString& fragment)
{
    QByteArray text =
        "Version:0.9\r\nStartHTML:00000000\r\nEndHTML:00000000\r\n"
        "StartFragment:00000000\r\nEndFragment:00000000\r\n";
    // Offsets count UTF-8 bytes, not characters. The header is 97 bytes long, so the fragment
    // starts at 111; for "<b>x</b>" it ends at 119 and the whole text at 137.
    const qsizetype startHtml = text.size();
    text += "<html><body>\r\n";
    const qsizetype startFragment = text.size();
    text += fragment.toUtf8();
    const qsizetype endFragment = text.size();
    text += "\r\n</body>\r\n</html>";
    // Eight digits replace eight zeros, so filling in one offset does not shift the others.
    SetOffset(text, "StartHTML:", startHtml);
    SetOffset(text, "EndHTML:", text.size());
    SetOffset(text, "StartFragment:", startFragment);
    SetOffset(text, "EndFragment:", endFragment);
    return text;
}

void SetClipboardHtml(const QString& fragment)
{
    QClipboard* clipboard = Clipboard();
    if (!clipboard)
        return;
    std::unique_ptr<QMimeData> data = CopyClipboardData(*clipboard);
    const QByteArray html = BuildHtmlClipText(fragment);
    data->setData(QString::fromLatin1(kHtmlClipFormat), html);
    // The text/html form starts at the first "<html>", which leaves out the offset header.
    data->setHtml(QString::fromUtf8(html.mid(html.indexOf("<html>"))));
    // The clipboard takes ownership of the object, hence release().
    clipboard->setMimeData(data.release());
}

void AddClipboardData(const QString& format, const QByteArray& bytes)
{
    QClipboard* clipboard = Clipboard();
    if (!clipboard)
        return;
    std::unique_ptr<QMimeData> data = CopyClipboardData(*clipboard);
    data->setData(format, bytes);
    clipboard->setMimeData(data.release());
}

bool GetClipboardData(const QString& format, QByteArray& bytes)
{
    QClipboard* clipboard = Clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data || !data->hasFormat(format))
        return false;
    bytes = data->data(format);
    return true;
}

bool GetClipboardText(QString& text)
{
    QClipboard* clipboard = Clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data || !data->hasText())
        return false;
    text = data->text();
    return true;
}

bool GetOleDataText(const QString& format, const QMimeData* data, QString& text)
{
    if (!data || !data->hasFormat(format))
        return false;
    text = format == QLatin1String("text/plain") ? data->text() : GlobalToString(data->data(format));
    return true;
}

QByteArray GlobalAllocText(const QString& text) { return text.toUtf8(); }

QString GlobalToString(const QByteArray& bytes)
{
    // Bytes from the first zero on are dropped, as a format's data may carry a terminator; without
    // one the whole array is decoded.
    const qsizetype zero = bytes.indexOf('\0');
    return QString::fromUtf8(zero < 0 ? bytes : bytes.left(zero));
}
