// The hand-off of the open project to the estimating program registered for ".didedu" files:
// a one-line JSON file naming the project, opened with the desktop.
#pragma once

#include <QString>

class CSbvProj;

// {"tkoProjectId":"<guid>","tkoProjectName":"<description>","tkoSystemId":"Veltrano"}, both
// texts escaped for JSON (quotes, backslashes and control characters).
QString EstimatingLinkJson(const QString& guid, const QString& desc);

// Writes the file under a new name in the user's private temporary folder and opens it; the
// file stays for the receiving program. The path written, empty when nothing could be written
// (nothing is shown then, nor when the desktop cannot open it).
QString StartEstimatingLink(const CSbvProj& proj);
