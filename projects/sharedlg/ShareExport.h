// Sharing measurements of the open drawing: command 33205 of the main drawing window writes the
// selected (or edited) measurements and annotations to a share file and shows a small window
// from which the file is dragged into a mail or another program.
#pragma once

#include <QDialog>
#include <QLineEdit>

#include <functional>
#include <memory>

class CRWndDwg;
class QMimeData;

// A read-only edit showing a file's name; pressing on it and moving drags the file.
class CRXEditDrag : public QLineEdit {
public:
    explicit CRXEditDrag(QWidget* parent = nullptr);
    void SetPath(const QString& path);
    const QString& GetPath() const { return m_path; }
    // The file as the drag offers it: its address in the URI list.
    std::unique_ptr<QMimeData> MakeMimeData() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QString m_path;
    QPoint m_pressed;
    bool m_down = false;
};

// "Share Export": the written file to drag, and Close. It holds the share bit of the
// open-dialog mask while it exists.
class CDlgShrExp : public QDialog {
public:
    enum : int { Idd = 347, IdcFile = 1220 };

    explicit CDlgShrExp(const QString& path, QWidget* parent = nullptr);
    ~CDlgShrExp() override;
    CRXEditDrag* GetFileEdit() const { return m_edit; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    CRXEditDrag* m_edit;
};

// Command 33205 of the main drawing window: enabled and run while no tool dialog is open and a
// project drawing is shown. Keeps what the window's command hook did before.
void ConnectShareExport(std::function<CRWndDwg*()> mainWnd);
// The export from the window's drawing: the file chosen, written, and the drag window shown;
// nothing when the user cancels. The drag window, when one is made.
CDlgShrExp* ExportShare(CRWndDwg& wnd);
