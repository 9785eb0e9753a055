// The modeless progress dialog that long operations on the user-interface thread poll.
#pragma once

#include "foundation/Progress.h"

#include <QDialog>

#include <map>

class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

// A title, text lines by control id, an optional bar from 0 to 100 and a Cancel button.
// Cancel does not stop anything by itself: the operation sees it at its next poll.
class CRProgDlg : public QDialog, public RProgress {
    Q_OBJECT

public:
    // Created and shown at once, without a parent. A progress control id of 0 means no bar;
    // a null caption leaves the title empty. With the centre flag the dialog sits over the
    // program's main window.
    CRProgDlg(int templateId, int progressId, const QString& caption = QString(), bool centre = false);
    ~CRProgDlg() override;

    void SetCaption(const QString& text);
    // Clamped to 0 ... 100; shown when there is a bar.
    void SetPercent(int percent) override;
    int GetPercent() const { return m_percent; }
    // The text line of a control of the caller's layout, made when first set.
    void SetItemText(int id, const QString& text) override;
    // Handles the events waiting, then answers whether the operation may go on: 0 once the
    // user cancelled or the program was asked to quit (the main loop still ends as asked).
    int PumpMessages() override;
    bool IsRunning() const { return m_running != 0; }
    void Hide() { hide(); }

public slots:
    // Cancel, Escape and the close box: the running flag drops and the dialog hides.
    void reject() override;

private:
    bool eventFilter(QObject* watched, QEvent* event) override;

    int m_percent = 0;
    int m_progressId;
    int m_captionSet = 0;
    int m_running = 1;
    QString m_caption;
    QProgressBar* m_bar = nullptr;
    QVBoxLayout* m_texts = nullptr;
    std::map<int, QLabel*> m_items;
    QPushButton* m_cancel = nullptr;
};
