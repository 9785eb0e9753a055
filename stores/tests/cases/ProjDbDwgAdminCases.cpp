// The manager's drawing upkeep: a drawing or one of its pages renamed, and a moved drawing's file
// written, only over what was read (else the manager's answer); a drawing file deleted only when
// no other drawing names it and it lies in the project's folder; what keeps a drawing from a
// purge.
#include "stores/tests/cases/ProjDbEnv.h"

#include "data/DataLayer.h"
#include "model/drawing/SorbelDwg.h"
#include "foundation/MsgBox.h"
#include "model/projects/SbvDwgTag.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

namespace {

// Puts a drawing into project 5, which every caller has added first, and returns the ID that
// AddDwg left in the object. The check is an EXPECT because the fatal ASSERT macros compile only
// in functions returning void, so after a failed add the calling test runs on.
QString StoreNewDwg(CSbvProjDBMgr& mgr, const QString& desc)
{
    CSorbelDwg dwg;
    dwg.SetProjID(QStringLiteral("5"));
    dwg.Vals().Desc = desc;
    dwg.Vals().Rotation = 90;
    QString error;
    EXPECT_EQ(mgr.AddDwg(dwg, &error), 1) << qPrintable(error);
    return dwg.GetID();
}

}  // namespace

TEST_P(ProjDbTest, ADrawingIsRenamedAgainstTheRowItWasReadFrom)
{
    AddProject(QStringLiteral("5"));
    const QString id = StoreNewDwg(*m_mgr, QStringLiteral("First floor"));
    CSorbelDwg read;
    ASSERT_EQ(m_mgr->ReadDwg(id, read), 1);
    // One version variable serves all the writes. Each successful SetDwgDescRot replaces its
    // content with the version of the row just written, which is why the second call passes
    // without reading the row again.
    QByteArray version = read.GetRowVersion();
    ASSERT_FALSE(version.isEmpty());
    QString error;

    // Renamed twice with the version each write leaves; the rotation stays without degrees.
    ASSERT_EQ(m_mgr->SetDwgDescRot(id, QStringLiteral("Level 1"), -1, &version, error), 1) << qPrintable(error);
    ASSERT_EQ(m_mgr->SetDwgDescRot(id, QStringLiteral("Level 1 east"), 180, &version, error), 1) << qPrintable(error);
    CSorbelDwg after;
    ASSERT_EQ(m_mgr->ReadDwg(id, after), 1);
    EXPECT_EQ(after.GetVals().Desc, QLatin1String("Level 1 east"));
    EXPECT_EQ(after.GetVals().Rotation, 180);
    // The version handed back by the last write has to be the one a fresh read gives, or the next
    // write would be refused as if someone else had changed the row.
    EXPECT_EQ(after.GetRowVersion(), version);

    const std::unique_ptr<CRTestPeer> peer = OtherUser();
    ASSERT_EQ(peer->Run({QStringLiteral("change"), QStringLiteral("Documents"), id, QStringLiteral("DocDesc"),
                        QStringLiteral("Renamed elsewhere")}),
              0);
    // Kept to show that a refused write leaves the caller's version alone. If it moved on to the
    // other user's version, simply repeating the call would overwrite their change.
    const QByteArray stale = version;
    EXPECT_EQ(m_mgr->SetDwgDescRot(id, QStringLiteral("Mine"), -1, &version, error), 0);
    EXPECT_EQ(error, QLatin1String("Drawing has been changed by another user"));
    EXPECT_EQ(version, stale);
    ASSERT_EQ(m_mgr->ReadDwg(id, after), 1);
    EXPECT_EQ(after.GetVals().Desc, QLatin1String("Renamed elsewhere"));

    ASSERT_EQ(peer->Run({QStringLiteral("delete"), QStringLiteral("Documents"), id}), 0);
    // For a row that is gone, the answer is the deletion and not a change, even though the version
    // passed is empty.
    QByteArray none;
    EXPECT_EQ(m_mgr->SetDwgDescRot(id, QStringLiteral("Mine"), -1, &none, error), 0);
    EXPECT_EQ(error, QLatin1String("Drawing has been deleted by another user"));
}

