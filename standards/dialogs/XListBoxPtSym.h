// The point-symbol list of the point-symbol list window: every symbol of the library, standard
// ones first, each drawn with its picture.
#pragma once

#include <QListWidget>

class CSbvPtSymbol;

class CRXListBoxPtSym : public QListWidget {
public:
    explicit CRXListBoxPtSym(QWidget* parent = nullptr);

    // Empties the list, then every symbol of the library in display order.
    void FillFromLibrary();
    // After the last entry at or before which the symbol sorts, scanning from the end (not owned:
    // the library's); the row.
    int InsertSymbol(const CSbvPtSymbol* symbol, bool select);
    // Takes the symbol's entry out; its row, -1 when it has none.
    int RemoveSymbol(const CSbvPtSymbol* symbol);
    // None without a selection.
    const CSbvPtSymbol* GetSelSymbol() const;
    const CSbvPtSymbol* GetSymbol(int row) const;
    // The font's text height plus a quarter of it, measured once.
    int GetItemHeight() const;

private:
    mutable int m_itemHeight = -1;
};
