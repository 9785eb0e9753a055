// The short trace editor: a description, the point, line and fill looks with a live preview,
// and saving the trace as a standard trace (or replacing the one of that description).
#pragma once

#include "model/records/Trace.h"
#include "platform/wintypes.h"

#include <QDialog>

#include <memory>

class CSbvExtStd;
class CTraceStyleCtls;
class CWndTracePrvw;
class QCheckBox;
class QLineEdit;
class QPushButton;

class CDlgTraceEasy : public QDialog {
    Q_OBJECT
public:
    enum : int { Idd = 480 };
    enum Ctrl : int { IdcPreview = 1048, IdcShowAtStart = 1155, IdcHint = 1433, IdcSaveStd = 1436,
                      IdcStartMeas = 1437, IdcExtCreate = 1438, IdcDesc = 1489 };

    explicit CDlgTraceEasy(const CRTrace& trace, QWidget* parent = nullptr);
    ~CDlgTraceEasy() override;

    // A text dropped on the trace panel: the trace becomes a new standard trace, and the dialog
    // asks whether to start measuring with it.
    void SetNewStdMode(bool on);
    void SetStartNewMeas(bool start);
    bool GetStartNewMeas() const;
    // An assembly that can become the trace's standard extension (the dialog owns it).
    void SetExtension(std::unique_ptr<CSbvExtStd> extension);
    void SetPlaceAtCursor(bool place);

    const CRTrace& GetTrace() const { return *m_trace; }
    bool GetSaveAsStd() const { return m_saveAsStd; }
    // OK added or replaced a standard trace.
    bool StdTracesChanged() const { return m_stdsChanged; }
    QWidget* GetCtrl(int id) const;

public slots:
    void accept() override;

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    // The checks and writes of OK; false keeps the dialog open.
    bool CheckOk();
    // The trace takes the assembly's standard extension when asked.
    void ApplyExtension();
    void OnHint();

    std::unique_ptr<CRTrace> m_trace;
    std::unique_ptr<CTraceStyleCtls> m_style;
    std::unique_ptr<CSbvExtStd> m_extension;
    QString m_existingExtId;
    bool m_newStd = false;
    bool m_saveAsStd = false;
    bool m_stdsChanged = false;
    bool m_placeAtCursor = false;
    bool m_placed = false;
    POINT m_cursor{0, 0};

    QLineEdit* m_desc;
    QCheckBox* m_saveStd;
    QCheckBox* m_startMeas;
    QCheckBox* m_extCreate;
    QCheckBox* m_showAtStart;
    QPushButton* m_ok = nullptr;
    CWndTracePrvw* m_preview;
};
