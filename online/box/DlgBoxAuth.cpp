// The Box sign-in window.
#include "online/box/DlgBoxAuth.h"

#include "foundation/UrlUtil.h"
#include "online/box/BoxLink.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

// Builds a dialog whose button hands the kept address to OpenUrl and whose Close button ends the
// wait. Install registers a callback that creates the dialog, gives it the address and blocks in
// exec, so the sign-in code goes on only after the window is closed.
CBoxDlgAuth::CBoxDlgAuth(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("BoxDlgAuth"));
    setWindowTitle(QStringLiteral("Log In then Close Window"));
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(QStringLiteral("Sign in to Box in your web browser, then close this window."));
    text->setWordWrap(true);
    layout->addWidget(text);
    auto* open = new QPushButton(QStringLiteral("Open Sign-in Page"));
    open->setObjectName(QStringLiteral("open"));
    open->setAutoDefault(false);
    layout->addWidget(open, 0, Qt::AlignLeft);
    layout->addStretch();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    layout->addWidget(buttons);
    connect(open, &QPushButton::clicked, this, [this] {
        if (!m_url.isEmpty())
            OpenUrl(m_url);
    });
    // Close has the reject role, so it emits rejected; tied to accept, it ends exec as accepted.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::accept);
    // 8.5 by 6 inches of the screen.
    const qreal dpi = screen() ? screen()->logicalDotsPerInch() : 96.0;
    setMinimumSize(int(8.5 * dpi), int(6 * dpi));
}

void CBoxDlgAuth::SetUrl(const QString& url) { m_url = url; }

void CBoxDlgAuth::Install(QWidget* (*parent)())
{
    // The parent function is called at each sign-in, so the window it names then is used.
    SetBoxSignInWindow([parent](const QString& url) {
        CBoxDlgAuth dialog(parent ? parent() : nullptr);
        dialog.SetUrl(url);
        dialog.exec();
    });
}
