// Dialog 388 "Corvada Notification": the service's news and version page in an HTML control
// whose links can open the news in the browser or ask to quit for an update; and the checks
// that decide when it shows.
#pragma once

#include "foundation/widgets/HtmlCtrl.h"

#include <QDialog>
#include <QUrl>

#include <memory>

class CDlgNtfy;
class QPushButton;
class RUrlFetchJob;

// The window's HTML control: pages of the service are fetched and shown here, the news page
// and other sites open in the browser, "exit:" links ask to quit and update.
class CRHtmlNtfy : public CRHtmlCtrl {
public:
    explicit CRHtmlNtfy(CDlgNtfy& owner);
    ~CRHtmlNtfy() override;

    // Fetches the page (on a worker) and shows it.
    void Navigate(const QUrl& url);
    bool AllowNavigate(const QUrl& target) override;
    const QUrl& GetPageUrl() const { return m_page; }
    bool IsLoading() const;

private:
    CDlgNtfy& m_owner;
    QUrl m_page;
    std::unique_ptr<RUrlFetchJob> m_fetch;
};

class CDlgNtfy : public QDialog {
    Q_OBJECT
public:
    enum : int { Idd = 388, IdcHtml = 1268 };

    explicit CDlgNtfy(QWidget* parent = nullptr);
    ~CDlgNtfy() override;

    // The query text for the display page.
    void BuildQuery(bool requested);
    const QString& GetQuery() const { return m_query; }
    // The user chose to quit and update.
    bool IsQuitRequested() const { return m_quit; }
    void RequestQuit();
    CRHtmlNtfy* GetHtml() const { return m_html; }

    // Runs the window modally on the display page; true when the user chose to quit.
    bool RunModal();

    // Asks the service (on a worker; the caller never waits) and shows the window when there
    // is something to show; a requested check also says when the program is up to date. An
    // automatic check asks once a day. When the user chooses to quit, the main window closes.
    static void CheckNotifications(bool requested);
    // Shows the window at once with the query of an automatic check, without asking first.
    static void ShowNotifications();
    // Stops a check still running (the program's exit).
    static void StopChecks();
    // Whether a check is waiting for the service.
    static bool IsChecking();

protected:
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void SavePlace();

    QString m_query;
    bool m_quit = false;
    bool m_initialised = false;
    CRHtmlNtfy* m_html;
    QPushButton* m_close;
};
