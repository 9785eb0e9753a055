// Helpers of the program tests that walk every command of the menus, bars or ribbon: what a user
// could see change after a command, and a closer of the windows commands open.
#pragma once

#include "platform/wintypes.h"
#include "shell/tests/ShellEnv.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class CMainFrame;
class CSorbelDwg;
class QTimer;

// What a user could see change after a command.
struct RSeen {
    QStringList windows;
    QString view;
    QString dwg;
    int page = -1;
    QString proj;
    qint64 clipboard = 0;
    QString bars;
    QString checks;
    QString title;
    size_t doxels = 0;
    size_t records = 0;
    size_t selected = 0;
    int shown = 0;
    int cursor = -1;  // the program's own cursor over every window (a mode's), or none

    bool operator==(const RSeen&) const = default;
};

// The program as the user sees it: windows, drawing and view, project, clipboard, bars and
// panes, the check marks of the commands, the title, the cursor of a mode, and the count of
// windows and messages shown so far.
RSeen SeeProgram(CMainFrame& frame, const std::vector<UINT>& commands, int shownCount);

// Every window a command opens (a dialog, a popup) is noted and closed again.
class RWindowCloser {
public:
    RWindowCloser();
    ~RWindowCloser();
    void Stop();
    void Start();
    QStringList& Opened() { return m_opened; }

private:
    std::unique_ptr<QTimer> m_timer;
    QStringList m_opened;
};

// A program test over the project "Mall": "A Ground Floor" of two pages, which the start opens,
// and "B Second Floor"; every window a command opens is closed again.
class ProgramWalkTest : public ShellTest {
protected:
    // After ShellTest::SetUp; the bar or the ribbon variant.
    void SetUpWalk(bool ribbon);
    void TearDown() override;
    CMainFrame* Frame() const;
    // After a command: modes and tools end (the zoom rectangle, a measurement begun), windows
    // close, and a drawing of the project is shown again.
    void BackToStart();
    // The drawing the program shows; none without one.
    static CSorbelDwg* OpenDwg();

    QString m_proj, m_first, m_second;
    std::unique_ptr<RWindowCloser> m_closer;
};
