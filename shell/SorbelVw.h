// The view: the client area of the main window, where the drawing window shows the document's
// drawing. It also carries the command that brings back a hidden command pane.
#pragma once

#include "platform/app/CmdTarget.h"

#include <QWidget>

class CSorbelDoc;

class CSorbelVw : public QWidget, public RCmdTarget {
    Q_OBJECT
public:
    CSorbelVw(CSorbelDoc& doc, QWidget* parent);
    ~CSorbelVw() override;

    CSorbelDoc& GetDocument() const { return m_doc; }
    // A view update hint of the document.
    void OnUpdate(int hint);
    BOOL OnCmdMsg(UINT id, int code, RCmdUI* ui) override { return m_cmds.Dispatch(id, code, ui); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Command 33123: the first hidden command pane is shown and remembered as shown.
    void OnAddCtrlPanel();

    CSorbelDoc& m_doc;
    RCmdTable m_cmds;
};
