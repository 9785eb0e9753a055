// Standard extension rows with their exact messages: new IDs and GUIDs on adding, the
// variable block kept in the row, a GUID given once to rows without one, the change count
// moved by every stored rewrite, and a row of a kind nobody registered read as none.
#include "standards/tests/stdscases/StdsDbEnv.h"

#include "data/DBaseCtr.h"
#include "model/extensions/tests/TestExtKind.h"

namespace {

std::unique_ptr<RTestExtStd> Studs(int spacing)
{
    auto std = std::make_unique<RTestExtStd>();
    std->Desc = QStringLiteral("Studs");
    std->Spacing = spacing;
    std->HelpLink = QStringLiteral("Count per wall");
    return std;
}

}  // namespace

TEST_P(StdsDbTest, ExtensionTemplatesAreStoredRewrittenAndDeletedWithTheirMessages)
{
    RTestExtKind kind;
    auto studs = Studs(16);
    auto joists = Studs(24);
    joists->Desc = QStringLiteral("Joists");
    QString message;
    const int changes = m_stds.NextStdExtChgCnt();
    ASSERT_TRUE(m_stds.AddStdExt(*studs, &message)) << qPrintable(message);
    ASSERT_TRUE(m_stds.AddStdExt(*joists, &message)) << qPrintable(message);
    EXPECT_FALSE(studs->ID.isEmpty());
    EXPECT_NE(studs->ID, joists->ID);
    EXPECT_FALSE(studs->Guid.isEmpty());
    EXPECT_NE(studs->Guid, joists->Guid);
    EXPECT_EQ(m_stds.NextStdExtChgCnt(), changes) << "adding is no change";
    EXPECT_FALSE(m_stds.AddStdExt(*studs, &message));
    EXPECT_EQ(message, QStringLiteral("An extension with ID \"%1\" already exists").arg(studs->ID));

    std::unique_ptr<CRDataRec> row;
    std::unique_ptr<CSbvExtStd> got = m_stds.GetStdExt(studs->ID, &row);
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->IsSame(*studs));
    EXPECT_EQ(got->Guid, studs->Guid);
    EXPECT_EQ(static_cast<RTestExtStd&>(*got).Spacing, 16);
    EXPECT_EQ(got->HelpLink, QLatin1String("Count per wall"));
    EXPECT_FALSE(m_stds.GetStdExt(QStringLiteral("999")));
    EXPECT_TRUE(m_stds.SeekStdExt(joists->ID, FALSE));
    EXPECT_TRUE(m_stds.FindStdExt(joists->ID, FALSE));

    static_cast<RTestExtStd&>(*got).Spacing = 12;
    ASSERT_TRUE(m_stds.UpdateStdExt(*got, row.get(), message)) << qPrintable(message);
    EXPECT_EQ(m_stds.NextStdExtChgCnt(), changes + 1);
    EXPECT_EQ(static_cast<RTestExtStd&>(*m_stds.GetStdExt(studs->ID)).Spacing, 12);
    EXPECT_FALSE(m_stds.UpdateStdExt(*got, row.get(), message));
    EXPECT_EQ(message, QLatin1String("Extension has been changed by another user"));
    EXPECT_EQ(m_stds.NextStdExtChgCnt(), changes + 1) << "a refused rewrite is no change";

    ASSERT_TRUE(m_stds.DeleteStdExt(studs->ID, message)) << qPrintable(message);
    EXPECT_FALSE(m_stds.DeleteStdExt(studs->ID, message));
    EXPECT_EQ(message, QStringLiteral("Standard extension \"%1\" already deleted").arg(studs->ID));
    EXPECT_FALSE(m_stds.UpdateStdExt(*got, nullptr, message));
    EXPECT_EQ(message, QLatin1String("Extension has been deleted by another user"));
    CSbvExtStdArray stds;
    m_stds.ListStdExts(stds);
    ASSERT_EQ(stds.size(), 1u);
    EXPECT_EQ(stds[0]->Desc, QLatin1String("Joists"));
}

TEST_P(StdsDbTest, ListingGivesRowsWithoutAGuidOneOnce)
{
    RTestExtKind kind;
    auto plain = Studs(16);
    QString message;
    ASSERT_TRUE(m_stds.AddStdExt(*plain, &message)) << qPrintable(message);
    // A row written before templates had GUIDs.
    std::unique_ptr<CRDataRec> row;
    std::unique_ptr<CSbvExtStd> old = m_stds.GetStdExt(plain->ID, &row);
    ASSERT_TRUE(old);
    old->Guid.clear();
    ASSERT_TRUE(m_stds.UpdateStdExt(*old, row.get(), message)) << qPrintable(message);
    ASSERT_TRUE(m_stds.GetStdExt(plain->ID)->Guid.isEmpty());

    CSbvExtStdArray first, second;
    m_stds.ListStdExts(first);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_FALSE(first[0]->Guid.isEmpty());
    const int changes = m_stds.NextStdExtChgCnt();
    m_stds.ListStdExts(second);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0]->Guid, first[0]->Guid);
    EXPECT_EQ(m_stds.GetStdExt(plain->ID)->Guid, first[0]->Guid);
    EXPECT_EQ(m_stds.NextStdExtChgCnt(), changes) << "the second listing changes nothing";

    // Without its kind a row is no template, and nothing is rewritten.
    CSbvExtMgr::RegisterKind(QStringLiteral("TestKind"), nullptr);
    EXPECT_FALSE(m_stds.GetStdExt(plain->ID));
    m_stds.ListStdExts(second);
    EXPECT_TRUE(second.empty());
}
