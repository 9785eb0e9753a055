// Opening a project database of version 0008: the program upgrades it with the conversion
// window showing, and the formula items get back the item-usage rows that version never kept.
#include "stores/tests/cases/ProjDbEnv.h"
#include "stores/tests/upgrade/OldProjDb.h"

#include "data/DCvt.h"
#include "data/DbEnv.h"
#include "data/widgets/DlgDCvtProgress.h"
#include "foundation/MsgBox.h"
#include "model/projects/SbvItemNode.h"

#include <QApplication>
#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Notes what the conversion window shows while it is up.
class RCvtWindowWatch {
public:
    // A timer with interval 0 fires whenever the event loop gets to run. The watch therefore sees
    // the window only if the conversion processes events while it works.
    RCvtWindowWatch()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Look(); });
        m_timer.start(0);
    }
    const QStringList& Lines() const { return m_lines; }
    bool Seen() const { return m_seen; }

private:
    void Look()
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* window = dynamic_cast<CDlgDCvtProgress*>(w);
            if (!window || !window->isVisible())
                continue;
            // The picture is taken once, on the first sighting, because later ticks would only
            // overwrite it.
            if (!m_seen)
                window->grab().save(QStringLiteral("/tmp/vrno-dbcvt-progress.png"));
            m_seen = true;
            // Ticks can come many times during one table, so a line is noted only when new. The
            // list thus holds distinct texts in the order of their first appearance.
            for (const QString& line : {window->GetFileLine(), window->GetTableLine()})
                if (!line.isEmpty() && !m_lines.contains(line))
                    m_lines << line;
        }
    }

    QTimer m_timer;
    QStringList m_lines;
    bool m_seen = false;
};

}  // namespace

class ProjDbUpgradeTest : public ProjDbTest {
protected:
    // The fixture's database file made version 0008, with project 5's two items.
    ROldProjItems MakeVersion8()
    {
        // The manager must give up the file before it is replaced by an old one. The fixture's
        // pointer is cleared because it would otherwise refer to the released manager.
        CSbvProjDBMgr::Release();
        m_mgr = nullptr;
        std::optional<ROldProjItems> items = MakeVersion8ProjDb(m_dbPath);
        // ASSERT_TRUE cannot be used in a function that returns a value. On failure empty items go
        // back, and the callers stop at their own check that the formula ID is not empty.
        EXPECT_TRUE(items);
        return items.value_or(ROldProjItems{});
    }

    QStringList Users(const QString& itemId)
    {
        QStringList ids;
        m_mgr->ListItemUserIds(itemId, ids);
        return ids;
    }
};

TEST_P(ProjDbUpgradeTest, TheProgramUpgradesAVersion8FileWithItsWindowAndRebuildsTheItemUsage)
{
    const auto [number, formula] = MakeVersion8();
    ASSERT_FALSE(formula.isEmpty());

    // The progress window, the message recorder and the watch all have to be in place before Get,
    // which runs the whole conversion before it returns.
    InstallDbConvertProgress();
    RMsgBoxRecorder boxes;
    RCvtWindowWatch watch;
    m_mgr = CSbvProjDBMgr::Get();
    // Takes the window out again so that conversions in later tests run without it.
    SetDbConvertProgress(nullptr);
    ASSERT_TRUE(m_mgr->IsOpen());
    EXPECT_TRUE(m_mgr->IsConverted());
    EXPECT_EQ(m_mgr->GetOldVersion(), QLatin1String("0008"));
    ASSERT_EQ(boxes.Texts().size(), 1) << qPrintable(boxes.Texts().join('|'));
    EXPECT_TRUE(boxes.Texts().front().contains(QLatin1String("needs to be upgraded from version \"0008\"")));

    EXPECT_TRUE(watch.Seen());
    EXPECT_TRUE(watch.Lines().contains(QLatin1String("Converting Corvada50ProjData.ctr")))
        << qPrintable(watch.Lines().join('|'));
    EXPECT_TRUE(watch.Lines().contains(QLatin1String("Converting table ItemNode")))
        << qPrintable(watch.Lines().join('|'));
    // Gone once the file is done.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(dynamic_cast<CDlgDCvtProgress*>(w) && w->isVisible());

    // The formula item refers to the number item, so it must be listed as the number item's only
    // user. The version 0008 file held no such row, so it can only come from the upgrade.
    EXPECT_EQ(Users(number), QStringList{formula});
    CSbvItemNode node;
    ASSERT_EQ(m_mgr->GetItemNode(formula, 0, &node), 1);
    EXPECT_EQ(node.Fmla, QLatin1String("Up.{01} * 2"));
    EXPECT_TRUE(QFile::exists(CRDCvtBase::SavedPath(m_dbPath, QStringLiteral("0008"))));
}

TEST_P(ProjDbUpgradeTest, TheFixUpRunsOnlyForFilesOfVersion8OrOlder)
{
    const auto [number, formula] = MakeVersion8();
    ASSERT_FALSE(formula.isEmpty());
    // Converted as the conversion program does, then opened at the path.
    {
        // The scope ends the converter's hold on the file before managers open it. This route
        // converts the file but does not rebuild the usage rows, which the empty lists below
        // confirm.
        CRDCvtBaseSbv converter;
        converter.SetQuiet(true);
        ASSERT_TRUE(converter.OpenDatabase(QStringLiteral("SbvProjSchema"), m_dbPath, QStringLiteral("0015"), TRUE));
        ASSERT_TRUE(converter.IsConverted());
    }
    struct Case {
        const char* oldVersion;
        int evaluated;
    };
    // The order of the cases matters. The 0009 and 0014 passes must leave the usage list empty,
    // and 0008 comes last because it writes the rows; run earlier, it would break the isEmpty
    // check of the passes after it.
    for (const Case c : {Case{"0009", 0}, Case{"0014", 0}, Case{"0008", 2}}) {
        SCOPED_TRACE(c.oldVersion);
        std::unique_ptr<CSbvProjDBMgr> mgr = CSbvProjDBMgr::OpenConverted(m_dbPath, QString::fromLatin1(c.oldVersion));
        ASSERT_TRUE(mgr);
        QStringList ids;
        mgr->ListItemUserIds(number, ids);
        EXPECT_TRUE(ids.isEmpty()) << qPrintable(ids.join('|'));
        // The count is that of the items evaluated: 2 for the number and the formula item, 0 when
        // the old version is above 0008.
        EXPECT_EQ(mgr->FixUpAfterConversion(), c.evaluated);
        if (c.evaluated) {
            mgr->ListItemUserIds(number, ids);
            EXPECT_EQ(ids, QStringList{formula});
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sqlite, ProjDbUpgradeTest, ::testing::Values(RTestEngine::Sqlite), ProjDbEngineName);