TEST_P(ProjDbTest, APageIsRenamedOnlyWhileItsDescriptionIsTheOneRead)
{
    AddProject(QStringLiteral("5"));
    const QString id = StoreNewDwg(*m_mgr, QStringLiteral("Plans"));
    QString text;
    QByteArray version;
    // No description is stored for the page yet, so the read returns 0. The version it leaves is
    // still the right one to pass for the first write below.
    EXPECT_EQ(m_mgr->GetDwgPageDescVersion(id, 1, text, version), 0);
    QString error;
    ASSERT_EQ(m_mgr->SetDwgPageDescIfVersion(id, 1, QStringLiteral("Level 2"), version, error), 1) << qPrintable(error);
    ASSERT_EQ(m_mgr->GetDwgPageDesc(id, 1, text), 1);
    EXPECT_EQ(text, QLatin1String("Level 2"));
    // Another page is a setting of its own.
    EXPECT_EQ(m_mgr->GetDwgPageDesc(id, 0, text), 0);

    // Read back after the write above, this must equal the version which that write left in its
    // argument.
    QByteArray mine;
    ASSERT_EQ(m_mgr->GetDwgPageDescVersion(id, 1, text, mine), 1);
    EXPECT_EQ(mine, version);
    // Another session writes the page's name first.
    QByteArray theirs = mine;
    // Both sessions are played by the same manager. The write advances only the copy, so "mine"
    // stays at the version read before it and is refused next.
    ASSERT_EQ(m_mgr->SetDwgPageDescIfVersion(id, 1, QStringLiteral("Theirs"), theirs, error), 1);
    EXPECT_EQ(m_mgr->SetDwgPageDescIfVersion(id, 1, QStringLiteral("Mine"), mine, error), 0);
    // The refusal speaks of the project, not the drawing, unlike the one for SetDwgDescRot.
    EXPECT_EQ(error, QLatin1String("Project has been changed by another user"));
    ASSERT_EQ(m_mgr->GetDwgPageDesc(id, 1, text), 1);
    EXPECT_EQ(text, QLatin1String("Theirs"));
}

TEST_P(ProjDbTest, ADrawingFileIsDeletedOnlyWhenNoOtherDrawingNamesItAndItLiesInTheProjectFolder)
{
    AddProject(QStringLiteral("5"));
    AddProject(QStringLiteral("6"));
    const QString folder = m_folder + QStringLiteral("/p5");
    // Creates the missing folders and a three-byte file, and returns true only if all three bytes
    // were written. The QFile closes when the lambda returns, so no open handle is left when the
    // file is to be deleted.
    auto write = [](const QString& path) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write("II*") == 3;
    };
    const QString own = folder + QStringLiteral("/Arch/A101.tif");
    const QString shared = folder + QStringLiteral("/Arch/A102.tif");
    const QString outside = m_folder + QStringLiteral("/elsewhere/A103.tif");
    for (const QString& path : {own, shared, outside})
        ASSERT_TRUE(write(path));
    // The project comes from the ID, so "6.1" goes to project 6. An ASSERT in here leaves only the
    // lambda, not the test.
    auto row = [&](const char* id, const QString& file) {
        ASSERT_EQ(AddRow(CSbvProjDBMgr::Documents,
                         {{"DocID", QString::fromLatin1(id)}, {"ProjID", ProjIdOf(QString::fromLatin1(id))},
                          {"DocFile", file}}),
                  DataOk);
    };
    row("5.1", own);
    row("5.2", shared);
    // Another project's drawing names the shared file in another spelling.
    row("6.1", folder + QStringLiteral("/Arch/../Arch//A102.tif"));
    row("5.3", outside);

    RMsgBoxRecorder boxes;
    // Row 5.1 still names the file. The ID is passed so that the drawing's own row does not count
    // as another user of it.
    EXPECT_EQ(m_mgr->DeleteDwgFileIfFree(QStringLiteral("5.1"), own), 1);
    EXPECT_FALSE(QFileInfo::exists(own));
    EXPECT_TRUE(boxes.Texts().isEmpty());

    // Row 6.1 spells the path "/Arch/../Arch//A102.tif", which comes down to "/Arch/A102.tif". A
    // plain text comparison would miss it and delete a file that project 6 still needs.
    EXPECT_EQ(m_mgr->DeleteDwgFileIfFree(QStringLiteral("5.2"), shared), 0);
    EXPECT_TRUE(QFileInfo::exists(shared));
    EXPECT_EQ(boxes.Texts(),
              QStringList{QStringLiteral("Drawing file \"%1\" is in use by another drawing (6.1)").arg(shared)});

    // A file outside the project's folder is never the project's to delete.
    EXPECT_EQ(m_mgr->DeleteDwgFileIfFree(QStringLiteral("5.3"), outside), 0);
    // No row but 5.3 names this file, so its place alone is the reason for the refusal.
    EXPECT_TRUE(QFileInfo::exists(outside));
    // Nothing to delete counts as done.
    EXPECT_EQ(m_mgr->DeleteDwgFileIfFree(QStringLiteral("5.1"), own), 1);
}

