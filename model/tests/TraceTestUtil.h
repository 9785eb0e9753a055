// Field-by-field comparison of traces for the tests: every member, where IsSame leaves some out.
#pragma once

#include "model/records/Trace.h"

#include <QString>
#include <QStringList>

#include <string>

// The names of the members in which the traces differ.
inline QStringList TraceDiffs(const CRTrace& a, const CRTrace& b)
{
    QStringList diffs;
    // Records a name for each failed comparison. A member added to CRTrace needs its own line
    // below, or differences in it go unnoticed.
    auto check = [&](bool same, const char* name) {
        if (!same)
            diffs << QLatin1String(name);
    };
    // The three arrays have one entry per data-type slot. The slot number is not reported, so a
    // name can be recorded up to four times.
    for (int i = 0; i < 4; ++i) {
        check(a.DataTypes[i] == b.DataTypes[i], "DataTypes");
        check(a.VarNames[i] == b.VarNames[i], "VarNames");
        check(a.ShowQtys[i] == b.ShowQtys[i], "ShowQtys");
    }
    check(a.LabelDisplay == b.LabelDisplay, "LabelDisplay");
    check(a.FillStyle == b.FillStyle, "FillStyle");
    check(a.FillOpacity == b.FillOpacity, "FillOpacity");
    check(a.LeaderSize == b.LeaderSize, "LeaderSize");
    check(a.LineStyle == b.LineStyle, "LineStyle");
    check(a.LineOpacity == b.LineOpacity, "LineOpacity");
    check(a.LineWidth == b.LineWidth, "LineWidth");
    check(a.NegAreaWarn == b.NegAreaWarn, "NegAreaWarn");
    check(a.PtStyle == b.PtStyle, "PtStyle");
    check(a.PtOpacity == b.PtOpacity, "PtOpacity");
    check(a.PtSize == b.PtSize, "PtSize");
    check(a.TextSize == b.TextSize, "TextSize");
    check(a.SegDims == b.SegDims, "SegDims");
    check(a.Unset == b.Unset, "Unset");
    check(a.LineClosed == b.LineClosed, "LineClosed");
    check(a.Curved == b.Curved, "Curved");
    check(a.SegLengths == b.SegLengths, "SegLengths");
    check(a.FillColor == b.FillColor, "FillColor");
    check(a.LineColor == b.LineColor, "LineColor");
    check(a.PtColor == b.PtColor, "PtColor");
    check(a.TextColor == b.TextColor, "TextColor");
    check(a.BidCode == b.BidCode, "BidCode");
    check(a.Desc == b.Desc, "Desc");
    check(a.ExtID == b.ExtID, "ExtID");
    check(a.Folder == b.Folder, "Folder");
    check(a.LayerID == b.LayerID, "LayerID");
    check(a.PtSymID == b.PtSymID, "PtSymID");
    check(a.PtText == b.PtText, "PtText");
    check(a.BrkdnValues == b.BrkdnValues, "BrkdnValues");
    // Leaves one entry per member: DataTypes differing in slots 0 and 2 is listed once.
    diffs.removeDuplicates();
    return diffs;
}

// A trace with every member at its construction value but set.
inline CRTrace SetTrace()
{
    CRTrace t;
    // Needed wherever IsSame is used, since it answers false for an unset trace.
    t.Unset = 0;
    return t;
}

// Stricter than IsSame about fields that are not drawn, yet two unset traces with equal members do
// match here.
inline bool SameFields(const CRTrace& a, const CRTrace& b) { return TraceDiffs(a, b).isEmpty(); }
// Gives the differing names for a failure message, such as "PtSize, TextSize", and an empty string
// when nothing differs.
inline std::string DescribeDiff(const CRTrace& a, const CRTrace& b)
{
    return TraceDiffs(a, b).join(QStringLiteral(", ")).toStdString();
}
