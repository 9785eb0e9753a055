// "Point Symbol List Window": every point symbol, with a new one captured from the drawing
// ("Drag New"), cloned, edited or deleted.
#pragma once

#include <QDialog>

class CRXListBoxPtSym;
class CSbvPtSymbol;
class QPushButton;

class CDlgPtSymList : public QDialog {
    Q_OBJECT
public:
    enum : int { Idd = 499, IdcList = 1037, IdcDragNew = 1563, IdcClone = 1032, IdcEdit = 1033, IdcDelete = 1031 };
    // Posted to itself when the library holds a captured pattern.
    enum : int { CmdNewCaptured = 33337 };

    explicit CDlgPtSymList(QWidget* parent = nullptr);
    ~CDlgPtSymList() override;

    CRXListBoxPtSym* GetList() const { return m_list; }
    QPushButton* GetButton(int id) const;

    void UpdateButtons();
    void OnDragNew();
    void OnNewCaptured();
    void OnClone();
    void OnEdit();
    void OnDelete();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Adds the symbol made in the editor and selects it.
    void AddFromEditor(const class CDlgPtSymEdit& dlg);

    CRXListBoxPtSym* m_list;
    bool m_loaded = false;
};
