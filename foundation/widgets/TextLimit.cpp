// Length limits of text fields: the column's UTF-8 bytes and the field's own character count.
#include "foundation/widgets/TextLimit.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>
#include <QToolTip>
#include <QValidator>

#include <algorithm>
#include <memory>

namespace {

// Refuses a text whose UTF-8 form is longer than the column.
class CRUtf8LimitValidator : public QValidator {
public:
    CRUtf8LimitValidator(int bytes, QObject* parent) : QValidator(parent), m_bytes(bytes) {}
    State validate(QString& input, int&) const override
    {
        return input.toUtf8().size() <= m_bytes ? Acceptable : Invalid;
    }

private:
    int m_bytes;
};

int CharLimit(int columnBytes, int maxChars)
{
    if (columnBytes > 0 && maxChars > 0)
        return std::min(columnBytes, maxChars);
    return std::max(columnBytes, maxChars);
}

bool Fits(const QString& text, int columnBytes, int limit)
{
    return text.size() <= limit && (columnBytes <= 0 || text.toUtf8().size() <= columnBytes);
}

void SayLimit(QWidget* edit, int limit)
{
    QApplication::beep();
    QToolTip::showText(edit->mapToGlobal(QPoint(0, edit->height())), TextLimitMessage(limit), edit);
}

}  // namespace

QString TextLimitMessage(int limit) { return QStringLiteral("This field holds at most %1 characters").arg(limit); }

void LimitTextField(QLineEdit* edit, int columnBytes, int maxChars)
{
    const int limit = CharLimit(columnBytes, maxChars);
    if (!edit || limit <= 0)
        return;
    edit->setMaxLength(limit);
    // A validator of the field's own refuses input for reasons of its own: only a cut at the
    // maximum length is then this limit's.
    const bool own = !edit->validator() && columnBytes > 0;
    if (own)
        edit->setValidator(new CRUtf8LimitValidator(columnBytes, edit));
    QObject::connect(edit, &QLineEdit::inputRejected, edit, [edit, limit, own] {
        if (own || edit->text().size() >= limit)
            SayLimit(edit, limit);
    });
}

void LimitTextField(QPlainTextEdit* edit, int columnBytes, int maxChars)
{
    const int limit = CharLimit(columnBytes, maxChars);
    if (!edit || limit <= 0)
        return;
    // A plain-text edit has no maximum: of a change that does not fit, as much of the new text
    // is kept as fits, as a line edit does, with the caret after it.
    auto last = std::make_shared<QString>(edit->toPlainText());
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit, columnBytes, limit, last] {
        const QString text = edit->toPlainText();
        if (Fits(text, columnBytes, limit)) {
            *last = text;
            return;
        }
        qsizetype head = 0;
        while (head < last->size() && head < text.size() && (*last)[head] == text[head])
            ++head;
        qsizetype tail = 0;
        while (tail < last->size() - head && tail < text.size() - head &&
               (*last)[last->size() - 1 - tail] == text[text.size() - 1 - tail])
            ++tail;
        QString added = text.mid(head, text.size() - head - tail);
        const QString before = text.left(head);
        const QString after = text.right(tail);
        while (!added.isEmpty() && !Fits(before + added + after, columnBytes, limit)) {
            added.chop(1);
            if (!added.isEmpty() && added.back().isHighSurrogate())
                added.chop(1);
        }
        QString kept = before + added + after;
        while (!Fits(kept, columnBytes, limit))
            kept.chop(1);
        {
            const QSignalBlocker block(edit);
            edit->setPlainText(kept);
            QTextCursor cursor = edit->textCursor();
            cursor.setPosition(int(std::min(head + added.size(), kept.size())));
            edit->setTextCursor(cursor);
        }
        *last = kept;
        SayLimit(edit, limit);
    });
}
