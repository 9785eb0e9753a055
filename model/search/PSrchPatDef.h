// Search patterns and the searches of a pattern on drawing pages, as the project database
// keeps them.
#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

class CRStrmIn;
class CRStrmOut;

// WriteProps flag: the full form of a transfer file, with the values the table's columns
// hold and a pattern's drawing searches.
enum : int { PSrchWriteFull = 1 };

class CPSrchDwgSrch {
public:
    virtual ~CPSrchDwgSrch();
    virtual void WriteProps(CRStrmOut& out, int flags) const;
    // Up to the end of the object; unknown properties are skipped.
    virtual void ReadProps(CRStrmIn& in);

    int Page = 0;    // first page 0
    int Status = 0;  // 0 waiting, 1 searched, 2 complete
    QString AreaID;
    QString DrawingID;
    QString DwgSrchID;
    QString PatDefID;
    QString UserID;
    // The version of the stored row this copy was read from or last stored as (empty when it
    // never was); the project database compares it before a rewrite.
    mutable QByteArray RowVersion;
};

using CPSrchDwgSrchArray = std::vector<std::unique_ptr<CPSrchDwgSrch>>;

class CPSrchPatDef {
public:
    virtual ~CPSrchPatDef();
    virtual void WriteProps(CRStrmOut& out, int flags) const;
    virtual void ReadProps(CRStrmIn& in);

    QString PatDefID;
    CPSrchDwgSrchArray Searches;
    // As a drawing search's: the stored row's version, compared before a rewrite.
    mutable QByteArray RowVersion;
};

using CPSrchPatDefArray = std::vector<std::unique_ptr<CPSrchPatDef>>;

// "%s-%d-%s": drawing, page, area.
void FormatSearchAreaKey(const QString& drawingId, int page, const QString& areaId, QString& out);
