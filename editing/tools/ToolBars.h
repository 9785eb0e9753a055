// The editor's tool bars of the menu-and-bar front end: annotation properties (layer, line
// thickness, transparency, colour icons), the measurement bar with its quantity combo box, and
// the pattern-search bar. The command manager creates them and keeps their state.
#pragma once

#include "foundation/DoxEdCmds.h"
#include "foundation/Layer.h"
#include "guikit/ColorIcon.h"

#include <QComboBox>

#include <functional>
#include <QPointer>
#include <QToolBar>

class CSbvDoxTko;
class CSbvTkoQty;
class QLabel;
class QSlider;

// Commands of the bars, by the editor's names.
enum RToolBarCmd : int {
    CmdAnoTextColor = RDoxEdCmd::AnoTextColor,
    CmdAnoBkColor = RDoxEdCmd::AnoBkColor,
    CmdAnoLineThk = RDoxEdCmd::AnoLineThk,
    CmdAnoLayer = RDoxEdCmd::AnoLayer,
    CmdAnoTrans = RDoxEdCmd::AnoTrans,
    CmdTkoNegCheck = RDoxEdCmd::TkoNegCheck,
    CmdBarFocus = RDoxEdCmd::BarFocus,
};

// A combo box of a bar that tells the bar when its list closes, chosen or not. Its list is made
// when it first opens, not with the bar.
class CRBarCombo : public QComboBox {
public:
    explicit CRBarCombo(QToolBar& bar);
    // The list keeps at least this height when it opens.
    void SetListMinHeight(int height) { m_listMinHeight = height; }
    // The height of sizeHint() without measuring every item's text, for a box whose width the
    // bar fixes; the items carry no icons.
    int HintHeight() const;
    void showPopup() override;
    void hidePopup() override;

private:
    QToolBar& m_bar;
    int m_listMinHeight = 0;
};

// The combo box of a measurement's quantities: the value of each for the bound measurement in a
// right-aligned column, its label after it.
class CRXComboMeas : public QComboBox {
public:
    explicit CRXComboMeas(QWidget* parent = nullptr);

    // The measurement the values are of (not owned; none: no values).
    void Bind(const CSbvDoxTko* tko) { m_tko = tko; }
    const CSbvDoxTko* GetBound() const { return m_tko; }
    // A row for the selector (not owned).
    void AddQty(const QString& text, const CSbvTkoQty* qty);
    const CSbvTkoQty* GetQty(int row) const;
    // Row height and value width from the probe text "123456789.99"; 18 and -1 until measured.
    void MeasureProbe(const QFontMetrics& metrics);
    int GetRowHeight() const { return m_rowHeight; }
    int GetValueWidth() const { return m_valueWidth; }
    // The list keeps at least this height when it opens.
    void SetListMinHeight(int height) { m_listMinHeight = height; }
    void showPopup() override;
    // The bar learns of every close of the list, chosen or not.
    void hidePopup() override;

private:
    int m_listMinHeight = 0;
    bool m_rowsDrawn = false;
    int m_rowHeight = -1;
    int m_valueWidth = -1;
    const CSbvDoxTko* m_tko = nullptr;
};

// The annotation bar's layer combo: " <none>" and the layers, keeping the chosen layer.
void FillAnoLayerCombo(QComboBox* combo, const CRLayerArray& layers);

class CRToolBarAno : public QToolBar {
public:
    explicit CRToolBarAno(QWidget* parent = nullptr);
    // Caption, controls and bar look; false when it cannot be made.
    bool Create(QWidget* parent);
    // The controls in the large or small look (the command manager calls it again when the
    // look changes).
    void SetupControls(bool large);
    // The window that receives the bar's commands and gets the focus back after a choice; post,
    // when given, carries the commands there (else they are posted to it as command events).
    void SetTarget(QWidget* target, std::function<void(int command)> post = {})
    {
        m_target = target;
        m_post = std::move(post);
    }

    QComboBox* GetLayerCombo() const { return m_layer; }
    QComboBox* GetThkCombo() const { return m_thk; }
    QSlider* GetTransSlider() const { return m_trans; }
    // The pictures of the colour buttons: the text/line colour (CmdAnoTextColor) and the
    // background colour (CmdAnoBkColor).
    CRColorIcon& GetTextColorIcon() { return m_textColor; }
    CRColorIcon& GetBkColorIcon() { return m_bkColor; }
    QAction* GetColorAction(bool text) const { return text ? m_textAction : m_bkAction; }

protected:
    bool event(QEvent* event) override;

private:
    void PostToTarget(int command);
    void FocusTarget();

    CRBarCombo* m_layer = nullptr;
    CRBarCombo* m_thk = nullptr;
    QSlider* m_trans = nullptr;
    QAction* m_textAction = nullptr;
    QAction* m_bkAction = nullptr;
    QPointer<QWidget> m_target;
    std::function<void(int)> m_post;
    CRColorIcon m_bkColor;
    CRColorIcon m_textColor;
};

class CRToolBarTko : public QToolBar {
public:
    explicit CRToolBarTko(QWidget* parent = nullptr);
    bool Create(QWidget* parent);

    CRXComboMeas* GetQtyCombo() const { return m_qty; }
    QLabel* GetLabel() const { return m_label; }
    // Runs when a confirmed quantity needs the negative-area check; set by the editor side.
    void SetNegCheck(std::function<void(CRXComboMeas&)> check) { m_negCheck = std::move(check); }
    // Where the focus goes back to after a choice; the active drawing window.
    void SetFocusTarget(std::function<QWidget*()> target) { m_focusTarget = std::move(target); }

protected:
    bool event(QEvent* event) override;

private:
    CRXComboMeas* m_qty = nullptr;
    QLabel* m_label = nullptr;
    std::function<void(CRXComboMeas&)> m_negCheck;
    std::function<QWidget*()> m_focusTarget;
};

class CRToolBarPSrch : public QToolBar {
public:
    explicit CRToolBarPSrch(QWidget* parent = nullptr);
    bool Create(QWidget* parent);
};
