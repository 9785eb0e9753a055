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
class CSbvIssDwg;
class CSbvMemDnldRfi;
class CSbvMemDnldRfiAct;

// 1 "O" open, 2 "C" critical, 3 "R" resolved, 0 for anything else.
int IssueStatusFromText(const QString& text);
QString IssueStatusText(int status);
// "Open", "Critical" or "Resolved", else empty.
QString IssueStatusName(int status);
// Whether the project is linked to a project web site (it names a creator user, "SHCrUser").
bool IsIssueProjLinked(const QString& projId);
// Folding every issue of a target from 0 gives critical over open over resolved over none.
int CombineIssueStatus(int a, int b);
// The inverse of the web site's note encoding: white space is dropped, two backslashes are
// one, a backslash and n a carriage return and line feed, a backslash and s a blank; another
// backslash stays as it is.
QString DecodeIssueText(const QString& text);

// How the identifiers of an issue stream relate to the project's, where the stream comes from
// or goes to another project or a project web site (the transfers' stream managers). IDs go by
// the kinds every stream shares: read, the project's ID for the stream's; written, the
// stream's for the project's. Without a mapper the texts pass unchanged.
class RIssStrmMap {
public:
    enum IdKind : int { KindIssue = 5, KindIssueTarget = 6 };

    virtual ~RIssStrmMap();
    // The GUID an issue or activity read from the stream takes here.
    virtual QString MapIssGuid(const QString& guid) = 0;
    virtual QString MapID(int kind, const QString& id) = 0;
    virtual QString MapRef(int kind, const QString& id) = 0;
};

class CSbvIssAsn {
public:
    explicit CSbvIssAsn(CSbvIssue* owner = nullptr);

    // "M", "D" or "I" for kinds 1 to 3, else empty.
    QString GetKindCode() const;
    void SetKindCode(const QString& letter);

    enum Kind : int { KindDox = 1, KindDwg = 2, KindItem = 3 };

    QString DocDoxID;
    QString IssueID;
    int Kind = 0;
    QString View;
    CSbvIssue* Issue = nullptr;  // the owning issue, or none
    // The version of the stored row this copy was read from or last stored as (empty when it
    // never was); the project database keeps it, also through a const copy.
    mutable QByteArray RowVersion;

    // "DDID", "Tp" and "Vw"; reading answers false when a property was unknown.
    void WriteProps(CRStrmOut& out, RIssStrmMap* map = nullptr) const;
    bool ReadProps(CRStrmIn& in, RIssStrmMap* map = nullptr);
};

using CSbvIssAsnArray = std::vector<std::unique_ptr<CSbvIssAsn>>;

// One later step of an issue: a status it set and a note, with the targets assigned in it.
class CSbvIssAct {
public:
    // The issue ID is the owner's.
    explicit CSbvIssAct(CSbvIssue* owner = nullptr);

    // The target list, compared exactly; AddTarget keeps no duplicates.
    bool AddTarget(const QString& id);
    int FindTarget(const QString& id) const;
    bool RemoveTarget(const QString& id);

    // "CrNm", "CrUs", "Gd", "Nt", "PtTm", "St" and one "Asn" per target; reading answers false
    // when a property was unknown or the post time did not read (the rest is kept).
    void WriteProps(CRStrmOut& out, RIssStrmMap* map = nullptr) const;
    bool ReadProps(CRStrmIn& in, RIssStrmMap* map = nullptr);

    // The values of an activity the web site sent; a creation date that does not read leaves
    // the post time as it was.
    void FromDnld(const CSbvMemDnldRfiAct& act);

    int Status = 0;
    std::int64_t PostTime = 0;  // seconds since 1970; 0 = not posted
    QString CreateName;
    QString CreateUser;
    QString Guid;
    QString Note;
    QString IssueID;
    QStringList Targets;
    CSbvIssue* Issue = nullptr;  // the owning issue, or none
};

using CSbvIssActArray = std::vector<std::unique_ptr<CSbvIssAct>>;

class CSbvIssue {
public:
    enum WriteForm : int { FormTable = 0, FormStream = 1 };

    CSbvIssue() = default;
    // Deep: the activities and assignments are copied and owned by the copy.
    CSbvIssue(const CSbvIssue& other);
    CSbvIssue& operator=(const CSbvIssue& other);
    virtual ~CSbvIssue();

    // A new issue of the project: open, by the creator the project names ("SHCrName" and
    // "SHCrUser"), else by the "UserID" setting.
    void InitNew(const QString& projId);
    // Sets the ID and copies it into every activity and assignment.
    void SetID(const QString& id);
    const QString& GetID() const { return m_id; }
    // The issue's property stream. The table form (the variable part of its row) holds what
    // the columns do not: the activities and the note; the stream form (transfer files) holds
    // every value with the activities and assignments as "Act" and "Asn" objects.
    virtual void WriteProps(CRStrmOut& out, int form, RIssStrmMap* map = nullptr) const;
    // Up to the end of the object; false when a property was unknown or a post time did not
    // read (the rest is kept).
    virtual bool ReadProps(CRStrmIn& in, RIssStrmMap* map = nullptr);

