// The folder stream of a transfer file: one "LabelCont" object per folder that holds (or
// whose sub-folders hold) one of the drawings, with a "Label" object, one "Dwg" property per
// drawing and the sub-folders nested.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class CRStrmIn;
class CRStrmOut;

// Without drawing IDs, every drawing of the project that has a file takes part.
void ExportFolders(CRStrmOut& out, const QString& projId, const QStringList* drawingIds);
// Reads one "LabelCont" object into the project database, mapping label and drawing IDs.
void ImportFolders(CRStrmIn& in, const std::function<QString(const QString&)>& mapId);
