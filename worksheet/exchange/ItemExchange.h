// The worksheet window's exchange commands: saving a branch or the project as an item template,
// importing a template, pasting items from the clipboard, and the estimating system's template
// import and export.
#pragma once

#include <QString>

class CDlgItemTree;
class QWidget;

// Runs command 33025, 33026, 33052, 33244 or 33245 on the item nodeId (the project ID for the
// project row) of the window's project; true when items were added and the window rebuilds.
bool RunItemExchange(CDlgItemTree& wnd, int command, const QString& nodeId);
// The worksheet window's exchange hook.
void InstallItemExchange();

// The template file dialog ("Save template as..." or "Import template..."), starting in the
// stored template folder; empty when cancelled.
QString AskItemTemplatePath(QWidget* parent, bool save);
