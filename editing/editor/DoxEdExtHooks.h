// The extension windows the document editor opens for a measurement's extension instance: the
// instance value dialog, the joist member counts and roll row lengths, the riser window, the
// joist offset and the values of several measurements edited together. The extension dialogs
// fill them; an empty slot opens nothing.
#pragma once

#include "foundation/ServiceSlot.h"
#include "model/extensions/ExtValNouns.h"
#include "model/extensions/SbvExtInst.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class CSbvDox;
class CSbvExtInst;
class CSbvExtInstRiser;
class RDoxEdHost;
class RExtRiserDlg;
class QMenu;
class QWidget;

struct RDoxEdExtHooks {
    // The copy's values edited; true when the dialog ended with OK.
    RSlot<bool(CSbvExtInst& copy, QWidget* owner)> editValues{"RDoxEdExtHooks.editValues"};
    RSlot<void(CSbvExtInst& inst, QWidget* owner)> showDetails{"RDoxEdExtHooks.showDetails"};
    // The modeless riser window over the copy; it runs closed (later, on the window's loop) when
    // the user ends it with OK or Cancel.
    RSlot<std::unique_ptr<RExtRiserDlg>(CSbvExtInstRiser& copy, int point, QWidget* owner, std::function<void()> closed)>
        openRiserDlg{"RDoxEdExtHooks.openRiserDlg"};
    RSlot<bool(double& value, QWidget* owner)> askJoistOffset{"RDoxEdExtHooks.askJoistOffset"};
    // The extension values of the selected measurements that use the first one's template, in
    // the map; true, with that template's ID, when the user accepted.
    RSlot<bool(const std::vector<const CSbvDox*>& selection, CSbvExtVarDataMap& map, QString& stdId, QWidget* owner)>
        editMulti{"RDoxEdExtHooks.editMulti"};
};

RDoxEdExtHooks& GetDoxEdExtHooks();

// What an instance's commands open, over the editor's window: the slots above.
class RDoxEdExtHost : public RExtInstHost {
public:
    // point: the point a menu command was chosen at (over all groups), or -1.
    explicit RDoxEdExtHost(RDoxEdHost& window, int point = -1);

    bool EditValues(CSbvExtInst& copy) override;
    void ShowDetails(CSbvExtInst& inst) override;
    std::unique_ptr<RExtMoveTool> StartMoveTool(CSbvExtInstMvRt& inst) override;
    std::unique_ptr<RExtRiserDlg> OpenRiserDlg(CSbvExtInstRiser& copy) override;
    void ShowMessage(const QString& text) override;
    bool AskJoistOffset(double& value) override;

private:
    RDoxEdHost& m_window;
    int m_point;
};

// An instance's menu rows into the menu: submenus for rows with children, each command's id in
// its action's data.
void AddExtMenuRows(QMenu& menu, const RExtMenu& items);
