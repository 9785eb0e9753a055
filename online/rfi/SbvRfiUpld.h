// The exchange of issues with the project web site a project is linked to: an issue posted as
// RFI XML, an RFI fetched and read, the URL patterns of the site's addresses, and the detail-
// scale checks of an RFI's measurements.
#pragma once

#include <QString>

#include <memory>

class CRErrorSet;
class CRScaleDet;
class CSbvDox;
class CSbvIssue;
class CSbvMemDnldRfi;
class CSbvProjDBMgr;

class CSbvRfiUpld {
public:
    // The program's project database unless another is given.
    explicit CSbvRfiUpld(CSbvProjDBMgr* db = nullptr);
    ~CSbvRfiUpld();
    CSbvRfiUpld(const CSbvRfiUpld&) = delete;
    CSbvRfiUpld& operator=(const CSbvRfiUpld&) = delete;

    // Posts the stored issue to the project's upload URL; on the site's "1" the issue and its
    // unposted activities carry the post time in the database. False with the reason; the
    // stored issue then stays as it was.
    bool Upload(const QString& issueId, QString& error);
    // The RFI the project's download URL names for the ID; none with the reason.
    std::unique_ptr<CSbvMemDnldRfi> Download(const QString& projId, const QString& rfiId, QString& error);
    // Replaces the "{{name}}" patterns in place; false with the reason (the URL as it was).
    bool Substitute(QString& url, QString& error);

    // The RFI XML of the loaded issue. Characters beyond ASCII go as character references, so
    // the declared ISO-8859-1 holds whatever the texts are.
    QString WriteXml();
    // A note as the site reads it: blanks, line feeds and backslashes escaped, carriage
    // returns dropped, then " & < > as references.
    static QString WriteText(const QString& text);
    // One CDATA section, split around every "]]>" (and every character beyond ASCII).
    static QString WriteCData(const QString& text);

    // The issue WriteXml writes (owned); Upload loads it from the database.
    void SetIssue(std::unique_ptr<CSbvIssue> issue);
    const CSbvIssue* GetIssue() const { return m_issue.get(); }

    QString RfiID;
    QString ProjID;
    QString SessionID;

private:
    // The session ID and the site's address under the key, its patterns replaced.
    bool SiteUrl(QLatin1String key, const QString& missing, QString& url, QString& error);
    QString SheetStream(const class CSbvIssDwg& sheet);
    QString ActSheetStream(const class CSbvIssDwg& sheet);

    CSbvProjDBMgr* m_db;
    std::unique_ptr<CSbvIssue> m_issue;
};

// For a takeoff measurement that came without a detail scale: false, with the error, when a
// detail scale of its page overlaps it.
bool CheckDoxDetScales(CSbvProjDBMgr& db, const CSbvDox& dox, CRErrorSet& errors);
// For a measurement that came with a detail scale: the measurement takes the drawing's detail
// scale that holds it (within 5 percent of the imported one), or the imported scale, which is
// added to the drawing when none overlaps it. False, with the error, when the scales differ
// or the measurement lies partly in a detail scale; a measurement that is not a takeoff fails.
bool CheckImportDetScale(CSbvProjDBMgr& db, CRScaleDet& imported, CSbvDox& dox, CRErrorSet& errors);
