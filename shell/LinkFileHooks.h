// The readers of the link and information files that other programs and the desktop hand to
// the running program (command 33055), by kind. Each slot waits for the part of the program
// that reads its kind; while one is empty, a file of that kind is answered with the message of
// TellLinkKindUnavailable and left where it is.
#pragma once

#include "foundation/ServiceSlot.h"

#include <QString>

struct RLinkFileHooks {
    // Plan-room launch and link files, opened as the plan room's project: ".plnlnk" and
    // ".pnllnk", ".mhctl", ".vnxptr". They stay where they are.
    RSlot<void(const QString& path)> openPlanLink{"RLinkFileHooks.openPlanLink"};
    RSlot<void(const QString& path)> openMhcLaunch{"RLinkFileHooks.openMhcLaunch"};
    RSlot<void(const QString& path)> openPanteraLink{"RLinkFileHooks.openPanteraLink"};
    // A download request (".vnxftp", ".osx" and other link files): read and handled; false
    // with the reader's error text (empty: nothing to tell).
    RSlot<bool(const QString& path, QString& error)> openDnldLink{"RLinkFileHooks.openDnldLink"};
    // Shared project information (".vnxxml"): read and offered for import; false with the
    // reader's error text.
    RSlot<bool(const QString& path, QString& error)> openShareFile{"RLinkFileHooks.openShareFile"};
};

RLinkFileHooks& GetLinkFileHooks();

// The one answer to a file whose kind this program cannot open yet.
void TellLinkKindUnavailable(const QString& path, const QString& kind);

// A reader's error text as it is shown: empty shows nothing; from 1000 characters on, the
// first 1000 followed by "\n (truncated)".
QString LinkErrorText(const QString& error);

// Whether a handed-over file is a copy the program may delete once read: one in the user's
// temporary or download folders, never a file of the user's own elsewhere.
bool IsDisposableLinkFile(const QString& path);
