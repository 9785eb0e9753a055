// The base of the import's modeless windows: Enter and Escape never end them, and closing one
// asks the session where to go (the exit decision in the window's mode).
#pragma once

#include <QDialog>
#include <QString>

class CVrnoImpMgr;

// Keeps a window's placement under the settings key (restored when it is first shown, saved on
// every move and size from then on) and its minimum size in inches (converted with the screen's
// logical pixels per inch, the window enlarged when smaller). An empty key keeps no placement.
void KeepImpPlacement(QWidget& window, const QString& key, double minWidthInches, double minHeightInches);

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
