// Making the project and standards databases on a server or in local files.
#include "companions/vrnoCnfg/ServerDbs.h"

#include "data/DBaseCtr.h"
#include "data/DbEnv.h"
#include "foundation/SbvPrefs.h"
#include "platform/db/PgEngine.h"

#include <QStringList>

namespace {

// Starts a session for the login, then works through a two-row table of databases, opening each
// one or creating it when its file is missing. Connect makes the server's own database only after
// a first attempt at a session has failed, then tries once more. Each step adds its outcome to one
// shared list of lines, which becomes the result's text. A failure in one row clears ok but does
// not stop the other row, while a missing session skips both.
struct RSystemDb {
    const char* what;
    const char* schema;
};

// The order counts: MakeSystemDatabases gives row 0 the project file name and row 1 the standards
// file name.
const RSystemDb kSystemDbs[] = {{"Project", "SbvProjSchema"}, {"Standards", "SbvStdsSchema"}};

// The session of the login; on a server without the system's database, that database is made
// first.
std::shared_ptr<CRDbSession> Connect(const CSbvDBLogin& login, QStringList& lines)
{
    const RDbLogin engine = CTreeEngineLogin(login);
    int err = DbOk;
    QString detail;
    std::shared_ptr<CRDbSession> session = CRDbSession::Start(engine, &err, &detail);
    // Only a server login goes on to the making of a database; a local one returns what it got.
    if (session || !engine.server)
        return session;
    bool made = false;
    QString why;
    if (PgMakeDatabase(engine, &made, &why) != DbOk) {
        lines << QStringLiteral("Could not connect to CTree Server \"%1\" (%2)\n%3")
                     .arg(CTreeServerName(login))
                     .arg(err)
                     .arg(why.isEmpty() ? detail : why);
        return nullptr;
    }
    if (made)
        lines << QStringLiteral("Server database \"%1\" created").arg(engine.database);
    // The first attempt left no session, so a new one is started whether the database was made
    // just now or not.
    session = CRDbSession::Start(engine, &err, &detail);
    if (!session)
        lines << QStringLiteral("Could not connect to CTree Server \"%1\" (%2)\n%3")
                     .arg(CTreeServerName(login))
                     .arg(err)
                     .arg(detail);
    return session;
}

}  // namespace

RMadeDbs MakeSystemDatabases(const CSbvDBLogin& login, const QString& dataFolder)
{
    RMadeDbs result;
    QStringList lines;
    std::shared_ptr<CRDbSession> session = Connect(login, lines);
    result.ok = session != nullptr;
    for (int row = 0; session && row < int(std::size(kSystemDbs)); ++row) {
        const RSystemDb& sys = kSystemDbs[row];
        const QString what = QString::fromLatin1(sys.what);
        QString stdsName;
        QString projName;
        CSbvPrefs::GetDataFileNames(0, &stdsName, &projName);
        const QString path = DbFilePath(login, dataFolder, row == 0 ? projName : stdsName);
        CRDCvtBaseSbv schemas(session);
        std::unique_ptr<CRDBaseCtr> db = schemas.CreateDatabase(QString::fromLatin1(sys.schema));
        if (!db) {
            lines << QStringLiteral("Couldn't create database for schema \"%1\"").arg(QLatin1String(sys.schema));
            result.ok = false;
            continue;
        }
        int err = DbOk;
        // This first open only tells a present file from a missing one. DbFileMissing alone leads
        // to creation (second argument 1 below); another error is reported, so a database that is
        // there but cannot be opened is not made anew.
        const bool exists = session->OpenFile(path, {}, &err) != nullptr;
        QString text;
        if (!exists && err != DbFileMissing) {
            lines << QStringLiteral("CTree error %1 opening \"%2\"").arg(err).arg(path);
            result.ok = false;
        } else if (db->Open(path, exists ? 0 : 1, &text)) {
            lines << QString::fromLatin1(exists ? "%1 database exists:\n  %2" : "%1 database created:\n  %2").arg(what, path);
        } else {
            lines << text;
            result.ok = false;
        }
    }
    result.text = lines.join(QLatin1Char('\n'));
    return result;
}
