// A transfer file of the earlier Windows program, whose texts and paths are in the Windows code
// page (1252): every character arrives, and the export written again as UTF-8 reads back the same.
#include "stores/xfer/tests/cases/XferEnv.h"

#include "foundation/MsgBox.h"
#include "foundation/PathFns.h"
#include "foundation/TextDecode.h"
#include "platform/testing/TestEnv.h"
#include "model/projects/SbvDwgTag.h"
#include "model/projects/SbvItemNode.h"
#include "model/projects/SbvProj.h"
#include "stores/xfer/SbvProjXfer.h"

#include <QDir>

// Builds a transfer file byte by byte in code page 1252, imports it and compares the stored
// project, item and drawing with the Unicode texts they should have become. The project is then
// exported, and the bytes written are checked to be UTF-8. That export is imported into a second
// database, whose listing and own export must match the first ones. The steps build on one
// another: the project ID from the first import names the rows, the export and the second
// database's project, so a failed ASSERT ends the test.
TEST_P(XferTest, ATpxInTheWindowsCodePageImportsWholeAndRoundTripsAsUtf8)
{
    // On disk the folder and the drawing have this system's names; the file names them in 1252.
    const QString folder = Outside() + QStringLiteral("/Bau Süd ½");
    const QString drawing = folder + QStringLiteral("/Grundriß é 90°.pdf");
    ASSERT_TRUE(vrnotest::WriteFile(drawing, "plan"));
    // The letter d of "Süd" is written as \x64 because a hex escape takes in all hex digits that
    // follow it: "\xfcd" would be read as one number too large for a char. Letters such as the l
    // in "M\xfcller" are no hex digits and can stand as they are.
    const QByteArray cpFolder = Outside().toUtf8() + "/Bau S\xfc\x64 \xbd";
    // Bytes 0x80 and 0x96 are the euro sign and the en dash in 1252 but control characters in
    // Latin-1, so the item's description tells the two encodings apart. The accented letters alone
    // would not, as both encodings give them the same bytes.
    const QByteArray tpx = "Project {\n"
                           " Desc(\"Caf\xe9 S\xfc\x64 \xbd\")\n"
                           " Folder(\"" + cpFolder + "\")\n"
                           " Cust(\"M\xfcller & S\xf6hne\")\n"
                           " Loc(\"Ufer 5\xb0 Nord\")\n"
                           " Guid(\"{0C1A5E12-3B4D-4E5F-8A9B-0C1D2E3F4A5B}\")\n"
                           "}\n"
                           "ItemTree {\n"
                           " INodeLink {\n"
                           "  ItemNode {\n"
                           "   BrkdnCode(\"01\")\n"
                           "   Desc(\"W\xe4nde \x96 5 \x80/m\xb2\")\n"
                           "   DataType(\"S\")\n"
                           "   NodeID(\"3.10\")\n"
                           "   Value(\"\xbd Zoll\")\n"
                           "  }\n"
                           " }\n"
                           "}\n"
                           "Document {\n"
                           " ID(\"3.20\")\n"
                           " Desc(\"Grundri\xdf \xe9 \xfc\")\n"
                           " File(\"" + cpFolder + "/Grundri\xdf \xe9 90\xb0.pdf\")\n"
                           "}\n";
    ASSERT_FALSE(RIsValidUtf8(tpx)) << "the fixture must be in the code page";
    const QString cpPath = Outside() + QStringLiteral("/Cafe 1252.tpx");
    ASSERT_TRUE(vrnotest::WriteFile(cpPath, tpx));

    // The user picks the folder that holds the drawing.
    m_pickFolder = folder;
    // The recorder lives until the end of the test, so the texts of the second import are added to
    // those of the first. Two answers are queued, while the check after the first import allows
    // one box.
    RMsgBoxRecorder box;
    box.QueueAnswer(IDYES);
    box.QueueAnswer(IDYES);
    CSbvProjImpExp first;
    QString projId, guid;
    ASSERT_TRUE(ImportExportFile(first, cpPath, QString(), projId, guid, 0)) << qPrintable(box.Texts().join('|'));
    EXPECT_EQ(box.Texts().size(), 1) << qPrintable(box.Texts().join('|'));
    CSbvProj proj;
    ASSERT_TRUE(m_mgr->GetProj(projId, proj));
    EXPECT_EQ(proj.Desc, QStringLiteral("Café Süd ½"));
    EXPECT_EQ(proj.Folder, folder);
    EXPECT_EQ(proj.Customer, QStringLiteral("Müller & Söhne"));
    EXPECT_EQ(proj.Location, QStringLiteral("Ufer 5° Nord"));
    CSbvItemNode item;
    // The import puts the new project's ID in place of the part before the dot and keeps the
    // number after it: node 3.10 of the file becomes projId.10, and drawing 3.20 becomes
    // projId.20.
    ASSERT_TRUE(m_mgr->GetItemNode(projId + QStringLiteral(".10"), 0, &item));
    EXPECT_EQ(item.Desc, QStringLiteral("Wände – 5 €/m²"));
    EXPECT_EQ(item.Value, QStringLiteral("½ Zoll"));
    CSbvDwgTag dwg;
    ASSERT_TRUE(m_mgr->LoadDwgTag(projId + QStringLiteral(".20"), dwg));
    EXPECT_EQ(dwg.Desc, QStringLiteral("Grundriß é ü"));
    // Both paths are made canonical first, so a different spelling of the same file does not count
    // as a difference.
    EXPECT_EQ(MakeCanonicalPath(dwg.DocFile), MakeCanonicalPath(drawing));

    // The export is UTF-8 throughout.
    const QString utf8Path = Outside() + QStringLiteral("/Café.tpx");
    QString error;
    ASSERT_EQ(CreateExportFile(projId, nullptr, utf8Path, nullptr, error), 1) << qPrintable(error);
    const QByteArray exported = vrnotest::ReadFile(utf8Path);
    EXPECT_TRUE(RIsValidUtf8(exported));
    EXPECT_TRUE(exported.contains("Desc(\"Caf\xc3\xa9 S\xc3\xbc\x64 \xc2\xbd\")")) << exported.constData();
    // The euro sign, one byte 0x80 in the imported file, must now be the three bytes e2 82 ac.
    EXPECT_TRUE(exported.contains("\xe2\x82\xac/m\xc2\xb2")) << exported.constData();

    // Into another database under the same project ID: the same project, and the same file.
    const QStringList before = Listing(projId);
    SwitchDatabase(projId.toInt());
    CSbvProjImpExp second;
    QString againId, againGuid;
    ASSERT_TRUE(ImportExportFile(second, utf8Path, QString(), againId, againGuid, 0))
        << qPrintable(box.Texts().join('|'));
    // The listings and the two exports can be compared directly because the project has the same
    // ID in both databases, so this is settled first.
    ASSERT_EQ(againId, projId);
    EXPECT_EQ(Listing(againId), before);
    CSbvProj again;
    ASSERT_TRUE(m_mgr->GetProj(againId, again));
    EXPECT_EQ(again.Desc, proj.Desc);
    EXPECT_EQ(again.Folder, proj.Folder);
    const QString againPath = Outside() + QStringLiteral("/Café again.tpx");
    ASSERT_EQ(CreateExportFile(againId, nullptr, againPath, nullptr, error), 1) << qPrintable(error);
    // Byte for byte: nothing may be lost, added or reordered by a further round of import and
    // export.
    EXPECT_EQ(vrnotest::ReadFile(againPath), exported);
}
