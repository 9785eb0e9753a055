// The trace style of a measurement or worksheet item, with its compact one-line text form.
#pragma once

#include "platform/wintypes.h"

#include <QMap>
#include <QString>

class CRTrace {
public:
    CRTrace() = default;

    // One line of comma-separated items; empty for an unset trace.
    void ToStr(QString& text) const;
    // An empty text makes the trace unset and changes nothing else. Never fails: missing
    // items take their defaults.
    void FromStr(const QString& text);
    // Label options back to their plain form (leader, curves, show flags, text colour).
    void ResetLabelOpts(bool clearSegDims);

    bool IsUnset() const { return Unset != 0; }
    // The first data-type slot: what the measurement mainly reports.
    int GetKind() const { return DataTypes[0]; }
    const QString& GetExtID() const { return ExtID; }
    void SetExtID(const QString& id) { ExtID = id; }
    const QString& GetPtSymID() const { return PtSymID; }

    int DataTypes[4] = {0, 0, 0, 0};
    int LabelDisplay = 0;
    int FillStyle = 0;
    int FillOpacity = 1;
    int LeaderSize = 0;
    int LineStyle = 0;
    int LineOpacity = 2;
    int LineWidth = 1;
    int NegAreaWarn = 0;
    int PtStyle = 0;
    int PtOpacity = 3;
    int PtSize = 100;
    int TextSize = 100;
    int SegDims = 0;
    int Unset = 1;
    int LineClosed = 0;
    int Curved = 0;
    int ShowQtys[4] = {1, 1, 1, 1};
    int SegLengths = 0;
    COLORREF FillColor = 0;
    COLORREF LineColor = 0;
    COLORREF PtColor = 0;
    COLORREF TextColor = 0;
    QString BidCode;
    QString Desc;
    QString VarNames[4];
    QString ExtID;
    QString Folder;
    QString LayerID;
    QString PtSymID;
    QString PtText;
    QMap<QString, QString> BrkdnValues;
};
