// The base of the import's modeless windows: Enter and Escape never end them, and closing one
// asks the session where to go (the exit decision in the window's mode).
#pragma once

#include <QDialog>

class CVrnoImpMgr;

class CVrnoDlg : public QDialog {
    Q_OBJECT

public:
    CVrnoDlg(CVrnoImpMgr& mgr, int exitMode, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    CVrnoImpMgr& m_mgr;

private:
    int m_exitMode;
};
