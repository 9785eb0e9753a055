// The owner-drawn list of doxels: a sample cell (the annotation's colour or the measurement's
// trace sample) and the doxel's tip text on each row.
#pragma once

#include <QListWidget>

class CSbvDox;

class CListBoxDox : public QListWidget {
public:
    explicit CListBoxDox(QWidget* parent = nullptr);

    // A row for the doxel (not owned).
    void AddDox(CSbvDox* dox);
    CSbvDox* GetDox(int row) const;
    // 1.5 times the text height, at least 18 pixels; measured once.
    int GetRowHeight() const;
    // What a row shows as text: the tip text, "[no description]" when it has none.
    static QString RowText(const CSbvDox& dox);

private:
    mutable int m_rowHeight = -1;
};
