// The proxy settings dialog.
#include "online/httpdlg/DlgProxy.h"

#include "foundation/MsgBox.h"
#include "online/http/HttpRequests.h"
#include "online/httpdlg/DlgHttpErr.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Edits a copy of the proxy settings and can try them out before they are saved. ReadFields takes
// the widgets into m_fields and ShowFields goes the other way; OK and Test both read first and
// then run Validate, which judges m_fields and not the widgets. OnTest fetches the test page with
// the entered proxy and compares the body with TestPageText, reporting through CRDlgHttpErr or a
// message box. InstallProxyDialog hooks the dialog into the proxy settings, and the caller's
// fields change only when the dialog is accepted.
QString CRDlgProxy::TestPageText() { return QStringLiteral("Veltrano proxy test OK"); }

CRDlgProxy::CRDlgProxy(const RProxyFields& fields, const QString& testUrl, QWidget* parent)
    : QDialog(parent), m_fields(fields), m_testUrl(testUrl)
{
    setWindowTitle(QStringLiteral("Proxy Server Settings"));
    setObjectName(QStringLiteral("DlgProxy"));
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(QStringLiteral("If you are using a proxy server that requires authentication, enter the server "
                                            "information below.  This information should be available from your network "
                                            "administrator."));
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto* form = new QFormLayout;
    m_host = new QLineEdit;
    m_host->setObjectName(QStringLiteral("host"));
    m_port = new QLineEdit;
    m_port->setObjectName(QStringLiteral("port"));
    m_port->setValidator(new QIntValidator(0, 65535, m_port));
    m_user = new QLineEdit;
    m_user->setObjectName(QStringLiteral("user"));
    m_password = new QLineEdit;
    m_password->setObjectName(QStringLiteral("password"));
    m_password->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Proxy Server :"), m_host);
    form->addRow(QStringLiteral("Port :"), m_port);
    form->addRow(QStringLiteral("User Name :"), m_user);
    form->addRow(QStringLiteral("Password :"), m_password);
    layout->addLayout(form);
    m_ask = new QCheckBox(QStringLiteral("Ask for password each time application runs"));
    m_ask->setObjectName(QStringLiteral("ask"));
    layout->addWidget(m_ask);
    auto* buttons = new QDialogButtonBox;
    QPushButton* clear = buttons->addButton(QStringLiteral("Clear"), QDialogButtonBox::ResetRole);
    clear->setObjectName(QStringLiteral("clear"));
    QPushButton* test = buttons->addButton(QStringLiteral("Test"), QDialogButtonBox::ActionRole);
    test->setObjectName(QStringLiteral("test"));
    QPushButton* ok = buttons->addButton(QDialogButtonBox::Ok);
    ok->setObjectName(QStringLiteral("ok"));
    buttons->addButton(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancel"));
    // Keeps these two from becoming the default button when they take the focus, which would move
    // Enter away from OK.
    for (QPushButton* b : {clear, test})
        b->setAutoDefault(false);
    ok->setDefault(true);
    layout->addWidget(buttons);
    connect(clear, &QPushButton::clicked, this, &CRDlgProxy::OnClear);
    connect(test, &QPushButton::clicked, this, &CRDlgProxy::OnTest);
    connect(buttons, &QDialogButtonBox::accepted, this, &CRDlgProxy::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CRDlgProxy::reject);
    ShowFields();
    // The first empty field takes the focus.
    QWidget* focus = ok;
    // Port 0 counts as empty here. With a host, port 8080 and a user but no password, the focus
    // goes to the password; with everything filled it stays on OK.
    if (m_fields.Host.isEmpty())
        focus = m_host;
    else if (m_fields.Port == 0)
        focus = m_port;
    else if (m_fields.User.isEmpty())
        focus = m_user;
    else if (m_fields.Password.isEmpty())
        focus = m_password;
    focus->setFocus();
}

// Blanks around the host are dropped, but user and password are taken exactly as typed, since
// blanks may belong to them. An empty port reads as 0.
void CRDlgProxy::ReadFields()
{
    m_fields.Host = m_host->text().trimmed();
    m_fields.Port = m_port->text().toInt();
    m_fields.User = m_user->text();
    m_fields.Password = m_password->text();
    m_fields.AskEachRun = m_ask->isChecked() ? 1 : 0;
}

void CRDlgProxy::ShowFields()
{
    m_host->setText(m_fields.Host);
    // Port 0 means none and is shown as an empty field, which ReadFields turns back into 0.
    m_port->setText(m_fields.Port > 0 ? QString::number(m_fields.Port) : QString());
    m_user->setText(m_fields.User);
    m_password->setText(m_fields.Password);
    m_ask->setChecked(m_fields.AskEachRun != 0);
}

// Decides on m_fields, so ReadFields must come first. Host and port with a full login pass; with
// part of the login missing the user is asked. No host, user or password means no proxy and also
// passes. Anything else, such as a host with port 0, is refused with a message.
bool CRDlgProxy::Validate()
{
    if (!m_fields.Host.isEmpty() && m_fields.Port > 0) {
        if (!m_fields.User.isEmpty() && !m_fields.Password.isEmpty())
            return true;
        return RMessageBox(QStringLiteral("You haven'y specified a username and/or password\n\nDo you want to use this "
                                          "configuration anyway?"),
                           MB_YESNO | MB_ICONQUESTION, QString(), this) == IDYES;
    }
    if (m_fields.Host.isEmpty() && m_fields.User.isEmpty() && m_fields.Password.isEmpty()) {
        // A port left on its own, say 8080, is dropped and its field emptied, so that an accepted
        // "no proxy" has port 0.
        m_fields.Port = 0;
        ShowFields();
        return true;
    }
    RMessageBox(QStringLiteral("You must enter all fields\nor press \"Clear\" to clear all fields."), MB_OK | MB_ICONSTOP,
                QString(), this);
    return false;
}

void CRDlgProxy::accept()
{
    ReadFields();
    if (Validate())
        QDialog::accept();
}

void CRDlgProxy::OnClear()
{
    ReadFields();
    m_fields = RProxyFields{0, 0, {}, {}, {}};
    ShowFields();
}

void CRDlgProxy::OnTest()
{
    ReadFields();
    if (!Validate())
        return;
    RUrlFetchLimits limits;
    limits.connectSecs = 20;
    limits.totalSecs = 60;
    if (!m_fields.Host.isEmpty())
        limits.proxy = {m_fields.Host, m_fields.Port, m_fields.User, m_fields.Password};
    RHttpRequest request;
    request.url = m_testUrl;
    RHttpReply reply;
    QString error;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // With no address HttpSend is not called, and the branch below supplies the error text.
    bool ok = !m_testUrl.isEmpty() && HttpSend(HttpAgentName(), request, reply, &error, limits);
    // Restored before any box or dialog opens, so that the wait cursor does not stay over it.
    QGuiApplication::restoreOverrideCursor();
    // HttpSend can succeed with an error status, so the status is checked here. 407 comes before
    // the general test for 400 and above, which would otherwise take it and hide the proxy login
    // text.
    if (m_testUrl.isEmpty())
        error = QStringLiteral("No address is set for the proxy-test page");
    else if (ok && reply.status == 407)
        ok = false, error = ProxyAuthRequiredText();
    else if (ok && reply.status >= 400)
        ok = false, error = QStringLiteral("The server answered with status %1").arg(reply.status);
    if (!ok) {
        CRDlgHttpErr::ShowError(QStringLiteral("Proxy test failed with an HTTP error"), error,
                                QStringLiteral("Proxy Test Error"), this);
        return;
    }
    const QString body = QString::fromUtf8(reply.body).trimmed();
    if (body == TestPageText())
        RMessageBox(QStringLiteral("Test completed successfully."), MB_OK | MB_ICONINFORMATION, QString(), this);
    else
        RMessageBox(QStringLiteral("Unexpected response:\n%1").arg(body), MB_OK | MB_ICONEXCLAMATION, QString(), this);
}

void InstallProxyDialog(std::function<QString()> testUrl)
{
    // testUrl is copied into the hook and called each time the dialog opens, so a changed address
    // is picked up. An empty function gives an empty address, which OnTest reports.
    GetProxyHooks().edit = [testUrl](RProxyFields& fields, QWidget* parent) {
        CRDlgProxy dlg(fields, testUrl ? testUrl() : QString(), parent);
        if (dlg.exec() != QDialog::Accepted)
            return false;
        fields = dlg.Fields();
        return true;
    };
}

