// The main window: hosts the view, the status bar and the bars, ribbon and panes of the command
// manager; routes every command (command manager, view, document, frame, application); and
// receives the main-window protocol by which other programs and a second instance hand it
// requests.
#pragma once

#include "platform/app/CmdTarget.h"
#include "platform/ipc/IpcChannel.h"

#include <QMainWindow>

#include <map>
#include <memory>

class CSbvViewNotify;
class CSorbelApp;
class CSorbelDoc;
class CSorbelVw;
class QAction;
class QLabel;
class QMenu;

class CMainFrame : public QMainWindow, public RCmdTarget {
    Q_OBJECT
public:
    // Other programs find the running program by this name alone.
    static constexpr char kWndClass[] = "VeltranoMainWnd";
    // The frame's plain title (document template 128).
    static constexpr char kTitle[] = "Veltrano Corvada";

    // The application is the last command target of the route.
    explicit CMainFrame(RCmdTarget* app = nullptr);
    ~CMainFrame() override;

    // The command manager's bars and panes, the status bar and the protocol's receiver; false
    // fails the frame and with it the start.
    bool Create();
    // Before the window goes: saves the bar state, the command manager lets its bars go.
    void DestroyWindow();

    CSorbelDoc* GetActiveDocument() const { return m_doc.get(); }
    CSorbelVw* GetActiveView() const { return m_view; }
    CSbvViewNotify& GetNotify() const { return *m_notify; }

    // Commands: run now (menus, buttons) or from the event loop (posted requests).
    BOOL OnCmdMsg(UINT id, int code, RCmdUI* ui) override;
    void OnCommand(UINT id);
    void PostCommand(UINT id);
    // A message of work outside the frame's call chain (RMsg), handled from the event loop;
    // safe from any thread while the frame lives.
    void PostFrameMsg(UINT msg);
    // The command's state; disabled when no target knows it.
    RCmdUI UpdateCmdUI(UINT id);
    // The one action of a command id for menus and tool bars (made on the first call; a text
    // after a tab is its shortcut).
    QAction* CommandAction(UINT id, const QString& text);
    // The menu's items take their commands' state before it shows.
    void WatchMenu(QMenu& menu);
    // The idle refresh: title and the tool bars' buttons.
    void OnIdleUpdate();
    // The message pane of the status line.
    void SetMessageText(const QString& text);

    // The plain title, followed by the open project's description.
    void UpdateFrameTitle();
    void ResetTitle();

    // The bar layout of the current bar profile; false when none is saved or it does not fit.
    bool LoadBarState();
    void SaveBarState();

    // The protocol's receiver: copies the text and posts the command.
    void OnCopyData(DWORD code, const QByteArray& text, quint64 connection);
    bool IsReceiving() const;

    // The kept arguments of the protocol commands, also set by the start.
    void SetOpenPath(const QString& path) { m_openPath = path; }
    void SetGrabRequest(long requester, long replyCode, const QString& guid, quint64 connection = 0);
    void SetDrillKey(const QString& key) { m_drillKey = key; }
    const QString& GetOpenPath() const { return m_openPath; }
    long GetRequester() const { return m_requester; }
    long GetReplyCode() const { return m_replyCode; }
    const QString& GetGrabGuid() const { return m_grabGuid; }
    // The connection of the program that asked for a quantity; replies go there, never to a
    // window number the request named.
    quint64 GetRequesterConnection() const { return m_requesterConn; }
    const QString& GetDrillKey() const { return m_drillKey; }
    const QString& GetAsnText() const { return m_asnText; }
    // Sends a message to the program at the other end of a protocol connection; false when
    // that connection is gone.
    bool ReplyOnConnection(quint64 connection, DWORD code, const QByteArray& text);

    // Application activation and deactivation.
    void OnActivateApp(bool active);

signals:
    // The user closed the window and every part agreed: the program ends.
    void Closed();
    // The idle refresh ran: controls that are not the frame's actions follow their commands.
    void IdleUpdated();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    // Files dragged from the desktop: the first one opens as the document.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // MainFrameCmds.cpp.
    void AddStdsAndBarCmds();
    // Export standards (33096), import standards (33097) and the import of a chosen file (33098).
    void AddStdsXferCmds();
    void AddImportCmds();
    void AddPSrchCmds();
    void AddDwgCmpCmds();
    // The layer visibility list for the open drawing (33031).
    void EditStdLayers();
    // "Print Setup..." (57606): the printer the program prints on.
    void SetUpPrinter();
    // MainFrameBackup.cpp.
    void AddBackupCmds();
    // MainFrameDwgAdmin.cpp: renaming, sizes and purging of drawings, moving the project folder.
    void AddDwgAdminCmds();
    // MainFrameLists.cpp: the grid dialogs of drawings.
    void AddListCmds();
    // MainFrameHelp.cpp: the tip of the day, help topics, the maker's web pages, the focus and
    // refresh commands of the bars.
    void AddHelpCmds();
    // MainFramePrefs.cpp: the preferences sheet and what its changes need at once.
    void AddPrefCmds();
    void OnUserPrefs();
    BOOL RouteCmdMsg(UINT id, int code, RCmdUI* ui);
    void OnFrameMsg(UINT msg);
    bool CanClose();
    // The registry key of the bar layout: company, product and the bar profile name.
    static QString BarStateKey();

    RCmdTarget* m_app;
    std::unique_ptr<CSbvViewNotify> m_notify;
    std::unique_ptr<CSorbelDoc> m_doc;
    CSorbelVw* m_view = nullptr;  // the central widget, owned by the window
    RCmdTable m_cmds;
    std::map<UINT, QAction*> m_actions;
    RIpcServer m_receiver;
    QLabel* m_messagePane = nullptr;
    int m_firstActivation = 1;

    long m_requester = 0;
    long m_replyCode = 0;
    quint64 m_requesterConn = 0;
    QString m_asnText;
    QString m_openPath;
    QString m_grabGuid;
    QString m_drillKey;
};

// The main window of the program, when it exists.
CMainFrame* GetMainFrame();
