// The full trace editor: everything that decides how a measurement looks and what it reports,
// on a copy of the trace shown live in a preview. Mode 0 edits a worksheet item's trace, mode 1
// a standard trace, mode 2 a measurement's trace.
#pragma once

#include "foundation/Layer.h"
#include "foundation/ServiceSlot.h"
#include "model/records/Trace.h"
#include "platform/wintypes.h"

#include <QDialog>

#include <functional>
#include <memory>

class CTraceStyleCtls;
class CWndTracePrvw;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class CRBtnColor;

// Edits the work breakdown values of the trace (the trace panel's values dialog); true after OK
// with the values in the trace.
using RTraceWbsEditor = std::function<bool(CRTrace& trace, QWidget* parent)>;

struct RTraceExtHooks {
    // Makes a new standard extension template in its editor: the ID of the saved template, or
    // empty when none was saved. "New" beside the extension combo works only with it.
    RSlot<QString(QWidget* parent)> newStdExt{"RTraceExtHooks.newStdExt"};
};

RTraceExtHooks& GetTraceExtHooks();

class CDlgTrace : public QDialog {
    Q_OBJECT
public:
    enum Mode : int { ModeItem = 0, ModeStd = 1, ModeTko = 2 };
    enum : int { Idd = 145 };
    enum Ctrl : int { IdcDesc = 1004, IdcPtText = 1006, IdcWidth = 1007, IdcPtSize = 1008, IdcTextSize = 1009,
                      IdcLeader = 1010, IdcClose = 1047, IdcPreview = 1048, IdcUseForAll = 1049, IdcLayer = 1052,
                      IdcDescStyle = 1053, IdcExt = 1054, IdcTextColor = 1055, IdcCurved = 1056,
                      IdcSegLengths = 1057, IdcDataType1 = 1079, IdcBidCode = 1080, IdcDataType2 = 1081,
                      IdcDataType3 = 1082, IdcDataType4 = 1083, IdcCopyStd = 1105, IdcExtNew = 1106,
                      IdcBidDesc = 1141, IdcNegArea = 1152, IdcFreeze = 1155, IdcExtLabel = 1232,
                      IdcBidLookup = 1241, IdcWbs = 1433, IdcSaveStd = 1436, IdcShowCount = 1437,
                      IdcShowLength = 1438, IdcShowPerim = 1439, IdcShowArea = 1440 };

    explicit CDlgTrace(int mode, QWidget* parent = nullptr);
    ~CDlgTrace() override;

    // A copy of the trace; none or an unset trace gives the defaults. The controls follow.
    void SetTrace(const CRTrace* trace);
    // The edited trace, as the owner reads it after OK.
    const CRTrace& GetTrace() const { return *m_trace; }
    // Replaces the window title when not empty.
    void SetTitle(const QString& title);
    // Takes the mouse position now; the dialog opens there, kept on the monitor.
    void SetPlaceAtCursor(bool place);
    void SetDescEditable(bool editable);
    void SetDataType1Editable(bool editable);
    // A description dropped on the trace panel: the check box asks whether to start measuring,
    // and OK stores the trace as a standard trace.
    void SetStartNewMeas(bool on, bool start);
    // OK refuses a description a standard trace already has.
    void SetDupCheck(bool on) { m_dupCheck = on; }
    void SetFreeze(bool freeze);
    bool GetFreeze() const;
    // "Use this trace for ALL new measurements", or "Start New Measurement" in that mode.
    bool GetUseForAll() const;
    // The "WBS Values" button works only with an editor.
    void SetWbsEditor(RTraceWbsEditor editor);
    // OK stored a standard trace.
    bool StdTracesChanged() const { return m_stdsChanged; }
    int GetMode() const { return m_mode; }
    // The control of the id, or null.
    QWidget* GetCtrl(int id) const;

public slots:
    void accept() override;

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void BuildControls();
    void ApplyMode();
    void FillCombos();
    // The trace into every control; edits count only after it.
    void LoadControls();
    void FillDataTypeCombos();
    // The edits the trace takes at OK: description, point text and the numbers.
    void ReadControls();
    void OnDrawingChanged();
    void OnExtChosen();
    void OnExtNew();
    void OnLayerChosen();
    void OnBidCodeEdited();
    // The bid-code lookup at the bid-code edit, on its text.
    void OnBidLookup();
    void OnCopyStd();
    void OnWbs();
    // The checks of OK; false keeps the dialog open.
    bool CheckOk();
    bool SaveAsStandard();

    int m_mode;
    std::unique_ptr<CRTrace> m_trace;
    CRLayerArray m_layers;
    std::unique_ptr<CTraceStyleCtls> m_style;
    RTraceWbsEditor m_wbsEditor;
    bool m_init = false;
    bool m_dupCheck = false;
    bool m_startNewMeas = false;
    bool m_placeAtCursor = false;
    bool m_placed = false;
    bool m_stdsChanged = false;
    POINT m_cursor{0, 0};

    QLineEdit* m_desc = nullptr;
    QPushButton* m_copyStd = nullptr;
    QLabel* m_extLabel = nullptr;
    QComboBox* m_ext = nullptr;
    QPushButton* m_extNew = nullptr;
    QComboBox* m_dataTypes[4] = {};
    QComboBox* m_layer = nullptr;
    QComboBox* m_descStyle = nullptr;
    QSpinBox* m_leader = nullptr;
    QLineEdit* m_bidCode = nullptr;
    QPushButton* m_bidLookup = nullptr;
    QLineEdit* m_bidDesc = nullptr;
    QCheckBox* m_show[4] = {};  // Area, Count, Length, Perimeter
    QCheckBox* m_negArea = nullptr;
    QCheckBox* m_freeze = nullptr;
    QSpinBox* m_ptSize = nullptr;
    QLineEdit* m_ptText = nullptr;
    CRBtnColor* m_textColor = nullptr;
    QSpinBox* m_textSize = nullptr;
    QSpinBox* m_width = nullptr;
    QCheckBox* m_close = nullptr;
    QCheckBox* m_curved = nullptr;
    QCheckBox* m_segLengths = nullptr;
    QCheckBox* m_saveStd = nullptr;
    QCheckBox* m_useForAll = nullptr;
    QPushButton* m_wbs = nullptr;
    CWndTracePrvw* m_preview = nullptr;
    QPushButton* m_ok = nullptr;
};

// Runs the editor on a copy of the trace; after OK the result goes into the trace and the answer
// is true.
bool EditTraceModal(int mode, bool placeAtCursor, const QString& title, CRTrace& trace, bool descEditable,
                    bool dataType1Editable, QWidget* parent = nullptr);
