// Standard extension rows with their exact messages: new IDs and GUIDs on adding, the
// variable block kept in the row, a GUID given once to rows without one, the change count
// moved by every stored rewrite, a row of an unknown kind read as none, a row read with errors
// never written back, and the extension manager's templates surviving a restart.
#include "standards/tests/stdscases/StdsDbEnv.h"

#include "data/DBaseCtr.h"
#include "model/extensions/SbvExtMgr.h"

namespace {

// A joist template with its built-in variables and the spacing as its default.
std::unique_ptr<CSbvExtStdJoist> Joists(const char* desc, int spacing)
{
    auto std = std::make_unique<CSbvExtStdJoist>();
    std->Desc = QString::fromLatin1(desc);
    // "Spacing" is one of the built-in variables, so they have to be there before FindItem is
    // asked for it on the next line.
    std->AddBuiltinVars();
    static_cast<CSbvExtStdItemNum*>(std->FindItem(QStringLiteral("Spacing")))->Dflt = QString::number(spacing);
    std->HelpLink = QStringLiteral("https://example.invalid/joists");
    return std;
}

// Checks both casts, since it is given templates as they come back from the database. Another kind
// of template, or one without the variable, gives empty text and not a crash.
QString SpacingOf(const CSbvExtStd& std)
{
    const auto* fmla = dynamic_cast<const CSbvExtStdFmla*>(&std);
    const auto* item = fmla ? dynamic_cast<const CSbvExtStdItemNum*>(fmla->FindItem(QStringLiteral("Spacing"))) : nullptr;
    return item ? item->Dflt : QString();
}

// The extension manager starts afresh on both ends.
struct RFreshExtMgr {
    // The manager keeps its templates in memory. Releasing it first makes the next Get load from
    // this test's database. The destructor also runs when an assertion ends the test early, so
    // nothing stays behind.
    RFreshExtMgr() { CSbvExtMgr::Release(); }
    ~RFreshExtMgr() { CSbvExtMgr::Release(); }
};

}  // namespace

TEST_P(StdsDbTest, ExtensionTemplatesAreStoredRewrittenAndDeletedWithTheirMessages)
{
    RFreshExtMgr fresh;
    auto studs = Joists("Studs", 16);
    auto joists = Joists("Joists", 24);
    QString message;
    // Only differences from this value are checked. Asking for the count does not move it, as the
    // repeated calls below show.
    const int changes = m_stds.NextStdExtChgCnt();
    ASSERT_TRUE(m_stds.AddStdExt(*studs, &message)) << qPrintable(message);
    ASSERT_TRUE(m_stds.AddStdExt(*joists, &message)) << qPrintable(message);
    // AddStdExt writes the new ID and GUID into the template it was given.
    EXPECT_FALSE(studs->ID.isEmpty());
    EXPECT_NE(studs->ID, joists->ID);
    EXPECT_FALSE(studs->Guid.isEmpty());
    EXPECT_NE(studs->Guid, joists->Guid);
    EXPECT_EQ(m_stds.NextStdExtChgCnt(), changes) << "adding is no change";
    // studs carries its ID since the first add, so a second add is a conflict and does not make a
    // copy under a new ID.
    EXPECT_FALSE(m_stds.AddStdExt(*studs, &message));
    EXPECT_EQ(message, QStringLiteral("An extension with ID \"%1\" already exists").arg(studs->ID));

    std::unique_ptr<CRDataRec> row;
    std::unique_ptr<CSbvExtStd> got = m_stds.GetStdExt(studs->ID, &row);
    ASSERT_TRUE(got);
    // The row comes back as the class of its kind, not just as the base class, which the casts
    // below depend on.
    EXPECT_TRUE(dynamic_cast<CSbvExtStdJoist*>(got.get()));
    EXPECT_TRUE(got->IsSame(*studs));
    EXPECT_EQ(got->Guid, studs->Guid);
    EXPECT_EQ(SpacingOf(*got), QLatin1String("16"));
    EXPECT_EQ(got->HelpLink, QLatin1String("https://example.invalid/joists"));
    EXPECT_FALSE(got->ReadErrors);
    EXPECT_FALSE(m_stds.GetStdExt(QStringLiteral("999")));
    EXPECT_TRUE(m_stds.SeekStdExt(joists->ID, FALSE));
    EXPECT_TRUE(m_stds.FindStdExt(joists->ID, FALSE));

    static_cast<CSbvExtStdItemNum*>(static_cast<CSbvExtStdFmla&>(*got).FindItem(QStringLiteral("Spacing")))->Dflt =
        QStringLiteral("12");
    ASSERT_TRUE(m_stds.UpdateStdExt(*got, row.get(), message)) << qPrintable(message);
    EXPECT_EQ(m_stds.NextStdExtChgCnt(), changes + 1);
    EXPECT_EQ(SpacingOf(*m_stds.GetStdExt(studs->ID)), QLatin1String("12"));
    // row still holds the spacing of 16 while the stored row now has 12, so the rewrite is taken
    // for a conflict.
    EXPECT_FALSE(m_stds.UpdateStdExt(*got, row.get(), message));
    EXPECT_EQ(message, QLatin1String("Extension has been changed by another user"));
    EXPECT_EQ(m_stds.NextStdExtChgCnt(), changes + 1) << "a refused rewrite is no change";

    ASSERT_TRUE(m_stds.DeleteStdExt(studs->ID, message)) << qPrintable(message);
    EXPECT_FALSE(m_stds.DeleteStdExt(studs->ID, message));
    EXPECT_EQ(message, QStringLiteral("Standard extension \"%1\" already deleted").arg(studs->ID));
    // No earlier row is given, so the update has nothing to compare and reports that the row is
    // gone.
    EXPECT_FALSE(m_stds.UpdateStdExt(*got, nullptr, message));
    EXPECT_EQ(message, QLatin1String("Extension has been deleted by another user"));
    CSbvExtStdArray stds;
    m_stds.ListStdExts(stds);
    ASSERT_EQ(stds.size(), 1u);
    EXPECT_EQ(stds[0]->Desc, QLatin1String("Joists"));
}

