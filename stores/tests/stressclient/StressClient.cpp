// One client of the stress case: adds measurements to drawing 5.1 of the project database on
// the server until its time is up, as the editor stores them, and prints what each add answered
// ("ok <id> <guid>" stored, "fail <guid> <message>" refused and not stored). An add the server
// did not answer is kept, as the editor keeps it, and settled once the server answers: found
// stored by its GUID, or added again.
#include "stores/SbvProjDBMgr.h"
#include "data/DBaseCtr.h"
#include "data/DataLayer.h"
#include "foundation/MsgBox.h"
#include "foundation/SbvPrefs.h"
#include "model/doxels/SbvDoxTko.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

void Say(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

bool ServerAnswers(CSbvProjDBMgr& mgr)
{
    auto* db = static_cast<CRDBaseCtr*>(mgr.GetDatabase());
    return db && db->CheckServer() == DataOk;
}

// One try to store a kept measurement; true when it is settled (and told).
bool Settle(CSbvProjDBMgr& mgr, CSbvDoxTko& tko)
{
    if (!ServerAnswers(mgr))
        return false;
    const QString guid = tko.GetVals().Guid;
    if (!tko.GetOwnID().isEmpty()) {
        // An earlier add may have been stored though its answer never came.
        if (std::unique_ptr<CSbvDox> row = mgr.LoadDox(tko.GetOwnID(), 0, 0); row && row->GetVals().Guid == guid) {
            Say(QStringLiteral("ok %1 %2").arg(tko.GetOwnID(), guid));
            return true;
        }
        if (!ServerAnswers(mgr))
            return false;
    }
    if (tko.GetOwnID().isEmpty() && !mgr.NewDoxId(tko))
        return false;
    QString error;
    if (mgr.AddDox(tko, error)) {
        Say(QStringLiteral("ok %1 %2").arg(tko.GetOwnID(), tko.GetVals().Guid));
        return true;
    }
    if (!ServerAnswers(mgr) || error == QLatin1String("Server not responding"))
        return false;
    Say(QStringLiteral("fail %1 %2").arg(guid, error));
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 5) {
        std::fprintf(stderr, "usage: stores_stress_client <host:port> <folder> <seconds> <name>\n");
        return 2;
    }
    SetMessageBoxResponder([](const RMsgBoxRequest& request) {
        std::fprintf(stderr, "message: %s\n", qPrintable(request.text));
        return RMsgBoxDefaultAnswer(request.type);
    });
    CSbvDBLogin login;
    login.IsServer = 1;
    login.Address = args[1];
    login.User = QStringLiteral("postgres");
    login.Folder = args[2];
    GetAppPrefs()->GetLogin() = login;
    if (!InitCTreeSession(login))
        return 3;
    int status = 0;
    {
        CSbvProjDBMgr* mgr = CSbvProjDBMgr::Get();
        if (!mgr->IsOpen())
            return 4;
        std::vector<std::unique_ptr<CSbvDoxTko>> kept;
        QElapsedTimer clock;
        clock.start();
        const qint64 end = args[3].toLongLong() * 1000;
        for (int n = 0; clock.elapsed() < end; ++n) {
            auto tko = std::make_unique<CSbvDoxTko>(nullptr);
            tko->SetDwgID(QStringLiteral("5.1"));
            tko->SetDesc(QStringLiteral("%1 %2").arg(args[4]).arg(n));
            for (const POINT& p : {POINT{0, 0}, POINT{10 + n % 50, 0}, POINT{10, 20}})
                tko->AddPt(p.x, p.y, false);
            tko->SetGuid(QStringLiteral("{%1-%2}").arg(args[4]).arg(n));
            kept.push_back(std::move(tko));
            std::erase_if(kept, [&](const auto& k) { return Settle(*mgr, *k); });
            if (!kept.empty())
                QThread::msleep(20);
        }
        // What is still kept is settled once the server answers again.
        QElapsedTimer wait;
        wait.start();
        while (!kept.empty() && wait.elapsed() < 60000) {
            std::erase_if(kept, [&](const auto& k) { return Settle(*mgr, *k); });
            if (!kept.empty())
                QThread::msleep(100);
        }
        for (const auto& k : kept)
            Say(QStringLiteral("unsettled %1").arg(k->GetVals().Guid));
        status = kept.empty() ? 0 : 5;
        CSbvProjDBMgr::Release();
    }
    EndCTreeSession();
    return status;
}
