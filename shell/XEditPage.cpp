// The page-number edit.
#include "shell/XEditPage.h"

#include <QKeyEvent>
#include <QTimer>

// The edit switches between two texts: UpdateText writes the label from m_page and m_count, and
// focusInEvent swaps it for the bare number to type over. Pages are kept 0-based and shown
// 1-based, so m_page 0 with m_count 12 reads "Pg 1 of 12". Enter stores a number in range,
// restores the label and queues the command signal, while Escape restores the label and hands the
// focus to the parent.
CXEditPage::CXEditPage(QWidget* parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignCenter);
}

BOOL CXEditPage::Create(QWidget* parent, const RECT& rect, int id)
{
    setParent(parent);
    setObjectName(QString::number(id));
    setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
    show();
    UpdateText();
    return TRUE;
}

void CXEditPage::SetPage(int page, int count)
{
    m_page = page;
    m_count = count;
    UpdateText();
}

void CXEditPage::SetEnable(BOOL enable)
{
    m_enabled = enable;
    UpdateText();
}

void CXEditPage::UpdateText()
{
    // A drawing opened without its image has no page to number.
    if (HasPages())
        setText(QStringLiteral("Pg %1 of %2").arg(m_page + 1).arg(m_count));
    else
        setText(m_page >= 0 ? QStringLiteral("No image") : QString());
    setEnabled(m_enabled != FALSE);
}

RECT CXEditPage::GetScreenRect() const
{
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    return RECT{origin.x(), origin.y(), origin.x() + width(), origin.y() + height()};
}

void CXEditPage::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (!HasPages())
        return;
    setText(QString::number(m_page + 1));
    // Selecting waits for the focus change to finish, which would place the caret otherwise.
    QTimer::singleShot(0, this, [this] {
        selectAll();
    });
}

void CXEditPage::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        bool ok = false;
        // Text that is not a number leaves ok false, and 0 or a number above m_count is turned
        // down too; the typed text then stays and no command goes out.
        const int number = text().trimmed().toInt(&ok);
        if (ok && number >= 1 && number <= m_count) {
            m_page = number - 1;
            UpdateText();
            // m_page is set before the signal is queued, so a receiver that calls GetPage reads
            // the new page.
            QMetaObject::invokeMethod(this, [this] { emit command(kCmdGoToTypedPage); }, Qt::QueuedConnection);
        }
        return;
    }
    case Qt::Key_Escape:
        UpdateText();
        if (parentWidget())
            parentWidget()->setFocus();
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}
