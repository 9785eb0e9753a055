// The point-symbol drop-down list of the trace dialogs: every symbol of the library, standard
// ones first, each drawn with its picture.
#pragma once

#include <QComboBox>

class CRTrace;
class CSbvPtSymbol;

class CRXComboPtSym : public QComboBox {
public:
    explicit CRXComboPtSym(QWidget* parent = nullptr);

    // Empties the list, then every symbol of the library in display order.
    void FillFromLibrary();
    // After the last entry at or before which the symbol sorts, scanning from the end (not owned:
    // the library's).
    void InsertSymbol(const CSbvPtSymbol* symbol, bool select);
    // The entry of the trace's point-symbol ID, or without one the library's symbol of the trace's
    // point style; the selection stays when there is none.
    void SelectTraceSymbol(const CRTrace& trace);
    // None without a selection.
    const CSbvPtSymbol* GetSelSymbol() const;
    const CSbvPtSymbol* GetSymbol(int index) const;
    // The font's text height plus a quarter of it, measured once.
    int GetItemHeight() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    mutable int m_itemHeight = -1;
};
