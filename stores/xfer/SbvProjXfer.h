// Project transfer files: the ".tpx" stream of a project and the ".tpxzip" archive that holds
// it with the drawing files; the export and import stream managers and the parts of a
// transfer that other subsystems write and read.
#pragma once

#include "foundation/ServiceSlot.h"
#include "model/projects/SbvDwgTag.h"
#include "stores/xfer/SbvProjImpExp.h"
#include "stores/xfer/SbvStrmMgr.h"

#include <QMap>
#include <QSet>
#include <QString>

#include <functional>

class CRStrmIn;
class CRStrmOut;
class CSbvProj;
class CSbvProjImpExp;
class CSbvStrmMgr;
class CSbvStrmMgrImp;
class RImportStage;
class RProgress;
class RZipReader;

// The parts of a transfer that belong to other subsystems, installed by the program's
// composition root.
// An export leaves out a part whose writer is not set; an import skips the objects of a part
// whose reader is not set and names them in its warnings.
struct RProjXferHooks {
    // One "BrkdnCat" object per work-breakdown category, in the categories' order.
    RSlot<void(CRStrmOut& out, CSbvStrmMgr& mgr)> writeBrkdnCats{"RProjXferHooks.writeBrkdnCats"};
    // For each category, one "BrkdnDflt" object per default of the project.
    RSlot<void(CRStrmOut& out, const QString& projId, CSbvStrmMgr& mgr)>
        writeBrkdnDflts{"RProjXferHooks.writeBrkdnDflts"};
    // What a drawing writes beside its record into its "Document" object (pages, scales,
    // measurements); the export stream manager lets it export extensions and symbols once.
    RSlot<void(CRStrmOut& out, const CSbvDwgTag& dwg, CSbvStrmMgr& mgr)>
        writeDwgContent{"RProjXferHooks.writeDwgContent"};

    // Readers, each positioned inside its object; false when the object could not be taken
    // (the message goes to the manager's error text).
    RSlot<bool(CRStrmIn& in, CSbvStrmMgrImp& mgr)> readBrkdnCat{"RProjXferHooks.readBrkdnCat"};
    RSlot<bool(CRStrmIn& in, CSbvStrmMgrImp& mgr)> readBrkdnDflt{"RProjXferHooks.readBrkdnDflt"};
    // A drawing's plan-room source from its "Dnld" object (the source writes itself).
    RSlot<bool(CRStrmIn& in, CSbvDwgTag& dwg, CSbvStrmMgrImp& mgr)> readDnld{"RProjXferHooks.readDnld"};
    // The drawing's own reader of a whole "Document" object: 0 when the drawing was read and
    // stored in the new project. Without it the drawing record alone is stored.
    RSlot<int(CRStrmIn& in, CSbvStrmMgrImp& mgr)> importDwg{"RProjXferHooks.importDwg"};

    // The project dialog over the imported record: false when the user cancelled.
    RSlot<bool(CSbvProj& proj)> editImportedProject{"RProjXferHooks.editImportedProject"};
};

void SetProjXferHooks(RProjXferHooks hooks);
const RProjXferHooks& GetProjXferHooks();

// What the user chose for a drawing file of a package that would land on a file or folder
// that is there already.
enum RDocImpXstChoice : int { XstOtherName = 0, XstOverwrite = 1, XstUseExisting = 2, XstDeleteDwg = 3, XstCancel = 4 };
// The answer kept for the process: the last choice and "handle all drawings this way".
struct RDocImpXstState {
    int lastChoice = XstOtherName;
    bool applyToAll = false;
};
RDocImpXstState& DocImpXstState();
// The question, set at start-up by the dialogs: the drawing's description and the path its
// file would go to (changed to the path the user chose); false when the user cancelled. On
// true the state holds the choice. Not set, the file is unpacked under a free numbered name.
using RDocImpXstAsk = std::function<bool(const QString& desc, QString& path)>;
void SetDocImpXstAsk(RDocImpXstAsk ask);

// The import stream manager of one import: new IDs of the receiving project, new GUIDs, the
// drawing files of the new project, the categories read so far and the messages collected.
class CSbvStrmMgrImp : public CSbvStrmMgr {
public:
    CSbvStrmMgrImp(CSbvProjImpExp& importer, const QString& projFolder, const QString& importFolder,
                   const QString& oldProjFolder);

