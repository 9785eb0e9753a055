// The "Angles and Pitches" dialog: the directions of the segments that meet at one point of a
// measurement, as degrees and as a pitch per 12 of run, the angle they include, drawn as rings
// round the point with labels that a right click copies.
#pragma once

#include "platform/wintypes.h"

#include <QDialog>
#include <QString>

#include <array>
#include <optional>

class CSbvDoxTko;
class CSorbelDwg;

class CDlgAngle : public QDialog {
    Q_OBJECT
public:
    // The angle constant of every computation and conversion of the dialog.
    static constexpr double kPi = 3.14159;

    // One ring: 0 the first segment, 1 the second, 2 the included angle.
    struct REntry {
        int quadrant = 0;
        double arcStart = 0.0;  // radians, counterclockwise as shown
        double arcEnd = 0.0;
        // The arc's counterclockwise extent from its start: the angle shown.
        double span = 0.0;
        double direction = 0.0;
        RECT textRect{};  // client pixels, set when the labels are placed
        QString display;
        QString degrees;
        QString pitch;  // empty at 81 degrees or more
    };

    // Directions in radians, counterclockwise from the positive X axis as shown, in (-pi, pi];
    // the second only when the point has a neighbour on each side.
    CDlgAngle(double angle1, std::optional<double> angle2, COLORREF lineColour, int penWidth,
              QWidget* parent = nullptr);
    ~CDlgAngle() override;

    // Works out the segments at the point (a number over all groups of the measurement) and
    // runs the dialog; a point alone in its group gets a message instead (returns 0).
    static int Show(const CSorbelDwg& dwg, const CSbvDoxTko& tko, int number, QWidget* parent);

    bool HasTwoSegments() const { return m_twoSegments; }
    const REntry& GetEntry(int index) const { return m_entries[size_t(index)]; }
    COLORREF GetLineColour() const { return m_lineColour; }
    int GetPenWidth() const { return m_penWidth; }
    // The entry whose label holds the client point, searched 2, 1, 0; -1 for none.
    int LabelAt(QPoint point) const;
    // Places the labels for the client size as painting does.
    void PlaceLabels();

    // The arc of a segment of the direction: quadrant, start and end, and the angle shown.
    static double SetAngle(REntry& entry, double direction);
    // The shown angle's texts.
    static void FormatTexts(REntry& entry, double angle);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void ComputeAngles();
    void Layout();
    // The outer radius of the entry's ring.
    int RingRadius(int index) const;
    int EntryCount() const { return m_twoSegments ? 3 : 1; }
    void CopyLabel(int index, QPoint at);

    int m_radius = 0;
    int m_penWidth = 2;
    bool m_twoSegments = false;
    double m_angle1 = 0.0;
    double m_angle2 = 0.0;
    int m_cx = 0;
    int m_cy = 0;
    POINT m_end1{};
    POINT m_end2{};
    COLORREF m_lineColour = 0;
    std::array<REntry, 3> m_entries;
};
