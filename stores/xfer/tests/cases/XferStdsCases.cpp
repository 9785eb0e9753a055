// A project carried into another standards database with its drawing, a measurement, the
// extension template and the point symbol its trace uses: the import reads back what the
// export wrote, adding the template and the symbol to the standards under new IDs.
#include "standards/tests/stdscases/StdsDbEnv.h"

#include "stores/xfer/DwgXfer.h"
#include "model/extensions/SbvExtInst.h"
#include "model/extensions/SbvExtMgr.h"
#include "foundation/MsgBox.h"
#include "foundation/StrmTxt.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/records/PtSymLib.h"
#include "model/records/Trace.h"
#include "platform/testing/TestEnv.h"
#include "model/projects/SbvProj.h"
#include "stores/xfer/SbvProjXfer.h"

// Runs in one database: the project is exported to text, the template and symbol are deleted to
// stand for another computer, and the same text is imported twice. GUIDs tie the old objects to
// the new ones, since the IDs must differ after the import.
TEST_P(StdsDbTest, AProjectComesBackWithItsMeasurementExtensionAndPointSymbol)
{
    CSbvExtMgr::Release();
    std::unique_ptr<CSbvExtStd> made = CSbvExtMgr::Get().CreateFromKind(QStringLiteral("Joist"));
    ASSERT_TRUE(made);
    made->Desc = QStringLiteral("Studs");
    made->AddBuiltinVars();
    // Takes it for granted that the template is a formula one with a numeric item "Spacing"; the
    // casts and the lookup are unchecked. The default is kept as text.
    auto spacingOf = [](const CSbvExtStd& std) {
        return static_cast<const CSbvExtStdItemNum*>(static_cast<const CSbvExtStdFmla&>(std).FindItem(
                                                         QStringLiteral("Spacing")))
            ->Dflt;
    };
    // The template's default of 16 differs from the 19.2 set on the measurement below, so the
    // checks can tell which of the two came back.
    static_cast<CSbvExtStdItemNum*>(static_cast<CSbvExtStdFmla&>(*made).FindItem(QStringLiteral("Spacing")))->Dflt =
        QStringLiteral("16");
    QString message;
    const CSbvExtStd* added = CSbvExtMgr::Get().GetStd(CSbvExtMgr::Get().AddStd(*made, &message));
    ASSERT_TRUE(added) << qPrintable(message);
    // Copies, because the manager that owns the added template is released before the import.
    const QString extId = added->ID;
    const QString extGuid = added->Guid;
    ASSERT_FALSE(extGuid.isEmpty());

    CSbvPtSymLib& lib = CSbvPtSymLib::Get();
    lib.Load();
    CSbvPtSymbol outlet;
    outlet.Desc = QStringLiteral("Outlet");
    // One byte differs from the rest, so a blank or shifted picture would not compare equal at the
    // end.
    QByteArray picture(CSbvPtSymbol::PictureBytes, char(0xFF));
    picture[40] = char(0x0F);
    outlet.SetBits(picture);
    const CSbvPtSymbol* symbol = lib.Add(outlet);
    ASSERT_TRUE(symbol);
    const QString symId = symbol->ID;
    const QString symGuid = symbol->Guid;

    AddProject(QStringLiteral("12"), QStringLiteral("Tower"));
    const QString file = m_folder + QStringLiteral("/A1.pdf");
    ASSERT_TRUE(vrnotest::WriteFile(file, "plan"));
    ASSERT_EQ(AddRow(CSbvProjDBMgr::Documents, {{"DocID", QStringLiteral("12.1")}, {"ProjID", QStringLiteral("12")},
                                                {"DocDesc", QStringLiteral("Ground floor")}, {"DocFile", file}}),
              0);
    CRTrace trace;
    trace.SetDefaults();
    trace.DataTypes[0] = CRTrace::Length;
    trace.Desc = QStringLiteral("Wall studs");
    // The trace names the template by its ID in this database; the import has to replace that ID
    // with the new one.
    trace.SetExtID(extId);
    trace.SetPtSymbol(symbol);
    CSbvDoxTko tko;
    tko.SetTrace(trace, nullptr);
    tko.AddPt(10, 10, false);
    tko.AddPt(90, 40, false);
    tko.AddPt(90, 90, false);
    ASSERT_TRUE(tko.GetExtInst());
    // Set on this measurement's instance only, which exists once the trace is set; the template
    // keeps its 16.
    tko.GetExtInst()->SetVarNum(QStringLiteral("Spacing"), QStringLiteral("19.2"), 19.2);
    tko.Recalc(1);
    tko.SetDwgID(QStringLiteral("12.1"));
    tko.SetID(QStringLiteral("12.2"));
    QString error;
    ASSERT_EQ(m_mgr->AddDox(tko, error), 1) << qPrintable(error);

    // The drawing's own writer and reader carry its content.
    RProjXferHooks hooks;
    // Fills the empty hooks with the drawing functions; they stay installed for the whole process
    // until the empty set after the import replaces them.
    SetDwgXferHooks(hooks);
    SetProjXferHooks(hooks);
    CRStrmStrOut out;
    CSbvProjImpExp exporter;
    ASSERT_EQ(exporter.Export(QStringLiteral("12"), out, nullptr, nullptr), 1) << qPrintable(exporter.GetError());
    const QByteArray text = out.GetBuffer();
    EXPECT_EQ(text.count("DoxExt{"), 1) << text.constData();
    EXPECT_EQ(text.count("DoxPtSym{"), 1);

    // Another computer's standards: neither the template nor the symbol is there.
    ASSERT_TRUE(CSbvExtMgr::Get().DeleteStd(extId, &message)) << qPrintable(message);
    // Drops the manager's loaded templates too. The test's own object in "made" is not affected
    // and serves for the comparison later.
    CSbvExtMgr::Release();
    ASSERT_TRUE(lib.Delete(symId));
    ASSERT_FALSE(lib.FindByGuid(symGuid));

    RMsgBoxRecorder box;
    CRStrmStrIn in(text);
    CSbvProjImpExp importer;
    QString projId, guid;
    ASSERT_TRUE(importer.Import(in, m_folder, projId, guid, 0)) << qPrintable(box.Texts().join('|'));
    SetProjXferHooks({});
    // Project 12 is still in the database, so the imported one needs another number.
    ASSERT_NE(projId, QLatin1String("12"));

    const CSbvExtStd* ext = CSbvExtMgr::Get().FindByGuid(extGuid);
    ASSERT_TRUE(ext);
    EXPECT_NE(ext->ID, extId);
    // Read through the standards database, not taken from the manager, to show that the template
    // was stored.
    std::unique_ptr<CSbvExtStd> stored = m_stds.GetStdExt(ext->ID);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->Desc, QLatin1String("Studs"));
    EXPECT_EQ(stored->Guid, extGuid);
    EXPECT_EQ(spacingOf(*stored), QLatin1String("16"));
    EXPECT_TRUE(stored->IsSame(*made));
    const CSbvPtSymbol* back = lib.FindByGuid(symGuid);
    ASSERT_TRUE(back);
    EXPECT_NE(back->ID, symId);
    QByteArray bits;
    ASSERT_TRUE(back->GetBits(bits));
    EXPECT_EQ(bits, picture);

    std::vector<std::unique_ptr<CSbvDox>> doxs;
    m_mgr->ListDwgDoxs(projId + QStringLiteral(".1"), doxs, 0);
    ASSERT_EQ(doxs.size(), 1u);
    auto* imported = dynamic_cast<CSbvDoxTko*>(doxs[0].get());
    ASSERT_TRUE(imported);
    // Only the project part of an ID changes: 12.2 becomes 13.2 if the new project is 13.
    EXPECT_EQ(imported->GetOwnID(), projId + QStringLiteral(".2"));
    ASSERT_TRUE(imported->GetTrace());
    EXPECT_EQ(imported->GetTrace()->Desc, QLatin1String("Wall studs"));
    EXPECT_EQ(imported->GetTrace()->GetExtID(), ext->ID);
    EXPECT_EQ(imported->GetTrace()->GetPtSymID(), back->ID);
    EXPECT_EQ(imported->GetPtCount(), 3);
    // The measurement's instance of the template comes with its own values.
    ASSERT_TRUE(imported->GetExtInst());
    double spacing = 0.0;
    EXPECT_TRUE(imported->GetExtInst()->GetVarNum(QStringLiteral("Spacing"), spacing));
    // An exact comparison: 16 here would mean the template's default had replaced the
    // measurement's value.
    EXPECT_EQ(spacing, 19.2);

    // A second import finds both by their GUIDs and adds nothing.
    CRStrmStrIn again(text);
    // A fresh stream over the same text, as the first one has been read.
    ASSERT_TRUE(importer.Import(again, m_folder, projId, guid, 0)) << qPrintable(box.Texts().join('|'));
    CSbvExtStdArray stds;
    m_stds.ListStdExts(stds);
    EXPECT_EQ(stds.size(), 1u);
    int outlets = 0;
    // Counts by GUID, so other symbols in the library do not matter; each match adds 1.
    for (int i = 0; i < lib.GetCount(); ++i)
        outlets += lib.GetAt(i)->Guid == symGuid;
    EXPECT_EQ(outlets, 1);
    // The manager and the library are shared by the process, so both are emptied for the cases
    // that follow.
    CSbvExtMgr::Release();
    lib.Clear();
}
