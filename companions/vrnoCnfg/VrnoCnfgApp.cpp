// The server configuration program's start and end.
#include "companions/vrnoCnfg/VrnoCnfgApp.h"

#include "companions/vrnoCnfg/VrnoCnfgDlg.h"
#include "foundation/SbvPrefs.h"

// Supplies the help text and runs the window once, turning its end into the exit code 0 or 1 that
// the help describes.
QString CVrnoCnfgApp::HelpText()
{
    return QStringLiteral(
        "Usage: VrnoCnfg [--help]\n"
        "\n"
        "Sets how every program of the system reaches its databases: on local files, or on a\n"
        "PostgreSQL database server with a data folder, an address (host or host:port), a user\n"
        "name and a password. OK stores the configuration for the current user; the password\n"
        "is kept in the secret store, never in the settings file. \"Create Databases\" makes\n"
        "the server's database and the project and standards databases where the values shown\n"
        "point. \"Copy\" and \"Paste\" carry the configuration to other machines in its\n"
        "scrambled text form, which includes the password.\n"
        "\n"
        "  -h, --help   show this text and exit\n"
        "\n"
        "Exit codes: 0 the configuration was stored, 1 cancelled, 2 bad arguments.\n");
}

int CVrnoCnfgApp::InitInstance()
{
    // Cancelled unless the dialog ends as accepted, so closing the window counts as a cancel too.
    int result = Cancelled;
    {
        // The inner block destroys the dialog before FreeAppPrefs runs, because the dialog's
        // handlers work on the settings object.
        CVrnoCnfgDlg dlg;
        result = dlg.exec() == QDialog::Accepted ? Saved : Cancelled;
    }
    FreeAppPrefs();
    return result;
}