TEST_P(StdsDbTest, ListingGivesRowsWithoutAGuidOneOnce)
{
    RFreshExtMgr fresh;
    auto plain = Joists("Studs", 16);
    QString message;
    ASSERT_TRUE(m_stds.AddStdExt(*plain, &message)) << qPrintable(message);
    // A row written before templates had GUIDs.
    std::unique_ptr<CRDataRec> row;
    std::unique_ptr<CSbvExtStd> old = m_stds.GetStdExt(plain->ID, &row);
    ASSERT_TRUE(old);
    old->Guid.clear();
    ASSERT_TRUE(m_stds.UpdateStdExt(*old, row.get(), message)) << qPrintable(message);
    // Makes sure of the starting point: neither the update nor the reading of a single row fills
    // in a GUID. Only the listing below does.
    ASSERT_TRUE(m_stds.GetStdExt(plain->ID)->Guid.isEmpty());

    CSbvExtStdArray first, second;
    m_stds.ListStdExts(first);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_FALSE(first[0]->Guid.isEmpty());
    // Taken after the first listing, because storing the new GUID was itself a rewrite.
    const int changes = m_stds.NextStdExtChgCnt();
    m_stds.ListStdExts(second);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0]->Guid, first[0]->Guid);
    // Read from the table again, which shows that the GUID was stored and not just set in the
    // listed copy.
    EXPECT_EQ(m_stds.GetStdExt(plain->ID)->Guid, first[0]->Guid);
    EXPECT_EQ(m_stds.NextStdExtChgCnt(), changes) << "the second listing changes nothing";

    // A row of a kind this program does not know is no template, and nothing is rewritten.
    auto odd = Joists("Odd", 16);
    // Base names the kind from which a reader chooses the class. Adding does not check it, so the
    // row is stored, but GetStdExt has no class for it and answers null.
    odd->Base = QStringLiteral("Scaffold");
    ASSERT_TRUE(m_stds.AddStdExt(*odd, &message)) << qPrintable(message);
    EXPECT_FALSE(m_stds.GetStdExt(odd->ID));
    m_stds.ListStdExts(second);
    // The unknown row is left out. The array already held one entry, so the listing also replaces
    // the old content.
    EXPECT_EQ(second.size(), 1u);
    EXPECT_EQ(m_stds.NextStdExtChgCnt(), changes);
}

