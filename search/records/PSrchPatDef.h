// Search patterns and the searches of a pattern on drawing pages, as the project database
// keeps them.
#pragma once

#include <QString>

#include <memory>
#include <vector>

class CRStrmIn;
class CRStrmOut;

class CPSrchDwgSrch {
public:
    virtual ~CPSrchDwgSrch();
    // The values that live only in the search's property stream (none yet beyond the columns).
    virtual void WriteProps(CRStrmOut& out, int flags) const;
    virtual void ReadProps(CRStrmIn& in);

    int Page = 0;    // first page 0
    int Status = 0;  // 0 waiting, 1 searched, 2 complete
    QString AreaID;
    QString DrawingID;
    QString DwgSrchID;
    QString PatDefID;
    QString UserID;
};

using CPSrchDwgSrchArray = std::vector<std::unique_ptr<CPSrchDwgSrch>>;

class CPSrchPatDef {
public:
    virtual ~CPSrchPatDef();
    virtual void WriteProps(CRStrmOut& out, int flags) const;
    virtual void ReadProps(CRStrmIn& in);

    QString PatDefID;
    CPSrchDwgSrchArray Searches;
};

using CPSrchPatDefArray = std::vector<std::unique_ptr<CPSrchPatDef>>;

// "%s-%d-%s": drawing, page, area.
void FormatSearchAreaKey(const QString& drawingId, int page, const QString& areaId, QString& out);
