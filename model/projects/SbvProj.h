// Project records: one Projects row and the additional information kept beside it as the
// project setting "AddlInfo".
#pragma once

#include "platform/wintypes.h"
#include "model/projects/SbvDwgTag.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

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

// The project-wide setting "AddlInfo": a ';' list of the flag, four times and a text. Every
// user of the project writes it, each a value or two of it.
class CSbvProjAddlInfo {
public:
    // 1 when the setting exists; otherwise the values are reset (flag 1, zero times).
    int Load(const QString& projId);
    // Stores the values for the project of the last Load, if no other user wrote the setting
    // since; else 0 with the message, and the setting keeps the other user's values.
    int Save(QString* error = nullptr);
    // Loads, lets the edit set the values it changes and stores, loading again when another
    // user wrote the setting in between, so that both users' values are kept. 1 when stored.
    int Change(const QString& projId, const std::function<void(CSbvProjAddlInfo&)>& edit, QString* error = nullptr);
    void SetFlag(const QString& projId, int flag);
    // The third time is the last backup; 0 stands for now.
    void SetBackupTime(const QString& projId, std::int64_t time);

    int Flag = 1;
    int Loaded = 0;
    std::int64_t Times[4] = {0, 0, 0, 0};
    QString ProjID;
    QString Text;
    // The version of the setting as loaded (empty when there was none).
    QByteArray RowVersion;

private:
    void Parse(const QString& value, bool found);
    QString Format() const;
};
