// The notification window and the update check.
#include "shell/DlgNtfy.h"

#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/UrlUtil.h"
#include "online/http/HttpRequests.h"
#include "online/http/ProxySet.h"
#include "shell/MainFrame.h"
#include "shell/NtfyCheck.h"
#include "shell/ShellIds.h"
#include "shell/UrlFetchJob.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace {

// The service answers at once or not at all: start-up never waits for it, and a slow network
// only delays the window.
RUrlFetchLimits ServiceLimits()
{
    RUrlFetchLimits limits;
    limits.connectSecs = 15;
    limits.totalSecs = 60;
    return limits;
}

// The check that is waiting for the service; one at a time.
std::unique_ptr<RUrlFetchJob>& PendingCheck()
{
    // Created empty on first use and shared by the static check functions. CheckNotifications
    // fills it and uses the same job again later; StopChecks empties it.
    static std::unique_ptr<RUrlFetchJob> job;
    return job;
}

// Same scheme, host and port as the service.
bool IsServicePage(const QUrl& url)
{
    // Without a service address nothing counts as a service page. The path is not compared.
    // port(-1) gives -1 for a port not written out, so a link that spells out 443 does not match a
    // base without a port.
    const QUrl base(NtfyServiceBase());
    return base.isValid() && !base.host().isEmpty() && url.scheme().compare(base.scheme(), Qt::CaseInsensitive) == 0 &&
           url.host().compare(base.host(), Qt::CaseInsensitive) == 0 && url.port(-1) == base.port(-1);
}

void WriteToday(const QString& name)
{
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->WriteStr(name, NtfyToday());
}

void QuitForUpdate()
{
    if (CMainFrame* frame = GetMainFrame())
        frame->PostCommand(RCmd::Exit);
}

}  // namespace

CRHtmlNtfy::CRHtmlNtfy(CDlgNtfy& owner) : m_owner(owner), m_fetch(std::make_unique<RUrlFetchJob>()) {}

// Defined here, where RUrlFetchJob is a complete type; the header just declares it, and the
// unique_ptr needs the full type to delete it.
CRHtmlNtfy::~CRHtmlNtfy() = default;

bool CRHtmlNtfy::IsLoading() const { return m_fetch->IsRunning(); }

void CRHtmlNtfy::Navigate(const QUrl& url)
{
    if (!url.isValid())
        return;
    // Set before the fetch, as AllowNavigate resolves relative links against it. It stays set when
    // the load fails.
    m_page = url;
    RUrlFetchLimits limits = ServiceLimits();
    // This may have to ask for the proxy's password, with this control as the parent. When it
    // fails, no fetch is started and the error text is shown at once.
    if (!GetProxySet().ApplyToHttp(limits.proxy, this)) {
        setHtml(QStringLiteral("<p>The notification page could not be loaded.</p>"));
        return;
    }
    m_fetch->Start(HttpAgentName(), url.toString(), limits,
                   [this](bool ok, const QByteArray& body, const QString&) {
                       // The page is the service's own HTML: no scripts run in this control.
                       if (ok)
                           setHtml(QString::fromUtf8(body));
                       else
                           setHtml(QStringLiteral("<p>The notification page could not be loaded.</p>"));
                   });
}

bool CRHtmlNtfy::AllowNavigate(const QUrl& target)
{
    // Every path below returns false: the control never follows a link by itself, and what should
    // happen is done here. The order matters, since the news page may lie on the service's own
    // site and would otherwise be loaded in this window instead of the browser.
    const QUrl url = m_page.isValid() ? m_page.resolved(target) : target;
    const QString text = target.toString();
    // Both the link as written and its resolved form are compared, so a relative link to the news
    // page is recognised too.
    if (text.compare(NtfyNewsUrl(), Qt::CaseInsensitive) == 0 || url.toString().compare(NtfyNewsUrl(), Qt::CaseInsensitive) == 0) {
        WriteToday(RPref::DlgNotify_LastNews);
        OpenUrl(NtfyNewsUrl());
        return false;
    }
    if (text.left(5).compare(QLatin1String("exit:"), Qt::CaseInsensitive) == 0) {
        if (RMessageBox(QStringLiteral("Do you want to exit Corvada and update to the latest version?"),
                        MB_YESNO | MB_ICONQUESTION, {}, &m_owner) != IDYES)
            return false;
        // The download comes from the service's own site, over the service's scheme.
        const QUrl download(QUrl(NtfyServiceBase()).scheme() + QLatin1Char(':') + text.mid(5));
        // mid(5) above dropped the five characters of "exit:" and the service's scheme took their
        // place, so with an https service the host and path after "exit:" are opened over https. A
        // download on another host or port is not opened.
        if (IsServicePage(download))
            OpenUrl(download.toString());
        m_owner.RequestQuit();
        return false;
    }
    // Service pages stay in this window and other web pages go to the browser. Links of other
    // schemes, such as "file:" or "mailto:", do nothing.
    if (IsServicePage(url))
        Navigate(url);
    else if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
        OpenUrl(url.toString());
    return false;
}