TEST_P(StdsDbTest, ARowReadWithErrorsKeepsItsLaterVariablesAndIsNeverWrittenBack)
{
    RFreshExtMgr fresh;
    auto newer = Joists("Newer", 16);
    QString message;
    ASSERT_TRUE(m_stds.AddStdExt(*newer, &message)) << qPrintable(message);
    // The row as a later program could have written it: a mode this one does not know, and
    // no GUID yet.
    std::unique_ptr<CRDataRec> row;
    std::unique_ptr<CSbvExtStd> stored = m_stds.GetStdExt(newer->ID, &row);
    ASSERT_TRUE(stored);
    // The first variable gets the unknown mode, so that the three after it show whether reading
    // goes on past the error.
    static_cast<CSbvExtStdFmla&>(*stored).Items[0]->MPTko = 7;
    stored->Guid.clear();
    // This write is still allowed, because stored itself was read without errors. ReadErrors is
    // set only when the changed row is read back.
    ASSERT_TRUE(m_stds.UpdateStdExt(*stored, row.get(), message)) << qPrintable(message);
    const int changes = m_stds.NextStdExtChgCnt();

    std::unique_ptr<CSbvExtStd> read = m_stds.GetStdExt(newer->ID);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->ReadErrors);
    const auto& fmla = static_cast<const CSbvExtStdFmla&>(*read);
    // The four are Spacing, Rounding, Pitch and Width, so index 3 is the last one.
    ASSERT_EQ(fmla.GetItemCount(), 4) << "the variables after the unknown mode are read";
    EXPECT_EQ(fmla.GetItem(3)->Name, QLatin1String("Width"));

    // No earlier row is passed, so the refusal can only come from the reading errors and not from
    // a comparison. Writing the template back would lose what could not be read.
    EXPECT_FALSE(m_stds.UpdateStdExt(*read, nullptr, message));
    EXPECT_EQ(message, QLatin1String("Extension \"Newer\" could not be read completely and is not written back"));
    CSbvExtStdArray listed;
    m_stds.ListStdExts(listed);
    ASSERT_EQ(listed.size(), 1u);
    // A row without a GUID normally gets one when it is listed, as in the test before. Here that
    // would rewrite a row that was not fully understood.
    EXPECT_TRUE(m_stds.GetStdExt(newer->ID)->Guid.isEmpty()) << "no GUID rewrite of a row read with errors";
    EXPECT_EQ(m_stds.NextStdExtChgCnt(), changes);

    // The manager refuses it as well, and keeps what it holds.
    CSbvExtMgr& mgr = CSbvExtMgr::Get();
    CSbvExtStd* loaded = mgr.FindStd(newer->ID);
    ASSERT_TRUE(loaded);
    // FindStd points into the manager's own list, so the edit is made on a copy. Otherwise the
    // manager would hold the new text even after refusing it.
    std::unique_ptr<CSbvExtStd> edited = loaded->Copy();
    edited->Desc = QStringLiteral("Edited");
    EXPECT_FALSE(mgr.UpdateStd(*edited, &message));
    EXPECT_TRUE(message.contains(QLatin1String("is not written back"))) << qPrintable(message);
    EXPECT_EQ(mgr.FindStd(newer->ID)->Desc, QLatin1String("Newer"));
    EXPECT_EQ(m_stds.NextStdExtChgCnt(), changes);
}

TEST_P(StdsDbTest, ASavedJoistTemplateSurvivesRestartingTheManagerWithItsBuiltinVariables)
{
    RFreshExtMgr fresh;
    CSbvExtMgr& mgr = CSbvExtMgr::Get();
    // The kind is asked for in small letters, yet the stored Base below is "Joist". The lookup
    // ignores case and the template takes the kind's own spelling.
    std::unique_ptr<CSbvExtStd> made = mgr.CreateFromKind(QStringLiteral("joist"));
    ASSERT_TRUE(made);
    made->Desc = QStringLiteral("Floor joists");
    made->AddBuiltinVars();
    QString message;
    // The result is the template's place in the manager's list, or -1 when it was refused.
    const int at = mgr.AddStd(*made, &message);
    ASSERT_GE(at, 0) << qPrintable(message);
    const QString id = mgr.GetStd(at)->ID;
    const QString guid = mgr.GetStd(at)->Guid;
    EXPECT_FALSE(guid.isEmpty());

    // Drops everything in memory, so the template found next must come from the database. mgr
    // refers to the released manager and is not used after this.
    CSbvExtMgr::Release();
    CSbvExtStd* again = CSbvExtMgr::Get().FindStd(id);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->Base, QLatin1String("Joist"));
    EXPECT_EQ(again->Guid, guid);
    EXPECT_TRUE(again->IsSame(*made));
    const auto& joist = static_cast<const CSbvExtStdFmla&>(*again);
    QStringList names;
    for (const auto& item : joist.Items)
        names.append(item->Name);
    EXPECT_EQ(names, (QStringList{QStringLiteral("Spacing"), QStringLiteral("Rounding"), QStringLiteral("Pitch"),
                                  QStringLiteral("Width")}));
    // The kind's computed values come after the variables.
    int index = -1;
    EXPECT_TRUE(again->FindVar(QStringLiteral("count_total"), true, &index));
    // The four variables take the places 0 to 3, so the first computed value is at 4. The name was
    // given in small letters, so case does not matter here either.
    EXPECT_EQ(index, 4);
    EXPECT_FALSE(again->FindVar(QStringLiteral("Count_11_Foot"), true)) << "a name formulas use, no variable";

    // A refused add changes nothing in memory either.
    made->ID = id;
    EXPECT_EQ(CSbvExtMgr::Get().AddStd(*made, &message), -1);
    EXPECT_EQ(message, QStringLiteral("An extension with ID \"%1\" already exists").arg(id));
    // The ID is already taken, so the list still holds the one template from before.
    EXPECT_EQ(CSbvExtMgr::Get().GetStdCount(), 1);
}
