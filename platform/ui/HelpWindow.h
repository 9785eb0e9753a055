// The help viewer: pages of a local HTML help folder in one window of their own, with contents,
// back and forward. Nothing outside the folder is loaded; links to web pages go to an opener
// the program gives.
#pragma once

#include <QTextBrowser>
#include <QWidget>

#include <functional>

class QToolButton;

class RHelpBrowser : public QTextBrowser {
public:
    explicit RHelpBrowser(QWidget* parent = nullptr);

    // The folder whose files may be shown; everything else is refused.
    void SetFolder(const QString& folder);
    const QString& GetFolder() const { return m_folder; }
    // http, https and mailto links are handed to it; without one they are not followed.
    void SetExternalOpener(std::function<void(const QUrl&)> opener) { m_external = std::move(opener); }
    // Whether the address is a file inside the folder (after resolving links and "..").
    bool IsInFolder(const QUrl& url) const;

    QVariant loadResource(int type, const QUrl& name) override;

protected:
    void doSetSource(const QUrl& url, QTextDocument::ResourceType type) override;

private:
    QString m_folder;
    std::function<void(const QUrl&)> m_external;
};

class RHelpWindow : public QWidget {
public:
    RHelpWindow(const QString& title, const QString& folder, const QString& contentsPage);
    ~RHelpWindow() override;

    // The page of the folder, "page.html" or "page.html#anchor"; a page the folder lacks shows
    // the contents page. The window comes to the front.
    void ShowTopic(const QString& topic);
    void ShowContents() { ShowTopic(m_contents); }

    RHelpBrowser* GetBrowser() const { return m_browser; }
    QToolButton* GetContentsButton() const { return m_home; }
    QToolButton* GetBackButton() const { return m_back; }

private:
    QString m_contents;
    RHelpBrowser* m_browser;
    QToolButton* m_home;
    QToolButton* m_back;
    QToolButton* m_forward;
};
