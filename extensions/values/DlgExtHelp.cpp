// The help window of extension templates and the manager's one instance of it.
#include "extensions/values/DlgExtHelp.h"

#include "foundation/DesktopOpen.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/UrlUtil.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Shows a help link in one window that is made on demand. ShowHelp creates the window when there
// is none, while SetHelpText and IsShown work only on an existing one. Both setters end in
// SetLink, which shows the link through ShowLink or, for an empty one, hides or closes the window.
// Moves and resizes save the placement once the constructor has finished.
QPointer<CDlgExtHelp>& TheHelp()
{
    // The guarded pointer turns null when the window is deleted, so the next ShowHelp makes a new
    // one.
    static QPointer<CDlgExtHelp> help;
    return help;
}

bool IsWebLink(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto");
}

// A local page the view can show (HTML or text), never a program or script.
QString LocalDocument(const QString& link)
{
    // Takes a file URL or a plain path. An empty result means the view cannot show it: a relative
    // path, a folder, a missing file or another suffix.
    const QUrl url(link);
    const QString path = url.isLocalFile() ? url.toLocalFile() : link;
    const QFileInfo info(path);
    const QString ext = info.suffix().toLower();
    const bool page = ext == QLatin1String("html") || ext == QLatin1String("htm") || ext == QLatin1String("txt");
    if (!page || !info.isAbsolute() || !info.isFile() || ClassifyLocalFile(path) == RLocalFileKind::Program)
        return QString();
    return info.canonicalFilePath();
}

// The view shows local documents only: whatever a page names elsewhere is not fetched.
class RLocalBrowser : public QTextBrowser {
public:
    explicit RLocalBrowser(QWidget* parent) : QTextBrowser(parent)
    {
        // Stops the browser from following links itself, so that a click goes through the handler
        // below.
        setOpenLinks(false);
        connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
            if (IsWebLink(url)) {
                OpenUrl(url.toString());
                return;
            }
            // A relative link counts from the page on show: "b.html" on a page in C:/help becomes
            // C:/help/b.html.
            const QUrl resolved = source().resolved(url);
            const QString path = LocalDocument(resolved.isLocalFile() ? resolved.toLocalFile() : resolved.toString());
            if (!path.isEmpty())
                setSource(QUrl::fromLocalFile(path));
        });
    }
    QVariant loadResource(int type, const QUrl& name) override
    {
        // The view asks here for the page and for what it embeds, such as images. An invalid
        // result leaves a remote item out.
        const QUrl resolved = source().resolved(name);
        if (!resolved.isLocalFile())
            return {};
        return QTextBrowser::loadResource(type, resolved);
    }
};

}  // namespace

CDlgExtHelp::CDlgExtHelp()
{
    // close() therefore destroys the window, while hide() keeps it for the next link.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Extension Help Window"));
    auto* layout = new QVBoxLayout(this);
    m_pView = new RLocalBrowser(this);
    m_pView->setObjectName(QStringLiteral("1268"));
    layout->addWidget(m_pView, 1);
    auto* bottom = new QHBoxLayout;
    auto* help = new QLabel(QStringLiteral("Press F1 for Help"), this);
    help->setObjectName(QStringLiteral("1462"));
    m_pKeepOpen = new QCheckBox(QStringLiteral("Display window automatically if help is available"), this);
    m_pKeepOpen->setObjectName(QStringLiteral("1436"));
    bottom->addWidget(help);
    bottom->addStretch(1);
    bottom->addWidget(m_pKeepOpen);
    layout->addLayout(bottom);
    int keep = 0;
    CSbvPrefs* prefs = GetAppPrefs();
    if (prefs)
        prefs->ReadBool(RPref::DlgExtHelpKeepOpen, keep);
    m_pKeepOpen->setChecked(keep != 0);
    // Connected after the box got its stored state, so that restoring does not write the
    // preference back.
    connect(m_pKeepOpen, &QCheckBox::toggled, this, [](bool on) {
        if (CSbvPrefs* p = GetAppPrefs())
            p->WriteInt(RPref::DlgExtHelpKeepOpen, on ? 1 : 0);
    });
    resize(520, 420);
    if (prefs)
        prefs->RestoreWndPlace(RPref::DlgExtHelpWndPos, this, TRUE);
    // Set last, since SavePlacement ignores moves and resizes until then and the stored placement
    // is not overwritten during construction.
    m_bInitialised = 1;
}

CDlgExtHelp::~CDlgExtHelp() = default;

void CDlgExtHelp::SetLink(const QString& link)
{
    m_link = link;
    if (!m_bInitialised)
        return;
    if (!m_link.isEmpty()) {
        ShowLink();
        show();
        return;
    }
    // Closing leads to deletion, so a pointer from Find must not be kept across an empty link.
    if (m_pKeepOpen->isChecked())
        hide();
    else
        close();
}

void CDlgExtHelp::ShowLink()
{
    // fromUserInput adds a scheme to a bare host name, so the local test is made first and wins.
    // The web branch escapes the address for HTML, so that quotes or angle brackets in it do not
    // break the markup.
    const QUrl url = QUrl::fromUserInput(m_link.trimmed());
    const QString local = LocalDocument(m_link.trimmed());
    if (!local.isEmpty()) {
        m_pView->setSource(QUrl::fromLocalFile(local));
    } else if (IsWebLink(url) && url.isValid()) {
        // A web page is not fetched here: the address opens in the browser.
        m_pView->setHtml(QStringLiteral("<p>This help is on the web:</p><p><a href=\"%1\">%2</a></p>")
                             .arg(url.toString(QUrl::FullyEncoded).toHtmlEscaped(), url.toString().toHtmlEscaped()));
    } else {
        // Plain text, so that markup in the link is shown as typed and not interpreted.
        m_pView->setPlainText(m_link);
    }
}

void CDlgExtHelp::SavePlacement()
{
    if (m_bInitialised)
        if (CSbvPrefs* prefs = GetAppPrefs())
            prefs->SaveWndPlace(RPref::DlgExtHelpWndPos, this);
}

void CDlgExtHelp::moveEvent(QMoveEvent* e)
{
    QDialog::moveEvent(e);
    SavePlacement();
}

void CDlgExtHelp::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    SavePlacement();
}

CDlgExtHelp* CDlgExtHelp::Find() { return TheHelp().data(); }

void CDlgExtHelp::ShowHelp(const QString& link)
{
    if (!TheHelp())
        TheHelp() = new CDlgExtHelp;
    TheHelp()->SetLink(link);
    // Still valid after an empty link closed the window, because Qt defers the deletion to the
    // event loop.
    TheHelp()->raise();
}

void CDlgExtHelp::SetHelpText(const QString& link)
{
    if (CDlgExtHelp* help = TheHelp().data())
        help->SetLink(link);
}

bool CDlgExtHelp::IsShown()
{
    const CDlgExtHelp* help = TheHelp().data();
    // A window kept but hidden counts as not shown.
    return help && help->isVisible();
}
