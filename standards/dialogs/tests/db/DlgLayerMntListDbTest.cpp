// The layer visibility list and the layer editor over the standards database: layers added,
// renamed and deleted with the dialogs' messages, a layer another user deleted, Ctrl for every
// layer, the icon clicks of the selected row, what OK and Cancel store, and the editing lock.
#include "standards/dialogs/tests/db/TraceDlgSites.h"

#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "standards/SbvLayerLists.h"
#include "standards/SbvStdSec.h"
#include "standards/dialogs/DlgLayerMnt.h"
#include "standards/dialogs/DlgLayerMntList.h"
#include "standards/dialogs/ListBoxLayer.h"
#include "standards/dialogs/tests/ScaleSites.h"
#include "stores/SbvProjDBMgr.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

using L = CDlgLayerMntList;
using M = CDlgLayerMnt;

// Drives the layer list as a user would, finding rows by their text and buttons by their id, and
// reads the outcome back from where it is stored: the layers from m_stds, the default visibility
// from the application preferences and the drawing's setting from the project database. Editors
// opened by a button are modal, so their handler is queued before the button is pressed.
class DlgLayerMntListDbTest : public TraceDlgTest {
protected:
    static QStringList Rows(const L& dlg) { return ListTexts(dlg.GetList()); }
    static QString Selected(const L& dlg)
    {
        // With no row selected there is no layer, and the caller gets an empty string to compare.
        const CRLayer* layer = dlg.GetList()->GetSelLayer();
        return layer ? layer->Desc : QString();
    }
    static QRect RowRect(const L& dlg, const QString& desc)
    {
        CListBoxLayer* list = dlg.GetList();
        for (int i = 0; i < list->count(); ++i) {
            if (list->item(i)->text() == desc)
                return list->visualItemRect(list->item(i));
        }
        // The failure is recorded but does not stop the test; the caller goes on with an empty
        // rectangle.
        ADD_FAILURE() << qPrintable(desc);
        return {};
    }
    static void ClickRow(L& dlg, const QString& desc)
    {
        QTest::mouseClick(dlg.GetList()->viewport(), Qt::LeftButton, {}, RowRect(dlg, desc).center());
    }
    // A click on the left (default) or the right (drawing) icon of the row.
    static void ClickIcon(L& dlg, const QString& desc, bool right)
    {
        const QRect r = RowRect(dlg, desc);
        const int h = dlg.GetList()->GetItemHeight();
        // Each icon is taken to be as wide as the row is high. With a height of 20 the left icon
        // is hit 10 pixels from the row's left edge and the right one at 20 + 10 = 30.
        QTest::mouseClick(dlg.GetList()->viewport(), Qt::LeftButton, {},
                          QPoint(r.left() + (right ? h : 0) + h / 2, r.center().y()));
    }
    static void Press(L& dlg, int id) { QTest::mouseClick(dlg.GetButton(id), Qt::LeftButton); }
    // The layer editor that opens next: what it shows, then the description typed and OK.
    static void NextEditor(QString* shown, const QString& desc)
    {
        // The handler runs while the button press that follows is still inside the modal editor.
        // It captures the pointer itself, so the string behind it must live until that press
        // returns.
        OnNextModal([shown, desc](QDialog* d) {
            ASSERT_NE(qobject_cast<CDlgLayerMnt*>(d), nullptr);
            auto* edit = Ctrl<QLineEdit>(d, M::IdcDesc);
            *shown = edit->text();
            TypeInto(edit, desc);
            QTest::mouseClick(d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
    }
    // Reads the table again on each call, so it sees what is stored and not what the dialog holds.
    // The pointer belongs to m_listed, which the next call fills anew: use it before calling again
    // and don't keep it.
    CRLayer* StoredLayer(const QString& desc)
    {
        m_stds.ListLayers(m_listed);
        for (const auto& layer : m_listed) {
            if (layer->Desc == desc)
                return layer.get();
        }
        return nullptr;
    }
    static QString Pref(const QString& name)
    {
        // Starts empty, and the tests take an empty result to mean that no layer is hidden by
        // default.
        QString text;
        GetAppPrefs()->ReadStr(name, text);
        return text;
    }
    QString DwgPref()
    {
        QString text;
        // The place where the settings of document "12.4" are expected: project "12", drawing 4. A
        // test that uses another document ID cannot read its result here.
        m_mgr->GetProjPref(QStringLiteral("12"), QStringLiteral("Dwg4/Layers"), text, true);
        return text;
    }

    // Owns the layers whose addresses StoredLayer returns.
    CRLayerArray m_listed;
};

TEST_P(DlgLayerMntListDbTest, LayersAreAddedRenamedAndDeletedWithTheirMessages)
{
    L dlg;
    ASSERT_TRUE(ShowActive(&dlg));
    EXPECT_TRUE(Rows(dlg).isEmpty()) << "a new installation has no layers";
    EXPECT_TRUE(dlg.GetButton(L::IdcAdd)->isEnabled());
    EXPECT_FALSE(dlg.GetButton(L::IdcEdit)->isEnabled());
    EXPECT_FALSE(dlg.GetButton(L::IdcDelete)->isEnabled());
    // The visibility radios act on the selected layer, and an empty list has none.
    EXPECT_FALSE(dlg.GetRadio(M::IdcUserHide)->isEnabled());

    // A layer needs a description: the editor stays open until it has one.
    bool stayedOpen = false;
    // Two presses of OK in one handler: the first with an empty description must be refused, the
    // second ends the editor. Without the second the modal call would not return to the test.
    OnNextModal([&stayedOpen](QDialog* d) {
        QTest::mouseClick(d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        // Noted between the two presses, because afterwards the editor is closed in either case.
        stayedOpen = d->isVisible();
        TypeInto(Ctrl<QLineEdit>(d, M::IdcDesc), QStringLiteral("Walls"));
        QTest::mouseClick(d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    Press(dlg, L::IdcAdd);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(boxes.Texts(), QStringList({"Description required"}));
    ASSERT_NE(StoredLayer(QStringLiteral("Walls")), nullptr);
    EXPECT_FALSE(StoredLayer(QStringLiteral("Walls"))->ID.isEmpty()) << "a standards ID";
    EXPECT_EQ(Selected(dlg), QStringLiteral("Walls"));
    QString shown;
    for (const QString desc : {"Doors", "ceilings"}) {
        NextEditor(&shown, desc);
        Press(dlg, L::IdcAdd);
        // A new layer starts with a blank description, even though "Walls" is selected in the
        // list.
        EXPECT_TRUE(shown.isEmpty());
    }
    // Comparing by character code would put "ceilings" last, since lower-case letters come after
    // the capitals.
    EXPECT_EQ(Rows(dlg), QStringList({"ceilings", "Doors", "Walls"})) << "sorted without regard to case";
    EXPECT_TRUE(dlg.GetButton(L::IdcDelete)->isEnabled());
    Shot(&dlg, QStringLiteral("layer-list.png"));

    // Renaming moves the row to its place.
    ClickRow(dlg, QStringLiteral("ceilings"));
    NextEditor(&shown, QStringLiteral("Slabs"));
    Press(dlg, L::IdcEdit);
    EXPECT_EQ(shown, QStringLiteral("ceilings"));
    EXPECT_EQ(Rows(dlg), QStringList({"Doors", "Slabs", "Walls"}));
    EXPECT_EQ(Selected(dlg), QStringLiteral("Slabs"));
    EXPECT_NE(StoredLayer(QStringLiteral("Slabs")), nullptr);
    EXPECT_EQ(StoredLayer(QStringLiteral("ceilings")), nullptr);

    // Another user deletes "Slabs": editing it drops it, and the row now at its place is selected.
    QString message;
    // Deleted directly through m_stds, so the open dialog still shows and selects the row.
    ASSERT_TRUE(m_stds.DeleteLayer(StoredLayer(QStringLiteral("Slabs"))->ID, message));
    boxes.Clear();
    Press(dlg, L::IdcEdit);
    EXPECT_EQ(boxes.Texts(), QStringList({"Layer has been deleted by another user"}));
    EXPECT_EQ(Rows(dlg), QStringList({"Doors", "Walls"}));
    // "Slabs" was row 1 of three. With it gone, row 1 is "Walls".
    EXPECT_EQ(Selected(dlg), QStringLiteral("Walls"));

    // Delete asks; No keeps the layer.
    ClickRow(dlg, QStringLiteral("Doors"));
    boxes.Clear();
    // The answer has to be queued before the press, because the question is asked during the
    // click.
    boxes.QueueAnswer(IDNO);
    Press(dlg, L::IdcDelete);
    EXPECT_EQ(boxes.Texts(), QStringList({"Are you sure you want to delete layer \"Doors\""}));
    EXPECT_NE(StoredLayer(QStringLiteral("Doors")), nullptr);
    boxes.QueueAnswer(IDYES);
    Press(dlg, L::IdcDelete);
    EXPECT_EQ(StoredLayer(QStringLiteral("Doors")), nullptr);
    EXPECT_EQ(Rows(dlg), QStringList({"Walls"}));
    // "Doors" was row 0, and "Walls" has moved up into it.
    EXPECT_EQ(Selected(dlg), QStringLiteral("Walls"));

    // A layer another user deleted meanwhile: the delete says so and the row goes.
    ASSERT_TRUE(m_stds.DeleteLayer(StoredLayer(QStringLiteral("Walls"))->ID, message));
    boxes.Clear();
    boxes.QueueAnswer(IDYES);
    Press(dlg, L::IdcDelete);
    // The first text is the question whether to delete, the second the message that the layer is
    // gone.
    ASSERT_EQ(boxes.Texts().size(), 2);
    // Only the start and the end are compared, which leaves open how the layer is named between
    // the quotes.
    EXPECT_TRUE(boxes.Texts()[1].startsWith(QStringLiteral("Standard layer \""))) << qPrintable(boxes.Texts()[1]);
    EXPECT_TRUE(boxes.Texts()[1].endsWith(QStringLiteral("\" already deleted"))) << qPrintable(boxes.Texts()[1]);
    EXPECT_TRUE(Rows(dlg).isEmpty());
}

TEST_P(DlgLayerMntListDbTest, CtrlChangesEveryLayerAndOnlyOkStoresTheSettings)
{
    // The two IDs are kept because the preferences name layers by ID, not by description. "Area A"
    // becomes row 0 and "Area B" row 1.
    const QString a = AddStdLayer(QStringLiteral("Area A"));
    const QString b = AddStdLayer(QStringLiteral("Area B"));
    const QString docId = QStringLiteral("12.4");
    {
        L dlg;
        dlg.SetDwgId(docId);
        ASSERT_TRUE(ShowActive(&dlg));
        EXPECT_EQ(Selected(dlg), QStringLiteral("Area A")) << "the first row";
        EXPECT_TRUE(dlg.GetRadio(M::IdcUserShow)->isChecked());
        EXPECT_TRUE(dlg.GetRadio(M::IdcDwgDflt)->isChecked());
        EXPECT_TRUE(dlg.GetRadio(M::IdcDwgHide)->isEnabled()) << "a drawing is set";
        // Ctrl with "Hide" hides every layer by default; Cancel keeps the settings as they were.
        ClickRadio(dlg.GetRadio(M::IdcUserHide), Qt::ControlModifier);
        // Row 0 is the selected one, so a change in row 1 shows that Ctrl reached beyond the
        // selection. A DfltVis of 0 means hidden by default.
        EXPECT_EQ(dlg.GetList()->GetLayer(1)->DfltVis, 0);
        EXPECT_TRUE(dlg.IsChanged());
        dlg.reject();
    }
    // Read after the dialog's block has ended, so a write on destruction would be noticed as well.
    EXPECT_TRUE(Pref(RPref::LayerDflt).isEmpty());
    {
        L dlg;
        dlg.SetDwgId(docId);
        ASSERT_TRUE(ShowActive(&dlg));
        ClickRadio(dlg.GetRadio(M::IdcUserHide), Qt::ControlModifier);
        // Without Ctrl only the selected layer takes the drawing setting.
        ClickRow(dlg, QStringLiteral("Area B"));
        ClickRadio(dlg.GetRadio(M::IdcDwgShow));
        // Row 0 was not selected when "Show" was clicked, so it still follows its default.
        EXPECT_EQ(dlg.GetList()->GetLayer(0)->DwgVis, int(CRLayer::AsDefault));
        Shot(&dlg, QStringLiteral("layer-list-settings.png"));
        ASSERT_TRUE(ClickOk(dlg));
    }
    // The preference lists the layers hidden by default, their IDs joined by semicolons.
    EXPECT_EQ(Pref(RPref::LayerDflt), a + QLatin1Char(';') + b);
    // Only the layer that departs from its default is written, as "S" for shown followed by its
    // ID. "Area A" follows its default and leaves no entry.
    EXPECT_EQ(DwgPref(), QStringLiteral("S") + b);
    CRLayerArray listed;
    // Given the document ID, the listing applies both stored settings, so IsVisible gives the
    // combined result: "Area A" is hidden by its default, while for "Area B" the drawing's setting
    // wins.
    m_stds.ListLayers(listed, &docId);
    EXPECT_FALSE(FindLayerById(listed, a)->IsVisible());
    EXPECT_TRUE(FindLayerById(listed, b)->IsVisible()) << "shown on the drawing though hidden by default";

    // Without a drawing its setting cannot be changed, and OK leaves it as it is.
    L plain;
    ASSERT_TRUE(ShowActive(&plain));
    EXPECT_FALSE(plain.GetRadio(M::IdcDwgShow)->isEnabled());
    ClickRadio(plain.GetRadio(M::IdcUserShow), Qt::ControlModifier);
    ASSERT_TRUE(ClickOk(plain));
    // With every layer shown by default there is no ID left to list, so the preference becomes
    // empty again.
    EXPECT_TRUE(Pref(RPref::LayerDflt).isEmpty());
    EXPECT_EQ(DwgPref(), QStringLiteral("S") + b);
}

TEST_P(DlgLayerMntListDbTest, TheIconsOfTheSelectedRowStepItsState)
{
    AddStdLayer(QStringLiteral("Roof"));
    AddStdLayer(QStringLiteral("Site"));
    L dlg;
    dlg.SetDwgId(QStringLiteral("12.4"));
    ASSERT_TRUE(ShowActive(&dlg));
    // A click on the icons of a row that is not selected only selects it.
    ClickIcon(dlg, QStringLiteral("Site"), false);
    EXPECT_EQ(Selected(dlg), QStringLiteral("Site"));
    // A reference to the layer inside the list, so each StateOf below sees the effect of the click
    // just made.
    const CRLayer& site = *dlg.GetList()->GetSelLayer();
    // State 2 is the start: the drawing follows the default and the default is shown.
    EXPECT_EQ(CListBoxLayer::StateOf(site), 2);
    EXPECT_FALSE(dlg.IsChanged());

    // Every state after either icon (state = drawing state, plus 3 when hidden by default).
    const struct {
        // True for the drawing icon, false for the default icon.
        bool right;
        // The state expected after the click. Each step starts from the state before it, so steps
        // cannot be reordered or removed singly. Together they cover both icons from all six
        // states.
        int state;
    } steps[] = {{false, 5}, {false, 2}, {true, 0}, {true, 1}, {true, 0}, {false, 2}, {false, 5}, {true, 4},
                 {true, 3},  {true, 4},  {false, 5}, {true, 4}, {true, 3}, {false, 5}, {false, 2}, {true, 0},
                 {true, 1},  {false, 2}};
    // The left icon flips the default when the drawing follows it (2 to 5, 5 to 2) and otherwise
    // returns the drawing to the default (0 or 1 to 2, 3 or 4 to 5). The right icon first fixes
    // the drawing at what the default gives (2 to 0, 5 to 4) and then switches between shown and
    // hidden (0 and 1, 3 and 4).
    for (const auto& step : steps) {
        const int before = CListBoxLayer::StateOf(site);
        ClickIcon(dlg, QStringLiteral("Site"), step.right);
        EXPECT_EQ(CListBoxLayer::StateOf(site), step.state) << before << (step.right ? " right" : " left");
    }
    EXPECT_TRUE(dlg.IsChanged());
    // The radio groups follow.
    ClickIcon(dlg, QStringLiteral("Site"), false);
    // The steps ended in state 2, so this left click gives 5: hidden by default, with the drawing
    // following.
    EXPECT_TRUE(dlg.GetRadio(M::IdcUserHide)->isChecked());
    EXPECT_TRUE(dlg.GetRadio(M::IdcDwgDflt)->isChecked());
    ClickIcon(dlg, QStringLiteral("Site"), true);
    // From 5 the right icon gives 4, which is 3 for the hidden default plus 1 for hidden on the
    // drawing.
    EXPECT_TRUE(dlg.GetRadio(M::IdcDwgHide)->isChecked());
    EXPECT_EQ(CListBoxLayer::StateOf(*dlg.GetList()->GetLayer(0)), 2) << "the other row is untouched";
}

TEST_P(DlgLayerMntListDbTest, UnderALockThatProtectsLayersOnlyTheVisibilityChanges)
{
    const QString id = AddStdLayer(QStringLiteral("Walls"));
    // The lock is set before the dialog is shown, and the buttons are checked as they stand on
    // opening.
    CSbvStdSec& lock = CSbvStdSec::Get();
    lock.SetPassword(QStringLiteral("site"));
    lock.SetFlag(CSbvStdSec::Layers, true);
    lock.Save(false);
    L dlg;
    ASSERT_TRUE(ShowActive(&dlg));
    EXPECT_FALSE(dlg.GetButton(L::IdcAdd)->isEnabled());
    EXPECT_FALSE(dlg.GetButton(L::IdcDelete)->isEnabled());
    EXPECT_TRUE(dlg.GetButton(L::IdcEdit)->isEnabled());
    // Both flags start with the value the test does not expect, so an editor that never opened
    // fails the checks.
    bool descEnabled = true;
    bool radiosEnabled = false;
    OnNextModal([&](QDialog* d) {
        descEnabled = Ctrl<QLineEdit>(d, M::IdcDesc)->isEnabled();
        radiosEnabled = Ctrl<QRadioButton>(d, M::IdcUserHide)->isEnabled();
        ClickRadio(Ctrl<QRadioButton>(d, M::IdcUserHide));
        QTest::mouseClick(d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    Press(dlg, L::IdcEdit);
    EXPECT_FALSE(descEnabled);
    EXPECT_TRUE(radiosEnabled);
    EXPECT_TRUE(boxes.Texts().isEmpty()) << qPrintable(boxes.Texts().join('|'));
    EXPECT_EQ(dlg.GetList()->GetLayer(0)->DfltVis, 0) << "the editor's visibility is taken";
    EXPECT_TRUE(dlg.GetRadio(M::IdcUserHide)->isChecked());
    ASSERT_TRUE(ClickOk(dlg));
    // Visibility is stored as a preference and not in the standards layer, so it can be saved
    // under the lock. A single ID has no semicolon.
    EXPECT_EQ(Pref(RPref::LayerDflt), id);
}

TEST_P(DlgLayerMntListDbTest, ANewLayerFromTheEditorIsStoredWithItsDefault)
{
    std::unique_ptr<CRLayer> made;
    OnNextModal([](QDialog* d) {
        EXPECT_FALSE(Ctrl<QRadioButton>(d, M::IdcDwgHide)->isEnabled()) << "no drawing";
        TypeInto(Ctrl<QLineEdit>(d, M::IdcDesc), QStringLiteral("Hidden work"));
        ClickRadio(Ctrl<QRadioButton>(d, M::IdcUserHide));
        QTest::mouseClick(d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    // Runs the editor by itself, without the list dialog. A layer comes back only after OK, and
    // the caller owns it.
    made = M::AddNewLayer(nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_FALSE(made->ID.isEmpty());
    ASSERT_NE(StoredLayer(QStringLiteral("Hidden work")), nullptr);
    EXPECT_EQ(StoredLayer(QStringLiteral("Hidden work"))->ID, made->ID);
    // The default is stored by the time the call returns; no list dialog with its own OK is
    // involved.
    EXPECT_EQ(Pref(RPref::LayerDflt), made->ID);

    OnNextModal([](QDialog* d) { d->reject(); });
    EXPECT_EQ(M::AddNewLayer(nullptr), nullptr);
    m_stds.ListLayers(m_listed);
    // One layer is still the one made above, so cancelling stored nothing.
    EXPECT_EQ(m_listed.size(), 1u);
}

// Each test above runs once for each engine listed here, now only Sqlite.
INSTANTIATE_TEST_SUITE_P(Sqlite, DlgLayerMntListDbTest, ::testing::Values(RTestEngine::Sqlite), ProjDbEngineName);

}  // namespace
