// One doxel of every kind, and the comparison of two doxels of a kind.
#include "model/doxels/tests/DoxKinds.h"

#include "model/doxels/SbvDoxAno.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/doxels/SbvDoxView.h"
#include "model/doxels/tests/DoxTestUtil.h"

#include "foundation/Font.h"

namespace {

// Named views store no creator.
void SetHeader(CSbvDox& dox, int n)
{
    // The number goes into three properties, so n = 3 gives the description Doxel "3", the ID 5.3
    // and the GUID GUID-3. A doxel that comes back mixed up with another is recognised by any of
    // them.
    dox.SetDesc(QStringLiteral("Doxel \"%1\"").arg(n));
    dox.SetID(QStringLiteral("5.%1").arg(n));
    dox.SetGuid(QStringLiteral("GUID-%1").arg(n));
    dox.SetPage(2);
    if (dox.GetTypeName() != QLatin1String("View"))
        dox.SetCreatedBy(QStringLiteral("estimator"));
}

std::unique_ptr<CSbvDoxTko> MakeTko()
{
    auto tko = std::make_unique<CSbvDoxTko>();
    SetHeader(*tko, 1);
    CRTrace trace = MakeTrace(CRTrace::Area, true);
    // Quotes and a backslash: the stored text carries escapes.
    trace.Desc = QStringLiteral("Slab \"east\" C:\\wing");
    trace.BidCode = QStringLiteral("03-300");
    tko->SetTrace(trace, nullptr);
    tko->AddPt(0, 0, false);
    tko->AddPt(100, 0, true);
    tko->AddPt(100, 100, false);
    tko->NewItem();
    // A negative coordinate in a second group: point lists write it unsigned, so a round trip has
    // to bring 4294967291 back as -5.
    tko->AddPt(-5, 7, false);
    // Point lists hold this value in hundredths (1.5 travels as R150), so two decimals come back
    // exactly.
    tko->SetPtValue(3, 1.5);
    tko->SetFactors(0.25, 0.5, 7);
    tko->SetScaleID(QStringLiteral("5.40"));
    tko->SetLabelPos(30, 40);
    tko->SetLeaderIdx(2);
    tko->SetPSrchLeg(3);
    tko->SetCreated(1234567);
    tko->SetTrFreeze(true);
    tko->SetExtAsn(1);
    const CRFont font(QStringLiteral("Courier"), 12.0, true, false, true);
    tko->SetFont(&font);
    // Recalculated last, when points, trace and factors are in place. The stream tests call
    // Recalc(1) on what they read before comparing, so both sides carry derived figures.
    tko->Recalc(1);
    return tko;
}

}  // namespace

std::vector<std::unique_ptr<CSbvDox>> OneOfEveryKind()
{
    std::vector<std::unique_ptr<CSbvDox>> all;
    all.push_back(MakeTko());
    const char* kinds[] = {"AnoLine", "AnoOval",   "AnoRect",   "AnoText", "AnoHLnk", "AnoScrb",
                           "AnoCloud", "AnoHiLt", "AnoPSRect", "AnoPSPoly", "AnoDim", "AnoPoly"};
    // The measurement took number 1. The twelve annotations take 2 to 13, which leaves 14 for the
    // view after the loop.
    int n = 2;
    for (const char* kind : kinds) {
        std::unique_ptr<CSbvDox> dox = CreateDoxel(QString::fromLatin1(kind), nullptr);
        // The cast is unchecked and the result of CreateDoxel is dereferenced, so the list above
        // may only name annotation kinds that CreateDoxel knows.
        auto& ano = static_cast<CSbvDoxAno&>(*dox);
        SetHeader(ano, n++);
        ano.AddPoint(10, 20, false);
        ano.AddPoint(-30, 40, false);
        // True starts a new point list in a scribble, which therefore gets two lists.
        ano.AddPoint(50, 60, true);
        ano.SetLineColor(0x123456);
        ano.SetBkColor(0x00FF00);
        ano.SetTextColor(0xABCDEF);
        ano.SetTrans(77);
        // A drawing link stores no line, font or font size.
        if (ano.GetAnoVals().KindCode != CSbvDoxAno::KindHLnk) {
            ano.SetLineThk(3);
            ano.SetScaleFont(true);
        }
        ano.SetLayerID(QStringLiteral("L7"));
        if (ano.GetArrow()) {
            CRArrow arrow;
            arrow.ArrowStyle = CRArrow::Solid;
            arrow.Size = 6;
            arrow.AtEnd = 1;
            ano.SetArrow(&arrow);
        }
        if (auto* link = dynamic_cast<CSbvDoxAnoHLnk*>(&ano))
            link->SetTarget(QStringLiteral("5.77"), QStringLiteral("500;10;20;1"));
        ano.RecalcBounds();
        all.push_back(std::move(dox));
    }
    auto view = std::make_unique<CSbvDoxView>();
    SetHeader(*view, n);
    view->View = QStringLiteral("1500;120;80;2");
    all.push_back(std::move(view));
    return all;
}

// The type of a alone picks the comparison, and b is cast to it unchecked: callers must pass two
// doxels of the same kind. What is neither a measurement nor an annotation is taken for a view.
bool SameDox(const CSbvDox& a, const CSbvDox& b)
{
    if (auto* t = dynamic_cast<const CSbvDoxTko*>(&a))
        return t->IsSameAs(static_cast<const CSbvDoxTko&>(b));
    if (auto* n = dynamic_cast<const CSbvDoxAno*>(&a))
        return n->IsSameAs(static_cast<const CSbvDoxAno&>(b));
    return static_cast<const CSbvDoxView&>(a).View == static_cast<const CSbvDoxView&>(b).View && a.GetVals() == b.GetVals();
}

