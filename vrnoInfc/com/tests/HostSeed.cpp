// The seeded install folder and project database of a library's test host.
#include "vrnoInfc/com/tests/HostSeed.h"

#include "data/DBaseCtr.h"
#include "data/DataLayer.h"
#include "foundation/ErrorSet.h"
#include "foundation/SbvPrefs.h"
#include "foundation/Var.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/projects/SbvItemNode.h"
#include "model/projects/SbvProj.h"
#include "model/records/Trace.h"
#include "platform/registry/Registry.h"
#include "platform/testing/TestEnv.h"
#include "standards/SbvStdsDBMgr.h"
#include "stores/SbvProjDBMgr.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// A temporary install folder and database are prepared here so that the library later finds them
// as it would find a real installation. The folders are entered in the registry first, because the
// settings and through them the stores are read from there. The project is stored before its
// drawing, measurements and item, which refer to it. The identifiers given on storing are copied
// to the seed for the tests. At the end the stores, the session and the settings are closed again,
// before the host loads the library.
const QString kScriptLib = QStringLiteral("Veltrano50Scripts.crs");

void AddDocument(CSbvProjDBMgr& db)
{
    CRDataSrc* docs = db.GetTable(CSbvProjDBMgr::Documents);
    std::unique_ptr<CRDataRec> rec = docs->NewRec();
    // The new record is cleared before it is filled, so the fields not named below hold the
    // table's cleared values.
    docs->NewRecClear(*rec);
    CRErrorSet errors;
    const std::pair<const char*, const char*> fields[] = {
        {"DocID", "5.1"}, {"ProjID", "5"}, {"DocDesc", "Ground floor"}, {"DocFile", "/plans/ground.pdf"}};
    for (const auto& [name, text] : fields) {
        CRVar v;
        v.SetStr(QString::fromLatin1(text));
        rec->SetFieldValue(*docs->FindField(QString::fromLatin1(name)), v, errors);
    }
    ASSERT_EQ(docs->Add(*rec), DataOk);
}

// Stores a measurement of a fixed rectangle and returns it, since the caller needs the GUID and
// identifier it holds after storing. The checks are of the EXPECT kind because ASSERT can't be
// used in a function that returns a value.
std::unique_ptr<CSbvDoxTko> AddTko(CSbvProjDBMgr& db, const QString& desc, int asnCount)
{
    auto tko = std::make_unique<CSbvDoxTko>(nullptr);
    CRTrace trace;
    trace.SetDefaults();
    trace.DataTypes[0] = CRTrace::Area;
    trace.FillStyle = CRTrace::FillSolid;
    trace.Desc = desc;
    trace.BidCode = QStringLiteral("03-300");
    tko->SetTrace(trace, nullptr);
    tko->SetDwgID(QStringLiteral("5.1"));
    tko->SetDesc(desc);
    tko->SetCreatedBy(QStringLiteral("estimator"));
    tko->SetExtAsn(asnCount);
    // The corners make a rectangle of 20 by 10. The tests count on its area of 200, perimeter of
    // 60 and open length of 50, so a change here changes their numbers.
    for (const POINT& p : {POINT{0, 0}, POINT{20, 0}, POINT{20, 10}, POINT{0, 10}})
        tko->AddPt(p.x, p.y, false);
    QString error;
    // The measurement gets its identifier first and is stored under it afterwards.
    EXPECT_EQ(db.NewDoxId(*tko), 1);
    EXPECT_EQ(db.AddDox(*tko, error), 1) << qPrintable(error);
    return tko;
}

void SeedDatabase(RHostSeed& seed, const QString& dataDir)
{
    CSbvPrefs* prefs = GetAppPrefs();
    ASSERT_TRUE(prefs);
    // The session needs the login from the settings and must be open before the project store is
    // used. The end of this function closes things in the opposite order.
    ASSERT_TRUE(InitCTreeSession(prefs->GetLogin()));
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    ASSERT_TRUE(db && db->IsOpen());
    CSbvStdsDBMgr::Get();
    CSbvProj proj;
    proj.ProjID = QStringLiteral("5");
    proj.Desc = QStringLiteral("Mall");
    proj.Folder = dataDir + QStringLiteral("/p5");
    QDir().mkpath(proj.Folder);
    QString error;
    ASSERT_EQ(db->AddProj(proj, &error), 1) << qPrintable(error);
    // The project is read back because its GUID is taken from the stored record and not from the
    // one passed in.
    CSbvProj stored;
    ASSERT_EQ(db->GetProj(QStringLiteral("5"), stored), 1);
    seed.projGuid = stored.Guid;
    AddDocument(*db);
    std::unique_ptr<CSbvDoxTko> slab = AddTko(*db, QStringLiteral("Slab"), 0);
    std::unique_ptr<CSbvDoxTko> counted = AddTko(*db, QStringLiteral("Footing"), 3);
    seed.slabGuid = slab->GetVals().Guid;
    seed.slabId = slab->GetOwnID();
    seed.countedGuid = counted->GetVals().Guid;
    seed.countedId = counted->GetOwnID();
    CSbvItemNode item;
    item.Desc = QStringLiteral("Piers");
    item.DataType = ItemTypeCount;
    item.Value = QStringLiteral("3.7");
    item.UomBase = 0;
    ASSERT_EQ(db->AddItemNode(QStringLiteral("5"), item, &error), 1) << qPrintable(error);
    seed.itemGuid = item.ItemGuid;
    // Both stores are closed before the session they work in ends.
    CSbvProjDBMgr::Release();
    CSbvStdsDBMgr::Get().Close();
    EndCTreeSession();
}

}  // namespace

// An ASSERT leaves just the function it stands in. A failure here returns to the caller, which has
// to check for it, while one inside SeedDatabase still lets the settings be freed below.
void SeedHost(RHostSeed& seed, QString& installDir)
{
    // The install folder holds the schema library and the program the library starts.
    installDir = vrnotest::MakeTempFolder(QStringLiteral("install"));
    const QString dataDir = vrnotest::MakeTempFolder(QStringLiteral("data"));
    ASSERT_TRUE(QFile::link(QStringLiteral(VRNO_SCRIPT_LIB), installDir + QLatin1Char('/') + kScriptLib));
    const RRegKey install = HKEY_LOCAL_MACHINE.Sub(QString::fromLatin1(CSbvPrefs::kInstallKey));
    ASSERT_EQ(RReg::CreateKey(install), ERROR_SUCCESS);
    ASSERT_EQ(RReg::SetValue(install, RRegValue::FromText(QStringLiteral("InstDir"), installDir)), ERROR_SUCCESS);
    ASSERT_EQ(RReg::SetValue(install, RRegValue::FromText(QStringLiteral("ProjectDir"), dataDir)), ERROR_SUCCESS);
    // The script source is set before the seeding, which is the first step here to ask for the
    // settings and open the stores.
    CSbvPrefs::SetScriptSource({QString(), 0, kScriptLib});
    SeedDatabase(seed, dataDir);
    FreeAppPrefs();
}
