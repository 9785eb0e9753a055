// Dialog 194 "Tip of the Day": the tips of the script one after the other, continuing where
// the previous opening stopped, with the tip's help topic behind "Show Me".
#pragma once

#include "shell/HelpTips.h"

#include <QDialog>

#include <vector>

class CWndHelpTip;
class QCheckBox;
class QComboBox;
class QPushButton;

class CDlgHelpTip : public QDialog {
    Q_OBJECT
public:
    enum : int { Idd = 194, IdcTitles = 1127, IdcAtStartup = 1126, IdcShowMe = 1106, IdcNextTip = 1105 };

    CDlgHelpTip(std::vector<CSbvHelpTip> tips, QWidget* parent = nullptr);
    // Keeps where the tips stand for the next opening ("HelpTip/LastIdx").
    ~CDlgHelpTip() override;

    // The tip at the next index (0 for an index outside the tips); the index moves on and
    // wraps after the last tip.
    void OnNextTip();
    void ShowTip(int index);
    int GetShownTip() const { return m_shown; }
    int GetNextIndex() const { return m_next; }

    QComboBox* GetTitles() const { return m_titles; }
    CWndHelpTip* GetTipWnd() const { return m_tipWnd; }
    QCheckBox* GetAtStartupBox() const { return m_atStartup; }
    QPushButton* GetShowMeButton() const { return m_showMe; }
    QPushButton* GetNextButton() const { return m_nextBtn; }

private:
    std::vector<CSbvHelpTip> m_tips;
    int m_next = 0;
    int m_shown = -1;
    QComboBox* m_titles;
    CWndHelpTip* m_tipWnd;
    QCheckBox* m_atStartup;
    QPushButton* m_showMe;
    QPushButton* m_nextBtn;
};

// Command 33038: the tips script in the tip dialog, or "Script \"%s\" not found".
void ShowTipOfTheDay(QWidget* parent);
