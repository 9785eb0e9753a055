// The project import/export object: writes a project's transfer stream and reads one into a
// new project, mapping the record IDs of the project being imported to the receiving one.
#pragma once

#include "model/projects/SbvDwgTag.h"

#include <QString>
#include <QStringList>

class CRStrmIn;
class CRStrmOut;
class CSbvProj;
class CSbvStrmMgrImp;
class RProgress;
class RZipReader;

class CSbvProjImpExp {
public:
    enum ImportOption : int { ImportNewVersion = 1 };

    CSbvProjImpExp() = default;
    virtual ~CSbvProjImpExp();

    // Writes the project's transfer stream with the drawings listed (all of the project's
    // that have a file when null); the progress window's message line names each part. 1 when
    // complete, 0 when cancelled or failed (GetError says why).
    int Export(const QString& projId, CRStrmOut& out, const CSbvDwgTagArray* dwgs, RProgress* progress);
    // Reads a transfer stream into a new project, asking when the project exists already and
    // showing every failure; true when the project record was added. The import folder (empty
    // for none) becomes the project's folder when its own does not exist, and is where drawing
    // files are looked for.
    virtual bool Import(CRStrmIn& in, const QString& importFolder, QString& projId, QString& guid, int options);
    bool ImportFile(CRStrmIn& in, const QString& importFolder, QString& projId, QString& guid);
    // After the heading: the item tree, then every further object by its name.
    bool ImportBody(CRStrmIn& in, CSbvStrmMgrImp& mgr);

    // The automatic backup: the project's ".tpx" written to its backup location, replacing the
    // earlier backup only when complete; false with GetError when it was not written.
    bool Backup(const QString& projId);
    // "<fixed part>[ <day>].tpx" in the project's folder, or, with a folder for all backups,
    // "<project folder name> <fixed part>[ <day>].tpx" there ("AutoExportDir",
    // "AutoExportFixed", "AutoExportDay"); empty without a folder.
    static QString BackupPath(const CSbvProj& proj);

    // "<project>.<n>" of the receiving project for an old compound ID; the receiving project's
    // ID for an ID without a separator. Remembers the first source project and the largest n.
    void MapId(const QString& oldId, QString& newId);

    void SetTargetProjId(const QString& projId) { m_targetProjId = projId; }
    const QString& GetTargetProjId() const { return m_targetProjId; }
    const QString& GetSourceProjId() const { return m_sourceProjId; }
    long GetLargestId() const { return m_largestId; }
    int GetOptions() const { return m_options; }
    const QString& GetError() const { return m_error; }
    void SetError(const QString& error) { m_error = error; }
    // Warnings of the last import: objects read that no reader took.
    const QStringList& GetWarnings() const { return m_warnings; }
    // The open ".tpxzip" whose drawing entries the next import places (borrowed; none for a
    // plain ".tpx").
    void SetPackage(RZipReader* package) { m_package = package; }

private:
    bool ImportItemLink(CRStrmIn& in, CSbvStrmMgrImp& mgr, const QString& contId, int depth);
    bool ImportObject(CRStrmIn& in, CSbvStrmMgrImp& mgr);
    // False, with the message naming what and the column, when a value of what was just
    // stored did not fit its column.
    bool StoredWhole(const QString& what);
    void FinishImport(const QString& projId);

    QString m_targetProjId;
    QString m_sourceProjId;
    long m_largestId = 0;
    int m_options = 0;
    QString m_error;
    QStringList m_warnings;
    RZipReader* m_package = nullptr;
};
