// Project records: one Projects row, the additional information kept beside it as the project
// setting "AddlInfo", and the object that exports and imports a project.
#pragma once

#include "platform/wintypes.h"
#include "projects/records/SbvDwgTag.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

class CRStrmIn;
class CRStrmOut;
class CSbvStrmMgrImp;
class RProgress;

class CSbvProj {
public:
    CSbvProj() = default;

    // Clears every flag, the bid date and the size, empties every text, then sets these two.
    void ResetTo(const QString& desc, const QString& remoteId);
    // Enters the project's ID in its folder's project list file.
    void RegisterInFolder() const;
    // The project folder, with the sub-folder when the project keeps drawings in sub-folders.
    // The sub-folder comes from a plan room: only its names are taken, so the result stays
    // inside the project folder.
    QString GetFolder(const QString& subFolder) const;

    BOOL AutoRef = 0;    // refresh from the plan room or FTP site when the project opens
    BOOL AutoSave = 0;   // keep files downloaded for viewing
    BOOL Hidden = 0;     // not in the project lists and trees
    BOOL SubFolder = 0;  // keep downloaded files in document sub-folders
    std::int64_t BidDate = 0;  // seconds since 1970
    double ProjSize = 0.0;
    QString Customer;
    QString Desc;
    QString Folder;
    QString Guid;
    QString ProjID;
    QString LastProjSpecID;
    QString Location;
    QString ProjType;
    QString Scale;  // default scale description
    QString RemoteID;
};

using CSbvProjArray = std::vector<std::unique_ptr<CSbvProj>>;
void FreeProjArray(CSbvProjArray& projects);

// The project-wide setting "AddlInfo": a ';' list of the flag, four times and a text.
class CSbvProjAddlInfo {
public:
    // 1 when the setting exists; otherwise the values are reset (flag 1, zero times).
    int Load(const QString& projId);
    // Stores the values for the project of the last Load.
    void Save() const;
    void SetFlag(const QString& projId, int flag);
    // The third time is the last backup; 0 stands for now.
    void SetBackupTime(const QString& projId, std::int64_t time);

    int Flag = 1;
    int Loaded = 0;
    std::int64_t Times[4] = {0, 0, 0, 0};
    QString ProjID;
    QString Text;
};

// The project import/export object: writes a project's transfer stream and reads one into a
// new project, mapping the record IDs of the project being imported to the receiving one.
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
    void SetPackage(class RZipReader* package) { m_package = package; }

private:
    bool ImportItemLink(CRStrmIn& in, CSbvStrmMgrImp& mgr, const QString& contId, int depth);
    bool ImportObject(CRStrmIn& in, CSbvStrmMgrImp& mgr);
    void FinishImport(const QString& projId);

    QString m_targetProjId;
    QString m_sourceProjId;
    long m_largestId = 0;
    int m_options = 0;
    QString m_error;
    QStringList m_warnings;
    class RZipReader* m_package = nullptr;
};
