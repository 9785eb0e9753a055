// The help viewer.
#include "platform/ui/HelpWindow.h"

#include <QDir>
#include <QFileInfo>
#include <QStyle>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Shows the pages of one help folder and refuses files outside it. ShowTopic turns a topic into a
// file address and gives it to the browser, whose doSetSource sorts it: web links go to the
// opener, files in the folder load, and the rest are dropped. Pictures and style sheets a page
// asks for pass the same IsInFolder test in loadResource. The test compares canonical paths, so
// SetFolder must run before the first page is shown.
QString Canonical(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QString() : canonical;
}

bool IsWebLink(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto");
}

}  // namespace

RHelpBrowser::RHelpBrowser(QWidget* parent) : QTextBrowser(parent)
{
    setOpenExternalLinks(false);
    // Clicked links are followed by the browser itself and so arrive in doSetSource.
    setOpenLinks(true);
}

void RHelpBrowser::SetFolder(const QString& folder)
{
    // A folder that does not exist gives an empty path here, and IsInFolder then refuses
    // everything.
    m_folder = Canonical(folder);
    setSearchPaths({m_folder});
}

bool RHelpBrowser::IsInFolder(const QUrl& url) const
{
    if (m_folder.isEmpty() || !url.isLocalFile())
        return false;
    const QString file = Canonical(url.toLocalFile());
    return !file.isEmpty() && file.startsWith(m_folder + QLatin1Char('/')) && QFileInfo(file).isFile();
}

QVariant RHelpBrowser::loadResource(int type, const QUrl& name)
{
    // Relative names (pictures, style sheets, links) resolve against the page shown.
    const QUrl resolved = source().isValid() ? source().resolved(name) : name;
    if (!IsInFolder(resolved))
        return {};
    return QTextBrowser::loadResource(type, resolved);
}

void RHelpBrowser::doSetSource(const QUrl& url, QTextDocument::ResourceType type)
{
    const QUrl resolved = source().isValid() ? source().resolved(url) : url;
    // Tested before the folder, which would refuse a web address and lose the link.
    if (IsWebLink(resolved)) {
        if (m_external)
            m_external(resolved);
        return;
    }
    if (!IsInFolder(resolved))
        return;
    QTextBrowser::doSetSource(resolved, type);
}

RHelpWindow::RHelpWindow(const QString& title, const QString& folder, const QString& contentsPage)
    : m_contents(contentsPage), m_browser(new RHelpBrowser(this)), m_home(new QToolButton(this)),
      m_back(new QToolButton(this)), m_forward(new QToolButton(this))
{
    setWindowTitle(title);
    // Closing only hides the window, so a later ShowTopic can show it again.
    setAttribute(Qt::WA_DeleteOnClose, false);
    m_browser->SetFolder(folder);
    m_home->setText(QStringLiteral("Contents"));
    m_home->setIcon(style()->standardIcon(QStyle::SP_DirHomeIcon));
    m_back->setText(QStringLiteral("Back"));
    m_back->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    m_forward->setText(QStringLiteral("Forward"));
    m_forward->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
    for (QToolButton* button : {m_home, m_back, m_forward})
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // There is no history yet; from here on the browser's signals switch both buttons.
    m_back->setEnabled(false);
    m_forward->setEnabled(false);
    connect(m_home, &QToolButton::clicked, this, [this] { ShowContents(); });
    connect(m_back, &QToolButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QToolButton::clicked, m_browser, &QTextBrowser::forward);
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QToolButton::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QToolButton::setEnabled);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_home);
    buttons->addWidget(m_back);
    buttons->addWidget(m_forward);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(buttons);
    layout->addWidget(m_browser, 1);
    resize(760, 620);
}

RHelpWindow::~RHelpWindow() = default;

void RHelpWindow::ShowTopic(const QString& topic)
{
    const qsizetype hash = topic.indexOf(QLatin1Char('#'));
    const QString page = hash < 0 ? topic : topic.left(hash);
    // The anchor is cut off first because fromLocalFile takes # as part of the file name:
    // page.html#use becomes the file page.html with the fragment use. The fallback to the contents
    // page drops the anchor.
    QUrl url = QUrl::fromLocalFile(QDir(m_browser->GetFolder()).filePath(page));
    if (!m_browser->IsInFolder(url))
        url = QUrl::fromLocalFile(QDir(m_browser->GetFolder()).filePath(m_contents));
    else if (hash >= 0)
        url.setFragment(topic.mid(hash + 1));
    m_browser->setSource(url);
    show();
    raise();
    activateWindow();
}
