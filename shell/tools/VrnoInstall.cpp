// The installation of the main program for the current user, as the installer does it: the
// install key's program and data folders, and the empty project and standards databases made
// from the shipped schemas when they are missing. Run again, it changes nothing that exists.
// With --file-types it (re)writes the desktop entry and file types of the program beside it;
// with --remove-file-types it removes them, and the program does not add them again.
#include "data/DBaseCtr.h"
#include "stores/SbvProjDBMgr.h"
#include "foundation/SbvPrefs.h"
#include "platform/registry/Registry.h"
#include "shell/DesktopTypes.h"
#include "standards/SbvStdsDBMgr.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cstdio>

namespace {

bool SetInstallValue(const QString& name, const QString& text, bool replace)
{
    const RRegKey key = HKEY_CURRENT_USER.Sub(QString::fromLatin1(CSbvPrefs::kInstallKey));
    if (RReg::CreateKey(key) != ERROR_SUCCESS)
        return false;
    if (!replace && RReg::Query(key, name))
        return true;
    return RReg::SetValue(key, RRegValue::FromText(name, text)) == ERROR_SUCCESS;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    const bool addTypes = args.contains(QStringLiteral("--file-types"));
    if (addTypes || args.contains(QStringLiteral("--remove-file-types"))) {
        QString error;
        const bool done = addTypes ? RegisterDesktopTypes(QCoreApplication::applicationDirPath() +
                                                          QStringLiteral("/Veltrano"),
                                                          &error)
                                   : UnregisterDesktopTypes(&error);
        SetDesktopTypesState(addTypes && done);
        if (!done)
            std::fprintf(stderr, "vrnoinstall: %s\n", qPrintable(error));
        return done ? 0 : 1;
    }
    QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Veltrano");
    const qsizetype at = args.indexOf(QStringLiteral("--data"));
    const bool dataGiven = at >= 0 && at + 1 < args.size();
    if (dataGiven)
        data = QDir(args[at + 1]).absolutePath();

    if (!SetInstallValue(QStringLiteral("InstDir"), QCoreApplication::applicationDirPath(), true) ||
        !SetInstallValue(QStringLiteral("ProjectDir"), data, dataGiven)) {
        std::fprintf(stderr, "vrnoinstall: the install values could not be written\n");
        return 1;
    }
    CSbvPrefs* prefs = GetAppPrefs();
    if (!prefs) {
        std::fprintf(stderr, "vrnoinstall: no settings\n");
        return 1;
    }
    data = prefs->GetProjectDir();
    if (!QDir().mkpath(data)) {
        std::fprintf(stderr, "vrnoinstall: cannot create %s\n", qPrintable(data));
        return 1;
    }
    QFile::setPermissions(data, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    int result = 1;
    if (InitCTreeSession()) {
        const bool made = CSbvProjDBMgr::Get()->IsOpen() && CSbvStdsDBMgr::Get().Open();
        CSbvStdsDBMgr::Get().Close();
        CSbvProjDBMgr::Release();
        EndCTreeSession();
        result = made ? 0 : 1;
    }
    FreeAppPrefs();
    if (result == 0)
        std::printf("Data folder: %s\n", qPrintable(data));
    return result;
}
