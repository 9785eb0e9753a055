// Leaving a part of the import: the exit window with its two choices and purge box, and the
// purge question for a skipped page.
#pragma once

#include "import/session/ImpWnds.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

class CVrnoDlgExit : public QDialog {
    Q_OBJECT

public:
    explicit CVrnoDlgExit(QWidget* parent = nullptr);

    // Mode 1 (the drawing list), 2 (the main window or naming) or 3 (naming reached the last
    // page); a mode 0 caller has decided between 1 and 2 already. Returns 0 stay, 1 leave the
    // import, 2 the drawing list, 3 naming, and sets purge.
    static int Run(int mode, const RVrnoImpCounts& counts, bool& purge, QWidget* parent);

    QRadioButton* ExitChoice() const { return m_exit; }
    QRadioButton* OtherChoice() const { return m_other; }
    QCheckBox* PurgeBox() const { return m_purge; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }
    QLabel* StatusLabel() const { return m_status; }

private:
    void Setup(const QString& other, const QString& status, bool cancelShown, bool purgeOffered, int files);
    void UpdateControls();

    QRadioButton* m_exit;
    QRadioButton* m_other;
    QCheckBox* m_purge;
    QLabel* m_status;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

// The purge question: RVrnoImpPurge of the button pressed; closing counts as keeping.
class CVrnoDlgDltSkip : public QDialog {
    Q_OBJECT

public:
    CVrnoDlgDltSkip(const QString& path, int page, QWidget* parent = nullptr);
    static int Ask(const QString& path, int page, QWidget* parent);
    int Answer() const { return m_answer; }

private:
    int m_answer = PurgeKeep;
};