TEST_P(ProjDbTest, WhatKeepsADrawingFromAPurgeIsFoundByItsOwnRows)
{
    AddProject(QStringLiteral("5"));
    // Neither 5.1 nor 5.2 gets a row in Documents; the answers come from the link and scale tables
    // alone. Each ID stands in just one of them, so a look into the wrong table would show.
    ASSERT_EQ(AddRow(CSbvProjDBMgr::IssueAsn, {{"IssueID", "5.800"}, {"DocDoxID", "5.1"}}), DataOk);
    ASSERT_EQ(AddRow(CSbvProjDBMgr::DocScales, {{"DocID", "5.2"}, {"ScaleID", "5.27"}}), DataOk);
    EXPECT_TRUE(m_mgr->HasIssueLinks(QStringLiteral("5.1")));
    EXPECT_FALSE(m_mgr->HasIssueLinks(QStringLiteral("5.2")));
    EXPECT_TRUE(m_mgr->HasDetailScales(QStringLiteral("5.2")));
    EXPECT_FALSE(m_mgr->HasDetailScales(QStringLiteral("5.1")));
    // "5.1" is no prefix of "5.10".
    EXPECT_FALSE(m_mgr->HasIssueLinks(QStringLiteral("5.10")));
}

TEST_P(ProjDbTest, AMovedDrawingsFileIsWrittenOnlyOverTheRowRead)
{
    AddProject(QStringLiteral("5"));
    const QString id = StoreNewDwg(*m_mgr, QStringLiteral("Plans"));
    // A second drawing, so that the list of the project's IDs has more than one entry to return.
    ASSERT_EQ(StoreNewDwg(*m_mgr, QStringLiteral("Roof")).isEmpty(), false);
    QStringList ids;
    m_mgr->ListProjDwgIds(QStringLiteral("5"), ids);
    EXPECT_EQ(ids.size(), 2);
    EXPECT_TRUE(ids.contains(id));

    CSbvDwgTag tag;
    QByteArray version;
    ASSERT_EQ(m_mgr->LoadDwgTagVersion(id, tag, version), 1);
    QString error;
    // The full path and the path relative to the project are written together, and the version
    // moves on with the row, as the comparison with "now" shows.
    ASSERT_EQ(m_mgr->SetDwgFileRow(id, QStringLiteral("/new/Plans.tif"), QStringLiteral("Plans.tif"), version, error), 1)
        << qPrintable(error);
    CSbvDwgTag moved;
    QByteArray now;
    ASSERT_EQ(m_mgr->LoadDwgTagVersion(id, moved, now), 1);
    EXPECT_EQ(moved.DocFile, QLatin1String("/new/Plans.tif"));
    EXPECT_EQ(moved.ProjRelPath, QLatin1String("Plans.tif"));
    EXPECT_EQ(now, version);

    const std::unique_ptr<CRTestPeer> peer = OtherUser();
    ASSERT_EQ(peer->Run({QStringLiteral("change"), QStringLiteral("Documents"), id, QStringLiteral("DocDesc"),
                        QStringLiteral("Renamed elsewhere")}),
              0);
    // The other user changed only the description, yet writing the file is refused too, because
    // the version covers the whole row and not single columns.
    EXPECT_EQ(m_mgr->SetDwgFileRow(id, QStringLiteral("/old/Plans.tif"), QString(), version, error), 0);
    EXPECT_EQ(error, QLatin1String("Drawing has been changed by another user"));
    ASSERT_EQ(m_mgr->LoadDwgTagVersion(id, moved, now), 1);
    EXPECT_EQ(moved.DocFile, QLatin1String("/new/Plans.tif"));
}