CDlgNtfy::CDlgNtfy(QWidget* parent) : QDialog(parent), m_html(new CRHtmlNtfy(*this))
{
    setObjectName(QString::number(Idd));
    setWindowTitle(QStringLiteral("Corvada Notification"));
    setSizeGripEnabled(true);
    // An empty widget holds the HTML control's place in the layout. It carries the id given to
    // CreateOverItem below, so it has to exist before that call.
    auto* placeholder = new QWidget(this);
    placeholder->setObjectName(QString::number(IdcHtml));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    m_close = buttons->button(QDialogButtonBox::Close);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(placeholder, 1);
    layout->addWidget(buttons);
    m_html->CreateOverItem(IdcHtml, this);
    resize(750, 650);
}

CDlgNtfy::~CDlgNtfy() = default;

void CDlgNtfy::BuildQuery(bool requested)
{
    CSbvPrefs* prefs = GetAppPrefs();
    // Without preferences the query is empty.
    m_query = prefs ? BuildNtfyQuery(*prefs, requested, prefs->IsClientServer()) : QString();
}

void CDlgNtfy::RequestQuit()
{
    // Set before accept, which ends the loop in RunModal; RunModal then returns this flag. Closing
    // the window in the usual way leaves it false.
    m_quit = true;
    accept();
}

bool CDlgNtfy::RunModal()
{
    m_html->setFocus();
    // BuildQuery must have run before, as its text goes into the address. The fetch is started
    // ahead of exec, and its answer is shown while the modal loop runs.
    m_html->Navigate(QUrl(NtfyDisplayUrl(m_query)));
    exec();
    return m_quit;
}

void CDlgNtfy::showEvent(QShowEvent* event)
{
    // Placed once it shows (and so is modal already); from then on moves and sizes are kept.
    if (!m_initialised) {
        if (CSbvPrefs* prefs = GetAppPrefs())
            prefs->RestoreWndPlace(RPref::DlgNotify_WndPlace, this, TRUE);
    }
    QDialog::showEvent(event);
    // Set after the place has been restored and the base class has handled the event, so the moves
    // and sizes this causes are not saved over the stored place.
    m_initialised = true;
}

void CDlgNtfy::SavePlace()
{
    // The constructor's resize, and changes while the window is hidden, are not the user's and
    // must not be stored.
    if (!m_initialised || !isVisible())
        return;
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->SaveWndPlace(RPref::DlgNotify_WndPlace, this);
}

void CDlgNtfy::moveEvent(QMoveEvent* event)
{
    QDialog::moveEvent(event);
    SavePlace();
}

void CDlgNtfy::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    SavePlace();
}

void CDlgNtfy::CheckNotifications(bool requested)
{
    CSbvPrefs* prefs = GetAppPrefs();
    // A check still running makes a new one return silently, even a requested one.
    if (!prefs || NtfyServiceBase().isEmpty() || IsChecking())
        return;
    const QString today = NtfyToday();
    QString last;
    // The date counts for automatic checks alone; a requested one goes ahead however often it is
    // made.
    if (!requested && prefs->ReadStr(RPref::DlgNotify_LastChk, last) && last == today)
        return;
    // The proxy's password may have to be asked first; without it there is no check.
    RUrlFetchLimits limits = ServiceLimits();
    if (!GetProxySet().ApplyToHttp(limits.proxy, nullptr))
        return;
    // Noted before the answer is known, so a failed request still uses up the day's automatic
    // check, as does a requested one. Giving up at the proxy above leaves the date alone, and the
    // next automatic check tries again.
    prefs->WriteStr(RPref::DlgNotify_LastChk, today);
    const QString query = BuildNtfyQuery(*prefs, requested, prefs->IsClientServer());
    std::unique_ptr<RUrlFetchJob>& job = PendingCheck();
    if (!job)
        job = std::make_unique<RUrlFetchJob>();
    job->Start(HttpAgentName(), NtfyCheckUrl(query), limits,
               [requested](bool ok, const QByteArray& body, const QString&) {
                   const RNtfyVerdict verdict = JudgeNtfyAnswer(ok, QString::fromUtf8(body), requested);
                   // Set after each answer, so a later good one clears the mark again.
                   SetNtfyServiceUnavailable(verdict == RNtfyVerdict::Unavailable);
                   // The window runs its own loop: it opens once the check's job is done with.
                   QTimer::singleShot(0, qApp, [verdict, requested] {
                       if (verdict == RNtfyVerdict::UpToDate)
                           RMessageBox(QStringLiteral("You have the latest version of Veltrano Corvada"), MB_OK, {},
                                       GetMainFrame());
                       // UpToDate has shown its message by now and ends here as well; an
                       // unavailable service opens no window.
                       if (verdict != RNtfyVerdict::Show)
                           return;
                       WriteToday(RPref::DlgNotify_LastNtfy);
                       CDlgNtfy dialog(GetMainFrame());
                       dialog.BuildQuery(requested);
                       if (dialog.RunModal())
                           QuitForUpdate();
                   });
               });
}

void CDlgNtfy::ShowNotifications()
{
    // Neither reads nor writes the date of the last check, so the day's automatic check still
    // takes place.
    if (NtfyServiceBase().isEmpty())
        return;
    CDlgNtfy dialog(GetMainFrame());
    dialog.BuildQuery(false);
    if (dialog.RunModal())
        QuitForUpdate();
}

// Destroys the job rather than just halting it; a later CheckNotifications creates a new one.
void CDlgNtfy::StopChecks() { PendingCheck().reset(); }

bool CDlgNtfy::IsChecking() { return PendingCheck() && PendingCheck()->IsRunning(); }
