// "Point Symbol Edit Window": one point symbol's picture edited on the pattern window with its
// tool bar, its hot spot and its description. A clone must get a description of its own; a
// standard symbol is only shown.
#pragma once

#include <QDialog>
#include <QString>

class CPSrchBitmap;
class CPSrchPatBar;
class CSbvPtSymbol;
class CWndPSrchPat;
class QDialogButtonBox;
class QLineEdit;

class CDlgPtSymEdit : public QDialog {
    Q_OBJECT
public:
    enum Mode : int { ModeClone = 0, ModeEdit = 1, ModeAdd = 2, ModeView = 3 };
    enum : int { Idd = 500, IdcPattern = 1566, IdcDesc = 1004 };

    explicit CDlgPtSymEdit(QWidget* parent = nullptr);
    // The pattern window's zoom goes back to "PtSymDlgEditZoom".
    ~CDlgPtSymEdit() override;

    // Clone: mode 0; else 3 for a standard symbol and 1 for an own one.
    void LoadSymbol(const CSbvPtSymbol& symbol, bool clone);
    // A captured pattern as a new symbol (mode 2), with its hot spot.
    void LoadCaptured(const CPSrchBitmap& mask, int left, int top);
    // The description, the pattern as the bits and the hot spot into the symbol.
    void StoreSymbol(CSbvPtSymbol& symbol) const;

    Mode GetMode() const { return m_mode; }
    CWndPSrchPat* GetPatternWnd() const { return m_pattern; }
    CPSrchPatBar* GetToolBar() const { return m_bar; }
    QLineEdit* GetDescEdit() const { return m_desc; }
    QDialogButtonBox* GetButtons() const { return m_buttons; }

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void SetupMode();

    Mode m_mode = ModeEdit;
    QString m_startDesc;
    CWndPSrchPat* m_pattern;
    CPSrchPatBar* m_bar;
    QLineEdit* m_desc;
    QDialogButtonBox* m_buttons;
};

// Point symbols may be changed on this computer (the standards lock).
bool MayEditPtSymbols();
