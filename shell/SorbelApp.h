// The application object: the start-up sequence, the idle refresh of the command panes, the
// shut-down that frees every process-wide service in a fixed order (and can start the program
// again), the About box and the file-type registration.
#pragma once

#include "platform/app/CmdTarget.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <thread>

class CCmdLineInfoSorbel;
class CMainFrame;

class CSorbelApp : public QObject, public RCmdTarget {
    Q_OBJECT
public:
    CSorbelApp();
    ~CSorbelApp() override;

    // Reads the desktop's font configuration on a thread of its own from the first moment of the
    // process, before the application object exists; the start's font list goes on from it.
    static void StartFontConfig();

    // Runs the start-up on the arguments (without the program's name); false ends the program
    // without a window.
    bool InitInstance(const QStringList& args);
    // The idle turn: the frame's title and buttons, then each pane's panel with the count.
    void OnIdle(int count);
    // The shut-down order; the process's exit code.
    int ExitInstance();
    // Start-up, the event loop and shut-down; the exit code is 1 when the start stopped for a
    // required service that was not installed.
    int Run(const QStringList& args);
    // The start stopped for a required service that was not installed.
    bool ServicesMissing() const { return m_servicesMissing; }

    BOOL OnCmdMsg(UINT id, int code, RCmdUI* ui) override { return m_cmds.Dispatch(id, code, ui); }
    // The ".pln" registration when it is on, and on the first run the desktop entry and the
    // types of the project and link files.
    void RegisterFileTypes();

    CMainFrame* GetFrame() const { return m_frame.get(); }
    // Set by the preferences when a changed preference needs a restart.
    void SetRestart(bool restart) { m_restart = restart ? 1 : 0; }
    int GetRestart() const { return m_restart; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool ProcessShellCommand(const CCmdLineInfoSorbel& cmdLine);
    void ActOnCommandLine(const CCmdLineInfoSorbel& cmdLine);
    void ShowAbout();

    std::unique_ptr<CMainFrame> m_frame;
    RCmdTable m_cmds;
    QTimer m_idle;
    int m_idleCount = 0;
    int m_restart = 0;
    // The start found a required service not installed: the process ends with an error.
    bool m_servicesMissing = false;
    // Loads the system's font list while the start opens its databases.
    std::jthread m_fontList;
};