    // The receiving project's ID for an old record ID (an ID without a separator: the project).
    QString MapId(const QString& oldId);
    // Extensions and point symbols through the manager's maps; every other kind as MapId.
    QString MapID(int kind, const QString& id) override;
    // The drawing's file placed as the record reader places it (never outside the project's
    // or the import's folder); a file name that cannot be placed drops the drawing.
    int ResolveDwgFile(CSorbelDwg& dwg, const QString& folder) override;
    // A GUID for an imported record: a new one when the record would be a second copy.
    QString MapGuid(const QString& oldGuid);
    QString MapIssGuid(const QString& guid) override { return MapGuid(guid); }
    // The file an imported drawing names, as a path inside the new project's folder (or the
    // folder the archive's drawings were unpacked into); empty when it cannot be placed there.
    QString ResolveDwgFile(const QString& oldFile) const;
    // A warning for a drawing whose file was not found where the stream named it: dropped
    // (nothing placed), or expected at its place in the project's folder.
    void NoteDwgFile(const QString& desc, const QString& oldFile, const QString& placed);
    // The open ".tpxzip" (borrowed): drawing files then come from its entries, which follow
    // the drawing records from entry 1 on.
    void SetPackage(RZipReader* package)
    {
        m_package = package;
        m_nextEntry = 1;
    }
    RZipReader* GetPackage() const { return m_package; }
    // The stage the files meant for the project's folder are written to until the project is
    // stored (borrowed; none: straight to their places).
    void SetStage(RImportStage* stage) { m_stage = stage; }
    // Unpacks the package entry of a drawing (file and relative path as the stream has them)
    // into the project folder, asking when something is there already. DwgFilePlaced with the
    // file and its path relative to the project folder set; DwgFileDrop or DwgFileCancel.
    int PlacePackageFile(QString& file, QString& relPath, const QString& desc);
    // The same for a drawing record alone, whose relative path comes from the old project
    // folder.
    int PlacePackageFile(CSbvDwgTag& dwg);

    const QString& GetProjId() const;
    const QString& GetProjFolder() const { return m_projFolder; }
    CSbvProjImpExp& GetImporter() { return m_importer; }

    // Warnings for objects that were read but could not be taken.
    QStringList Warnings;
    // The files unpacked where nothing was before outside the stage, removed again when the
    // import fails.
    QStringList CreatedFiles;

private:
    // The path, or the first numbered name beside it that nothing takes.
    void NumberFreeName(QString& path) const;

    CSbvProjImpExp& m_importer;
    QString m_projFolder;
    QString m_importFolder;
    QString m_oldProjFolder;
    RZipReader* m_package = nullptr;
    RImportStage* m_stage = nullptr;
    int m_nextEntry = 0;
};

// The project heading: an object "Project" with the project record's properties (and the FTP
// settings text when not empty); the reader is inside that object and reads it to its end.
void WriteProjHeading(CRStrmOut& out, const CSbvProj& proj, const QString& ftpSite);
void ReadProjHeading(CRStrmIn& in, CSbvProj& proj, QString& ftpSite);

// How a ".tpx" export ended: written; no file could be made beside the path (an older file
// there is untouched in every case but Written); the export failed or was cancelled; or the
// complete file could not take the place of the older one.
struct RExportResult {
    enum End : int { Written, NotCreated, Stopped, NotReplaced };
    End end = Written;
    QString error;
};
RExportResult WriteExportFile(const QString& projId, const CSbvDwgTagArray* dwgs, const QString& path,
                              RProgress* progress);
// The ".tpx" writer; 0 with the message in error (nothing is left at the path then).
int CreateExportFile(const QString& projId, const CSbvDwgTagArray* dwgs, const QString& path, RProgress* progress,
                     QString& error);
// The ".tpxzip" writer: the stream as the first entry ("<name>.tpx"), then each listed
// drawing's file by its name; 0 with the message in error (nothing is left at the path then).
int CreateExportZip(const QString& projId, const CSbvDwgTagArray* dwgs, const QString& path, RProgress* progress,
                    QString& error);
// Reads a ".tpxzip": imports the stream of its first entry, each drawing's file unpacked from
// its entry into the project folder (never outside it); true when the project record was
// added. Every failure is shown.
bool ImportExportZip(CSbvProjImpExp& importer, const QString& path, const QString& importFolder, QString& projId,
                     QString& guid, int options);
// Imports a ".tpx" file.
bool ImportExportFile(CSbvProjImpExp& importer, const QString& path, const QString& importFolder, QString& projId,
                      QString& guid, int options);
