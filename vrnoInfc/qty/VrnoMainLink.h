// The automation library's link to the running main program: requests over the main-window
// protocol, or a start of the program with the request on its command line, and the grab reply
// handed on to the client's window.
#pragma once

#include "platform/wintypes.h"

#include <QString>
#include <QStringList>

#include <memory>

class RIpcClient;

// Commands of the main-window protocol this library sends.
enum RVrnoMainCmd : DWORD { CopyDataGrabQty = 3400, CopyDataDrillDown = 3401, CopyDataAsnCnt = 3402,
                            CopyDataProjRefresh = 3403 };

// A connection to the running main program's window; none when it is not running.
std::unique_ptr<RIpcClient> SbvMainFindWnd();
// Sends the command and waits until the main program took it; false when it was not delivered.
// Activation is the receiver's: one program cannot bring another's window forward here.
bool SbvMainSendCopyData(RIpcClient& wnd, DWORD code, const QString& text, bool activate);
// Sends the parts, joined by line feeds, to the running main program; without one it starts the
// program with the switch and the parts as arguments. A grab request keeps its connection for
// the reply, which goes to the client's window (the first part).
void SbvMainSendCmd(DWORD code, QChar switchLetter, const QString& first, const QString& second = {},
                    const QString& third = {});
// Starts "Veltrano" of the install folder with "-<switch>" and the non-empty parts as separate
// arguments, never through a shell; false without an install folder or when it did not start.
bool SbvMainStart(QChar switchLetter, const QString& first, const QString& second = {}, const QString& third = {});
// The program file SbvMainStart runs; empty without an install folder.
QString SbvMainProgramPath();

// Drops a grab request still waiting for its reply (the library is unloading).
void SbvMainDropGrab();
