// The version 0008 project database of the upgrade cases.
#include "stores/tests/upgrade/OldProjDb.h"

#include "data/DCvt.h"
#include "data/tests/engine/EngineEnv.h"
#include "foundation/Strm.h"
#include "model/projects/SbvItemNode.h"
#include "model/projects/SbvProj.h"
#include "stores/SbvProjDBMgr.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The conversion the other way round: its "older" schema is the current one and its
// "current" one is 0008's.
class RDownToVersion8 : public CRDCvtBase {
public:
    // ConvertFile asks for the older schema under its name with the version appended. Called with
    // "0015" it gets the current schema as its source, and the plain name answers 0008's as its
    // target, so the file is converted downward.
    std::unique_ptr<CRStrmIn> OpenSchemaStream(const QString& schemaName) override
    {
        if (schemaName == QLatin1String("SbvProjSchema"))
            return ShippedStream(QStringLiteral("SbvProjSchema0008"));
        if (schemaName == QLatin1String("SbvProjSchema0015"))
            return ShippedStream(QStringLiteral("SbvProjSchema"));
        return nullptr;
    }
};

// Stops at the first step that fails and fills items only at the end, so a false return leaves
// them empty.
bool AddItems(CSbvProjDBMgr& mgr, const QString& folder, ROldProjItems& items)
{
    CSbvProj proj;
    proj.ProjID = QStringLiteral("5");
    proj.Desc = QStringLiteral("Old school");
    proj.Folder = folder + QStringLiteral("/p5");
    QDir().mkpath(proj.Folder);
    QString error;
    if (!mgr.AddProj(proj, &error))
        return false;
    CSbvItemBrkdnPtrArray levels;
    for (const char sep : {'-', '.'}) {
        auto level = std::make_unique<CSbvItemBrkdn>();
        // The level's number is the count before it is added: '-' gets "0" and '.' gets "1".
        level->Level = QString::number(levels.size());
        level->Separator = QLatin1Char(sep);
        levels.push_back(std::move(level));
    }
    mgr.SaveItemBrkdns(levels);
    CSbvItemNode number;
    number.ContID = proj.ProjID;
    number.BrkdnCode = QStringLiteral("01");
    // NodeID is not set here, so it can be used only after AddItemNode has succeeded.
    if (!mgr.AddItemNode(proj.ProjID, number, &error) || !mgr.SetItemNodeValue(number.NodeID, QStringLiteral("7")))
        return false;
    CSbvItemNode formula;
    formula.ContID = proj.ProjID;
    formula.BrkdnCode = QStringLiteral("02");
    formula.DataType = ItemTypeFormula;
    // Refers to the item coded 01, which is already stored at this point.
    formula.Fmla = QStringLiteral("Up.{01} * 2");
    if (!mgr.AddItemNode(proj.ProjID, formula, &error))
        return false;
    items = {number.NodeID, formula.NodeID};
    return true;
}

}  // namespace

std::optional<ROldProjItems> MakeVersion8ProjDb(const QString& path)
{
    ROldProjItems items;
    {
        // The manager lives only in this block: it must be gone before ConvertFile works on the
        // same file.
        std::unique_ptr<CSbvProjDBMgr> mgr = CSbvProjDBMgr::OpenConverted(path, QString());
        if (!mgr || !AddItems(*mgr, QFileInfo(path).absolutePath(), items))
            return std::nullopt;
    }
    RDownToVersion8 down;
    if (!down.ConvertFile(QStringLiteral("SbvProjSchema"), path, QStringLiteral("0015")))
        return std::nullopt;
    // The conversion's saved copy of the 0015 file goes, but only after success.
    QFile::remove(CRDCvtBase::SavedPath(path, QStringLiteral("0015")));
    return items;
}
