// The view: the client area of the main window, where the drawing window shows the document's
// drawing. It also carries the command that brings back a hidden command pane.
#pragma once

#include "platform/app/CmdTarget.h"

#include <QString>
#include <QWidget>

#include <memory>

class CSorbelDoc;
class CSorbelDwg;
class RDwgViewWnd;

class CSorbelVw : public QWidget, public RCmdTarget {
    Q_OBJECT
public:
    CSorbelVw(CSorbelDoc& doc, QWidget* parent);
    ~CSorbelVw() override;

    CSorbelDoc& GetDocument() const { return m_doc; }
    // A view update hint of the document.
    void OnUpdate(int hint);
    // With a drawing the drawing window shows it; without, the window hides.
    void ShowDwg(CSorbelDwg* dwg);
    BOOL OnCmdMsg(UINT id, int code, RCmdUI* ui) override;

    // The drawing window, null when the program has none.
    RDwgViewWnd* GetDwgWnd() const { return m_dwgWnd.get(); }
    // The drawing window's view; an empty text and no change without a window.
    QString GetViewText(bool withPage) const;
    void SetViewText(const QString& text);
    // The drawing window's leave check; true without a window.
    bool CanLeaveDwg();
    // Before the document lets its drawing go: the leave check, and the editor's agreement that
    // work not stored yet may go with it.
    bool CanCloseDwg();
    bool ShowDox(const QString& doxId);
    bool IsDwgAtTop() const;
    bool IsDwgAtBottom() const;
    void ScrollDwgPage(bool down);
    void ScrollDwgToBottom();
    void FocusDwg();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    BOOL OnDelHistoryCmd(UINT id, int code, RCmdUI* ui, RCmdTarget* target);
    // RCmd::AddCtrlPanel: the first hidden command pane is shown and remembered as shown.
    void OnAddCtrlPanel();
    // Printing the drawing (57607, 57608 without the print dialog) and its preview (57609).
    // The drawing's permissions and purchase allow printing and the worksheet may be left.
    bool MayPrint() const;
    void OnPrint(bool direct);
    void OnPrintPreview();
    // The window's view for the layout's "current view"; null in the full view.
    const RECT* ViewImgRect(RECT& rect) const;

    CSorbelDoc& m_doc;
    RCmdTable m_cmds;
    std::unique_ptr<RDwgViewWnd> m_dwgWnd;
};

// The main window's drawing window agrees to be left (true without one).
bool CanLeaveDwgView();
