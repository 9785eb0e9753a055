// Help topics: the tables from dialog and command ids to pages of the shipped HTML help, and
// the help viewer that shows them.
#pragma once

#include <QString>

class RHelpWindow;

// The topic of a dialog or command id: with the ribbon look the ribbon table first, then the
// classic table; an id in neither gives the contents page.
QString HelpTopicFor(int id, bool ribbon);
// The help folder: the install folder, "Help", then "Corvada50Help".
QString GetHelpFolder();
// Shows the topic ("page.html" or "page.html#anchor") in the help window; a page the folder
// lacks shows the contents. Without the folder: "Help file is missing:\n    %s"; false.
bool ShowHelpFile(const QString& topic);
// The topic of the id, as the program's help service.
void ShowShellHelpTopic(int id);
// The help window while it is open; null before the first topic and after CloseHelpWindow.
RHelpWindow* GetHelpWindow();
void CloseHelpWindow();
