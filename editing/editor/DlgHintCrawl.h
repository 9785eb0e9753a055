// The modeless hint shown while a line crawl is stuck: click further along the line, take back
// off-track points with "Undo Point", or give up with "Cancel Crawl". The buttons send their
// commands to the drawing window; closing the hint cancels the crawl like its Cancel button.
#pragma once

#include <QDialog>

class CStatHint;
class QCheckBox;
class QPushButton;
class RDoxEdHost;

class CDlgHintCrawl : public QDialog {
public:
    enum : int { Idd = 496, IdcText = 1125, IdcShow = 1155 };

    CDlgHintCrawl(RDoxEdHost& window, QWidget* parent);
    ~CDlgHintCrawl() override;

    // The reason the crawl stopped, shown after the hint's text (empty: none).
    void SetReason(const QString& reason);
    const QString& GetText() const;
    QPushButton* GetUndoButton() const { return m_undo; }
    QPushButton* GetCancelButton() const { return m_cancel; }
    QCheckBox* GetShowBox() const { return m_show; }

    void reject() override;

private:
    void Send(int command);
    void KeepShowSetting();

    RDoxEdHost& m_window;
    CStatHint* m_text;
    QCheckBox* m_show;
    QPushButton* m_undo;
    QPushButton* m_cancel;
};
