// What the issue list and the issue properties dialog ask of the program: the focus object
// that filters the open drawing, the change notice of assignments, showing an assigned target
// and sending an issue to the project's web site.
#pragma once

#include "foundation/ServiceSlot.h"

#include <QString>

class CSbvIssue;

struct RIssueHooks {
    // The shell's focus object: kind 1 shows what belongs to the issue of that ID on the open
    // drawing, kind 2 with an empty text shows everything again.
    RSlot<void(int kind, const QString& text)> setFocusObj{"RIssueHooks.setFocusObj"};
    // Assignments changed: drawings and lists read their measurements again.
    RSlot<void()> doxChanged{"RIssueHooks.doxChanged"};
    // Opens the drawing at the view and, for a measurement, shows that measurement.
    RSlot<void(const QString& dwgId, const QString& view, const QString& doxId)> showTarget{"RIssueHooks.showTarget"};
    // Sends the stored issue to the web site the project is linked to and reads it back into
    // issue; false with the reason in error.
    RSlot<bool(const QString& projId, CSbvIssue& issue, QString& error)> upload{"RIssueHooks.upload"};
};

RIssueHooks& GetIssueHooks();

// Why posting is not offered for a linked project while the program has no web-site exchange.
QString IssueUploadMissingText();