    // Adds the assignment unless one with that target exists (compared ignoring case); an
    // activity index of 0 or more records the target on that activity too. True when either
    // list grew.
    bool AddAsn(const QString& targetId, int kind, const QString& view, int activity);
    // Deletes the first assignment with exactly that target and takes the target off every
    // activity; false when none matched.
    bool RemoveAsn(const QString& targetId);
    CSbvIssAsn* FindAsn(const QString& targetId) const;

    // Appends an activity of the current status by the project's creator, with a new GUID.
    CSbvIssAct* AddNewAct(const QString& projId);
    // The post time of the issue and of every activity not posted yet.
    void StampPostTime(std::int64_t time);
    // Whether the issue or one of its activities was never posted.
    bool HasUnposted() const;
    // An ISO date-time into the post time (an empty text gives 0); false, the time unchanged,
    // when it does not read.
    bool ParsePostTime(const QString& text);

    // The issue's own values from an RFI the web site sent; activities and assignments are the
    // caller's to add.
    void FromDnld(const CSbvMemDnldRfi& rfi);
    CSbvIssAct* AddActFromDnld(const CSbvMemDnldRfiAct& act);

    int StatCurr = 0;
    int StatOrig = 0;
    BOOL CanChgStat = 1;
    std::int64_t PostTime = 0;  // seconds since 1970
    QString CreateName;
    QString CreateUser;
    QString Desc;
    QString Guid;
    QString Note;
    QStringList EditTexts;       // collected by the properties dialog; never stored
    QStringList RemovedTargets;  // DocDoxIDs whose assignments the user removed
    // The version of the stored row this copy was read from or last stored as (empty when it
    // never was); the project database compares it before a rewrite.
    QByteArray RowVersion;
    CSbvIssActArray Activities;
    CSbvIssAsnArray Assignments;

private:
    void WriteActs(CRStrmOut& out, RIssStrmMap* map) const;

    QString m_id;
};

using CSbvIssueArray = std::vector<std::unique_ptr<CSbvIssue>>;
void DeleteIssues(CSbvIssueArray& issues);

// What grouping an issue's assignments by drawing reads of the project.
class RIssSheetStore {
public:
    virtual ~RIssSheetStore() = default;
    // False when the measurement is gone.
    virtual bool GetDoxDwgId(const QString& doxId, QString& dwgId) = 0;
    // The drawing's description and its sheet ID at the web site (its remote URL); false when
    // the drawing cannot be read.
    virtual bool GetDwgSheet(const QString& dwgId, QString& desc, QString& sheetId) = 0;
};

// One drawing of an issue as the RFI writer groups it.
class CSbvIssDwg {
public:
    BOOL DwgAssigned = 0;  // the drawing itself is assigned, not only measurements on it
    QString DwgDesc;
    QString DwgID;
    QString SheetID;
    QString View;
    std::vector<const CSbvIssAsn*> DoxAsns;  // not owned
};

using CSbvIssDwgArray = std::vector<std::unique_ptr<CSbvIssDwg>>;

// Files the assignment under its drawing, keeping the drawings sorted by description (ignoring
// case; equal ones in arrival order). A measurement goes under the drawing it lies on. False
// when the measurement or the drawing is gone. The index of the drawing's entry goes to index.
bool AddAsnToSheets(const CSbvIssAsn& asn, CSbvIssDwgArray& sheets, RIssSheetStore& store, int* index, bool markDwg);
// Every assignment of the issue, and the assignments of the activity's targets.
void CollectIssueSheets(const CSbvIssue& issue, CSbvIssDwgArray& sheets, RIssSheetStore& store);
void CollectActSheets(const CSbvIssAct& act, const CSbvIssue& issue, CSbvIssDwgArray& sheets, RIssSheetStore& store);

// A drawing folder of a project or a plan room (one Label row).
class CSbvLabel {
public:
    // The ten properties in keyword order; times as decimal text, so that none is cut.
    void WriteProps(CRStrmOut& out) const;
    // Up to the end of the object; a non-empty container ID and ID go through the mapper when
    // one is given.
    bool ReadProps(CRStrmIn& in, const std::function<QString(const QString&)>& mapId = {});

    // "%6d%s" of the sequence and the upper-case name: siblings sort as the plan room orders them.
    QString GetSortKey() const;
    // The name, with the count and the post date when the description is made from them.
    QString GetDisplayText() const;
    // The source takes the target's stored identity (container and ID); the target takes the
    // source's values that differ (the last update only when later). True when the target changed.
    static bool UpdateFrom(CSbvLabel& source, CSbvLabel& target);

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
