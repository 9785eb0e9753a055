// The lists of the joist counts and roll rows windows: equal columns under their headings,
// texts right-aligned and centred on the height of the widest number, lines between columns.
#pragma once

#include "guikit/GuiCont.h"
#include "guikit/GuiList.h"

#include <QStringList>

// What both lists share.
class RExtDetList : public CRGuiList {
public:
    explicit RExtDetList(QStringList headings);

    void PaintHeading() override;
    // The cells right-aligned in their columns, with the lines between them.
    void DrawCells(const RECT& row, const QStringList& cells);
    int GetColumnCount() const { return int(m_headings.size()); }

    // Height of "9999999999.99" in the root's font; 0 until measured.
    std::int32_t m_nNumHeight = 0;

private:
    QStringList m_headings;
};

class CRGuiListJoistDet : public RExtDetList {
public:
    CRGuiListJoistDet() : RExtDetList({QStringLiteral("Count"), QStringLiteral("Length")}) {}
};

class CRGuiListRollDet : public RExtDetList {
public:
    CRGuiListRollDet()
        : RExtDetList({QStringLiteral("Row Start"), QStringLiteral("Row Count"), QStringLiteral("Segment"),
                       QStringLiteral("Length")})
    {
    }
};

// A row that paints its cells through its list.
class RExtDetRow : public CRGuiCont {
public:
    void Paint(const RECT& clip) override;
    void SetSize(int width, int height) override;
    // The texts of the columns, empty where nothing is shown.
    virtual QStringList Cells() const = 0;
};

class CRGuiLRowJoistDet : public RExtDetRow {
public:
    CRGuiLRowJoistDet(int count, const QString& label) : m_nCount(count), m_strLabel(label) {}
    QStringList Cells() const override;

    std::int32_t m_nCount;
    QString m_strLabel;
};

class CRGuiLRowRollDet : public RExtDetRow {
public:
    CRGuiLRowRollDet(int rowStart, int rowCount, int segment, double lengthFeet)
        : m_nRowStart(rowStart), m_nRowCount(rowCount), m_nSegment(segment), m_dLength(lengthFeet)
    {
    }
    // Row start and count only on a run's first segment.
    QStringList Cells() const override;

    std::int32_t m_nRowStart;
    std::int32_t m_nRowCount;
    std::int32_t m_nSegment;
    double m_dLength;
};
