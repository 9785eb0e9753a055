// Arrow heads of annotation lines: their look, size and the ends that carry one, with the
// ';' value-list form they are stored in.
#pragma once

#include <QString>
#include <QStringView>

class CRArrow {
public:
    enum Style : int { Open = 0, Closed = 1, Hollow = 2, Solid = 3 };

    // Style and size are written only when either end carries a head.
    void AppendToList(QString& list) const;
    // Reads the two flags; style and size only when either is set, else they stay.
    void ReadFromList(QStringView list, qsizetype& pos);
    bool HasHead() const { return AtStart != 0 || AtEnd != 0; }

    friend bool operator==(const CRArrow&, const CRArrow&) = default;

    int ArrowStyle = Closed;
    int Size = 4;
    int AtStart = 0;
    int AtEnd = 0;
};
