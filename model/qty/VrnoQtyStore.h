// What the quantity record reads of the project database: the first member of a multi-page
// group, the project and the drawing a measurement belongs to. The project-database manager
// implements it.
#pragma once

#include <QString>

#include <memory>

class CRDataRec;
class CSbvDox;
class CSbvProj;

class RVrnoQtyStore {
public:
    virtual ~RVrnoQtyStore();

    virtual bool IsOpen() const = 0;
    // None when no row has the ID.
    virtual std::unique_ptr<CSbvDox> LoadDox(const QString& doxId, int lock, int level) = 0;
    // 1 when found; the copy, when asked, is the row as read.
    virtual int GetProj(const QString& projId, CSbvProj& proj, std::unique_ptr<CRDataRec>* copy = nullptr) = 0;
    virtual int GetDocDescAndFile(const QString& docId, QString* desc, QString* file) = 0;
};
