// The name-mapping combo: descriptions in array order, each entry carrying its mapping, and
// a refill replacing what was there.
#include "standards/dialogs/NmMapCombo.h"

#include <QComboBox>

#include <gtest/gtest.h>

TEST(NmMapCombo, EntriesFollowTheArrayAndCarryTheirMappings)
{
    CVrnoNmMapArray maps;
    for (const char* desc : {"Plans", "Addenda", "Plans"}) {
        maps.push_back(std::make_unique<CVrnoNmMap>());
        maps.back()->Desc = QLatin1String(desc);
    }
    QComboBox combo;
    combo.addItem(QStringLiteral("old entry"));
    FillNmMapCombo(maps, &combo);
    ASSERT_EQ(combo.count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(combo.itemText(i), maps[size_t(i)]->Desc);
        EXPECT_EQ(GetNmMapComboItem(&combo, i), maps[size_t(i)].get());
    }
    EXPECT_EQ(GetNmMapComboItem(&combo, 3), nullptr);
    EXPECT_EQ(GetNmMapComboItem(&combo, -1), nullptr);
    FillNmMapCombo({}, &combo);
    EXPECT_EQ(combo.count(), 0);
}
