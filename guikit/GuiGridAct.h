// Grid actions: the undo list of a grid, and the paste from the grid's own copy range.
#pragma once

#include "guikit/GuiGRecMgr.h"

#include <QString>

#include <vector>

class CRGuiGrid;

class CRGridAct {
public:
    CRGridAct(const QString& name, CRGuiGrid* grid) : m_strName(name), m_pGrid(grid) {}
    virtual ~CRGridAct() = default;
    CRGridAct(const CRGridAct&) = delete;
    CRGridAct& operator=(const CRGridAct&) = delete;

    virtual void Do() = 0;
    virtual void Undo() = 0;

    QString m_strName;    // shown by the owners as "UNDO %s"
    CRGuiGrid* m_pGrid;   // not owned
};

class CRGridActPaste : public CRGridAct {
public:
    // What one paste did, by reason.
    struct Counts {
        int pasted = 0;
        int readOnly = 0;
        int differentType = 0;
        int otherErrors = 0;
    };

    explicit CRGridActPaste(CRGuiGrid* grid);

    void Do() override;
    void Undo() override;

    const Counts& GetCounts() const { return m_counts; }

    std::int32_t m_nSrcCol = 0;
    std::int32_t m_nSrcCols = 0;
    RGridRange m_target;
    std::vector<int> m_fieldIds;
    std::vector<int> m_kinds;
    std::vector<char> m_readOnly;
    std::vector<QString> m_oldTexts;

private:
    enum class Cell { Paste, ReadOnly, DifferentType };
    Cell Classify(int srcCol, int tgtCol) const;
    void ReloadTargetRows();

    Counts m_counts;
};

// The report of a paste that left cells unpasted; empty when every cell was pasted.
QString FormatPasteReport(const CRGridActPaste::Counts& counts);
