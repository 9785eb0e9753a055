// The Pantera plan room's launch file (".vnxptr") and the settings its folder synchroniser
// keeps of it ("PntraInfcInfo"): where the project document is, the project, the access key and
// the drawing or folder to open first.
#pragma once

#include <QString>

class CSbvPntraMgr {
public:
    virtual ~CSbvPntraMgr() = default;

    // Reads the launch file; false with the loader's text or the refused version.
    bool ParseLaunchFile(const QString& path, QString& error);
    // The stored text. The access key is not in it: it stays in this computer's secret store
    // under the project's identifier (an older text's scrambled key is still read).
    void Save(QString& text) const;
    void Load(const QString& text);

    int Version = 0;
    QString AccessKey;
    QString ProjectUrl;
    QString DrillUp;
    QString StartFile;
    QString StartFolder;
    QString ProjectID;
};
