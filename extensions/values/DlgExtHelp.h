// "Extension Help Window": a template's help attachment in a view of its own. A local document
// shows inside; a web address shows as a link that opens in the browser, since the view loads
// nothing remote. The one window is made, driven and forgotten through the manager's slots.
#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QTextBrowser;

class CDlgExtHelp : public QDialog {
public:
    CDlgExtHelp();
    ~CDlgExtHelp() override;

    // Shows the link, or none: an empty link hides the window when it is kept open
    // automatically and closes it otherwise.
    void SetLink(const QString& link);
    const QString& GetLink() const { return m_link; }
    QTextBrowser* View() const { return m_pView; }
    QCheckBox* KeepOpenBox() const { return m_pKeepOpen; }

    // The manager's one window: opened with the link, or the link set on an open one.
    static void ShowHelp(const QString& link);
    static void SetHelpText(const QString& link);
    static bool IsShown();
    static CDlgExtHelp* Find();

protected:
    void moveEvent(QMoveEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void ShowLink();
    void SavePlacement();

    int m_bInitialised = 0;
    QString m_link;
    QTextBrowser* m_pView;
    QCheckBox* m_pKeepOpen;
};
