// The records of the quantity comparison: per group (a trace or a bid code) and data type, the
// base project's total and each compared project's, built in one pass over the measurements,
// and the size adjustment that sets a compared total beside the base.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class CSbvDoxTko;
class CSbvProjDBMgr;

// What the records are summed by.
namespace RQCmpSum {
enum : int { Trace = 0, BidCodeTrace = 1, BidCodeOnly = 2 };
}

class CSbvQCmp {
public:
    int MaxIndex = -1;  // the compared project with the largest total
    double BaseTotal = 0.0;
    double MaxTotal = 0.0;
    QString DataType;
    QString Key;  // group and data type as "%s|%s", upper case
    QString Group;
    QString Uom;
    std::vector<double> Totals;  // per compared project
};

using CSbvQCmpArray = std::vector<std::unique_ptr<CSbvQCmp>>;

// A compared total scaled to the base project's size; the total itself when either size is 0.
double QCmpAdjusted(double total, double baseSize, double size);
// "%2.0lf%%" of the adjusted total against the base; empty when either is 0.
QString QCmpPercentText(double adjusted, double base);

class RQCmpBuilder {
public:
    // bidCodeDesc: the standards' description of a bid code; false when there is none.
    RQCmpBuilder(int sumBy, int projects, std::function<bool(const QString& code, QString& desc)> bidCodeDesc);

    // A measurement of the base project (-1) or of compared project i.
    void AddTko(int project, const CSbvDoxTko& tko);
    CSbvQCmpArray Take();

private:
    void AddValue(int project, const QString& group, const QString& keyGroup, const QString& dataType,
                  const QString& uom, double value);

    int m_sumBy;
    int m_projects;
    std::function<bool(const QString&, QString&)> m_bidCodeDesc;
    QHash<QString, CSbvQCmp*> m_byKey;
    CSbvQCmpArray m_records;
};

// The records of the base project against the compared ones, each measurement read, summed and
// freed before the next (takeoff measurements only).
CSbvQCmpArray BuildQCmpRecords(CSbvProjDBMgr& db, const QString& baseId, const QStringList& projIds, int sumBy,
                               std::function<bool(const QString& code, QString& desc)> bidCodeDesc);
