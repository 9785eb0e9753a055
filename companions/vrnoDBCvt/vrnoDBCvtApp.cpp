// The conversion program's start and end.
#include "companions/vrnoDBCvt/vrnoDBCvtApp.h"

#include "companions/vrnoDBCvt/vrnoDBCvtDlg.h"
#include "data/DBaseCtr.h"
#include "foundation/SbvPrefs.h"

// Runs the conversion window inside a local database session and turns its outcome into the exit
// code. InitInstance prepares the preferences, starts the session through StartLocalCTree, shows
// the dialog modally and then releases the session and the preferences in that order. If the
// session does not start, no window appears and the result stays NotCompleted.
QString CvrnoDBCvtApp::HelpText()
{
    return QStringLiteral(
        "Usage: vrnoDBCvt [--help]\n"
        "\n"
        "Brings the project and standards databases in the folder of this program up to the\n"
        "current version. Copy the program into the data folder and run it there, with no other\n"
        "program using the databases. When the current files are missing, the newest older pair\n"
        "is copied forward under the current names first. Both databases are backed up beside\n"
        "themselves (\"<file>.<date-time>.bak\") before they are converted, and put back from\n"
        "the backups when a conversion fails.\n"
        "\n"
        "  -h, --help   show this text and exit\n"
        "\n"
        "Exit codes: 0 the conversion completed, 1 it did not, 2 bad arguments.\n");
}

bool StartLocalCTree()
{
    // Local files only: the login of the settings is not used here.
    return InitCTreeSession(CSbvDBLogin{}) != 0;
}

int CvrnoDBCvtApp::InitInstance(const QString& dataFolder)
{
    // The source has to be set before GetAppPrefs is first called.
    CSbvPrefs::SetScriptSource({QStringLiteral("vrnoDBCvt"), 129, {}});
    CSbvPrefs* prefs = GetAppPrefs();
    if (prefs)
        prefs->SetDebugLogFile(QStringLiteral("RDebugOut.txt"));
    int result = NotCompleted;
    if (StartLocalCTree()) {
        {
            // The inner block destroys the dialog before EndCTreeSession, so nothing it holds
            // outlives the session.
            CvrnoDBCvtDlg dlg(dataFolder);
            dlg.exec();
            result = dlg.IsCompleted() ? Completed : NotCompleted;
        }
        EndCTreeSession();
    }
    FreeAppPrefs();
    return result;
}
