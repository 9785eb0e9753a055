// "Standard Trace Maintenance" and "Standard Trace Selection": the standard traces in their
// folders, a folder tree beside the traces of the chosen folder. Modal.
#pragma once

#include "foundation/ServiceSlot.h"
#include "platform/wintypes.h"

#include <QDialog>

#include <memory>

class CListBoxTrace;
class CRTrace;
class CRTraceTreeMgr;
class QCheckBox;
class QPushButton;
class QSplitter;
class QTreeWidget;
class RTraceLabelDelegate;

class CDlgTraceStdTree : public QDialog {
    Q_OBJECT
public:
    enum : int { Idd = 277, IdcTree = 1246, IdcList = 1037, IdcShowAtStart = 1155, IdcGridEdit = 1433 };
    // The menu commands of the tree and of the list.
    enum : int { CmdAddFolder = 100, CmdEditFolder = 101, CmdDeleteFolder = 102, CmdDeleteFolderTraces = 103,
                 CmdAddTrace = 100, CmdEditTrace = 101, CmdDeleteTrace = 102 };

    // What the dialog needs of other parts of the program, installed at start-up.
    struct Services {
        // The standard trace grid over the dialog; every cell it accepts is stored at once.
        RSlot<void(QWidget* parent)> gridEdit{"RTraceTreeServices.gridEdit"};
    };
    static Services& GetServices();

    // Mode 0 picks a trace, mode 1 keeps the standard traces.
    explicit CDlgTraceStdTree(int mode, QWidget* parent = nullptr);
    ~CDlgTraceStdTree() override;

    // Before the dialog shows: the trace to select (exact description), the first data type
    // the listed traces must have (-1 for all), and whether it opens at the mouse.
    void SetPreselect(const QString& desc) { m_preselect = desc; }
    void SetDataType(int dataType) { m_dataType = dataType; }
    void SetPlaceAtCursor(bool place);
    // The trace chosen at OK (selection); null before. The dialog owns it.
    const CRTrace* GetChosen() const { return m_chosen; }

    CRTraceTreeMgr& GetMgr() const { return *m_mgr; }
    QTreeWidget* GetTree() const { return m_tree; }
    CListBoxTrace* GetList() const { return m_list; }
    QPushButton* GetGridEdit() const { return m_gridEdit; }
    QSplitter* GetSplitter() const { return m_splitter; }

    // The traces read and the tree built, the preselected trace shown (exec does it first).
    void Load();
    int exec() override;

public slots:
    void accept() override;
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void moveEvent(QMoveEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void OnTreeMenu(const QPoint& at);
    void OnListMenu(const QPoint& at);
    void OnListDoubleClick();
    void OnGridEdit();
    void Choose(const CRTrace* trace);
    void SavePlacement();
    // The list's mouse: a press arms the drag of its trace, leaving the row starts it.
    bool OnListMouse(QEvent* event);

    int m_mode;
    int m_dataType = -1;
    QString m_preselect;
    bool m_placeAtCursor = false;
    bool m_shown = false;
    POINT m_cursor{0, 0};
    const CRTrace* m_chosen = nullptr;
    QRect m_pressedRect;
    QSplitter* m_splitter;
    QTreeWidget* m_tree;
    CListBoxTrace* m_list;
    QCheckBox* m_showAtStart;
    QPushButton* m_gridEdit;
    QPushButton* m_ok = nullptr;
    RTraceLabelDelegate* m_labels;
    std::unique_ptr<CRTraceTreeMgr> m_mgr;
};
