// Issues (requests for information) with their assignments to drawings and measurements, and
// the labels (drawing folders) of a project.
#pragma once

#include "platform/wintypes.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CRStrmIn;
class CRStrmOut;
class CSbvIssue;

// 1 "O" open, 2 "C" critical, 3 "R" resolved, 0 for anything else.
int IssueStatusFromText(const QString& text);
QString IssueStatusText(int status);
// Folding every issue of a target from 0 gives critical over open over resolved over none.
int CombineIssueStatus(int a, int b);

class CSbvIssAsn {
public:
    // "M", "D" or "I" for kinds 1 to 3, else empty.
    QString GetKindCode() const;
    void SetKindCode(const QString& letter);

    QString DocDoxID;
    QString IssueID;
    int Kind = 0;
    QString View;
    CSbvIssue* Issue = nullptr;  // the owning issue, or none
    // The version of the stored row this copy was read from or last stored as (empty when it
    // never was); the project database keeps it, also through a const copy.
    mutable QByteArray RowVersion;

    // "DDID", "Tp" and "Vw"; reading answers false when a property was unknown.
    void WriteProps(CRStrmOut& out) const;
    bool ReadProps(CRStrmIn& in);
};

using CSbvIssAsnArray = std::vector<std::unique_ptr<CSbvIssAsn>>;

class CSbvIssue {
public:
    enum WriteForm : int { FormTable = 0, FormStream = 1 };

    virtual ~CSbvIssue();

    // Sets the ID and copies it into every assignment.
    void SetID(const QString& id);
    const QString& GetID() const { return m_id; }
    // The issue's property stream. The table form (the variable part of its row) holds what
    // the columns do not; the stream form (transfer files) holds every value with the
    // assignments as "Asn" objects.
    virtual void WriteProps(CRStrmOut& out, int form) const;
    // Up to the end of the object; false when a property was unknown or the post time did not
    // read (the rest is kept).
    virtual bool ReadProps(CRStrmIn& in);

    int StatCurr = 0;
    int StatOrig = 0;
    BOOL CanChgStat = 0;
    std::int64_t PostTime = 0;  // seconds since 1970
    QString CreateName;
    QString CreateUser;
    QString Desc;
    QString Guid;
    QStringList RemovedTargets;  // DocDoxIDs whose assignments the user removed
    // The version of the stored row this copy was read from or last stored as (empty when it
    // never was); the project database compares it before a rewrite.
    QByteArray RowVersion;
    CSbvIssAsnArray Assignments;

private:
    QString m_id;
};

using CSbvIssueArray = std::vector<std::unique_ptr<CSbvIssue>>;
void DeleteIssues(CSbvIssueArray& issues);

// A drawing folder of a project or a plan room (one Label row).
class CSbvLabel {
public:
    // The ten properties in keyword order; times as decimal text, so that none is cut.
    void WriteProps(CRStrmOut& out) const;
    // Up to the end of the object; a non-empty container ID and ID go through the mapper when
    // one is given.
    bool ReadProps(CRStrmIn& in, const std::function<QString(const QString&)>& mapId = {});

    int DocCount = 0;
    int Sequence = 0;
    BOOL ExtDesc = 0;  // the description is made from the post date and the document count
    std::int64_t LastUpdate = 0;
    std::int64_t PostDate = 0;  // days since 1970
    QString ContID;  // the project for a top-level label, else the parent label
    QString DnldURL;
    QString LabelID;
    QString Name;
    QString RemoteID;
};

using CSbvLabelArray = std::vector<std::unique_ptr<CSbvLabel>>;
