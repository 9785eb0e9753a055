// The commands of the import's windows.
#pragma once

#include "platform/wintypes.h"

enum RImpCmd : UINT {
    ImpCmdZoomFull = 32771,
    ImpCmdZoomIn = 32772,
    ImpCmdZoomOut = 32773,
    ImpCmdZoomRect = 32774,
    ImpCmdSelectFiles = 33265,
    ImpCmdSelectFolder = 33267,
    ImpCmdScanner = 33268,
    ImpCmdDeleteDwg = 33269,
    ImpCmdDwgProps = 33270,
    ImpCmdViewDwg = 33271,
    ImpCmdResequence = 33272,
    ImpCmdBeginNaming = 33273,
    ImpCmdRotate0 = 33283,
    ImpCmdRotate90 = 33284,
    ImpCmdRotate180 = 33285,
    ImpCmdRotate270 = 33286,
    ImpCmdRotationLink = 33287,
    ImpCmdRenameProjDwgs = 33292,
};

class QAction;
class QKeyEvent;
class QToolBar;

// The bar's action of the command, or null.
QAction* FindCmdAction(const QToolBar& bar, UINT id);
// Enter and Escape, which never end the import's modeless windows.
bool IsEndingKey(const QKeyEvent& event);
