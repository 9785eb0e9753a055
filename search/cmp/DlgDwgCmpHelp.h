// "Help with Alignment": shown before each alignment of a drawing comparison until the user
// turns it off.
#pragma once

#include <QDialog>

class QCheckBox;
class QPushButton;

class CDlgDwgCmpHelp : public QDialog {
    Q_OBJECT

public:
    enum : int { ResultHelp = 9 };

    explicit CDlgDwgCmpHelp(QWidget* parent = nullptr);

    // Unless "DwgCmp/HelpSkip" is set: runs the window, writes the setting when its box was
    // cleared, and opens the alignment's help topic when it ended with Help.
    static void RunUnlessSkipped(QWidget* parent);

    QCheckBox* ShowBox() const { return m_show; }
    QPushButton* HelpButton() const { return m_help; }
    QPushButton* OkButton() const { return m_ok; }

private:
    QCheckBox* m_show;
    QPushButton* m_help;
    QPushButton* m_ok;
};
