// The element tree and its root: building and renumbering, hit tests, layout, the focus path
// and its notifications, the tab walk, and how notifications reach the dialog.
#include "GuiTestUtil.h"

#include "guikit/GuiBtn.h"
#include "guikit/GuiCnfg.h"
#include "guikit/GuiMsHndlr.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using namespace guitest;

namespace {

// Tests the element tree under a root with small elements that write their focus changes and
// paints to this one log, so the order across several elements can be compared as a single list.
// The fixture empties the log and makes a root without children; a test then adds its elements and
// calls Show, or only Relayout where no active window is needed. Notifications to the dialog are
// posted, so they appear in the window's notes only after the event loop has run, which is what
// Flush and the Click helper are for.
std::vector<std::string> g_log;

// A leaf of a fixed height that logs its focus changes and the mouse events it receives.
class Leaf : public CRGui {
public:
    explicit Leaf(std::string name, int height = 20, bool tabStop = true) : m_name(std::move(name)), m_height(height)
    {
        m_bTabStop = tabStop;
    }
    // Takes the width it is offered but keeps its own height, so the places in a stack can be
    // worked out from the heights given to the constructors.
    void SetSize(int width, int height) override
    {
        m_cx = width;
        m_cy = m_height;
    }
    void OnFocusChange(const RGuiPath& oldPath, const RGuiPath& newPath) override
    {
        // The sign is read during the call, so the log also shows that the focus path had already
        // changed when the element was told.
        g_log.push_back(m_name + (IsFocus() ? "+" : "-"));
    }
    void Paint(const RECT& clip) override { g_log.push_back("paint " + m_name); }
    bool OnMouse(int type, int flags, int x, int y) override
    {
        // Noted before the base class handles it, so the list holds the message whatever the base
        // answers.
        mouse.push_back(type);
        return CRGui::OnMouse(type, flags, x, y);
    }
    std::vector<int> mouse;
    std::string m_name;
    int m_height;
};

// A container that stacks its children and logs its focus changes.
class Box : public StackCont {
public:
    explicit Box(std::string name) : m_name(std::move(name)) {}
    void OnFocusChange(const RGuiPath& oldPath, const RGuiPath& newPath) override
    {
        // The base call may change the flag, so the old value is kept to mark a real change with
        // an exclamation mark. "A-!" means the box lost the focus, while "box+" means the focus
        // only moved between elements inside it.
        const int before = m_bHasFocus;
        CRGuiCont::OnFocusChange(oldPath, newPath);
        g_log.push_back(m_name + (m_bHasFocus ? "+" : "-") + (before != m_bHasFocus ? "!" : ""));
    }
    std::string m_name;
};

class RootLog : public CRGuiRoot {
public:
    using CRGuiRoot::CRGuiRoot;
    void OnFocusChange(const RGuiPath& oldPath, const RGuiPath& newPath) override
    {
        // The base runs first, so anything it logs through other elements comes before "root".
        CRGuiRoot::OnFocusChange(oldPath, newPath);
        g_log.push_back("root");
    }
};

// A button that is drawn by nothing: the test looks only at its command.
class PlainBtn : public CRGuiBtn {
public:
    using CRGuiBtn::CRGuiBtn;
    void Paint(const RECT&) override {}
    // Ignores the offered size, so the button is 100 by 30 wherever it is placed.
    void SetSize(int, int) override { CRGuiBtn::SetSize(100, 30); }
};

class TreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_log.clear();
        root = new RootLog(&window);
        root->setGeometry(0, 0, 300, 300);
    }
    void Show()
    {
        root->Relayout();
        ShowActive(&window);
        // Activating the window gives the focus to the first tab stop, which is logged; clearing
        // here leaves a test only its own changes.
        g_log.clear();
    }
    NotifyWindow window;
    RootLog* root = nullptr;
};

}  // namespace

TEST_F(TreeTest, InsertingAtTheFrontRenumbersTheChildren)
{
    auto* box = root->AddNew<Box>("box");
    CRGui* a = box->AddNew<Leaf>("a");
    CRGui* b = box->AddNew<Leaf>("b");
    CRGui* c = box->AddNew<Leaf>("c");
    box->InsertChild(0, std::make_unique<Leaf>("z"));
    EXPECT_EQ(box->GetCount(), 4);
    // The new leaf was moved into the box, so its pointer is read back from there; a, b and c must
    // follow at indexes 1 to 3.
    const CRGui* expected[] = {box->GetChild(0), a, b, c};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(box->GetChild(i), expected[i]);
        EXPECT_EQ(box->GetChild(i)->m_nIndex, i);
        EXPECT_EQ(box->GetChild(i)->m_pParent, box);
        EXPECT_EQ(box->GetChild(i)->m_pRoot, root);
        // Depth counts the steps from the root: the box is at 1 and its children are at 2.
        EXPECT_EQ(box->GetChild(i)->m_nDepth, 2);
    }
}

TEST_F(TreeTest, ASubtreeBuiltApartTakesTheRootAndDepthsWhenAttached)
{
    // Built without a root, so the leaf has a null root pointer until the whole subtree is
    // attached.
    auto outer = std::make_unique<Box>("outer");
    auto* inner = outer->AddNew<Box>("inner");
    CRGui* leaf = inner->AddNew<Leaf>("leaf");
    EXPECT_EQ(leaf->m_pRoot, nullptr);
    auto* holder = root->AddNew<Box>("holder");
    holder->AddChild(std::move(outer));
    EXPECT_EQ(leaf->m_pRoot, root);
    // Attaching has to reach every level below: holder 1, outer 2, inner 3, leaf 4.
    EXPECT_EQ(leaf->m_nDepth, 4);
    EXPECT_EQ(inner->m_nDepth, 3);
}

TEST_F(TreeTest, ChildIndexesOutOfRangeThrowAndLeaveTheTreeAlone)
{
    auto* box = root->AddNew<Box>("box");
    box->AddNew<Leaf>("a");
    // With one child, 0 is the only index that names a child, so both the one just past the end
    // and the negative one must throw.
    EXPECT_THROW(box->GetChild(1), std::invalid_argument);
    EXPECT_THROW(box->GetChild(-1), std::invalid_argument);
    EXPECT_THROW(box->PlaceChild(3, 10, 10, 0, 0), std::invalid_argument);
    EXPECT_THROW(box->RemoveChild(2), std::invalid_argument);
    EXPECT_THROW(box->InsertChild(5, std::make_unique<Leaf>("x")), std::invalid_argument);
    EXPECT_EQ(box->GetCount(), 1);
}

TEST_F(TreeTest, OverlappingChildrenAnswerAndPaintTheLaterOneLast)
{
    auto* box = root->AddNew<Box>("box");
    box->AddNew<Leaf>("first", 40);
    box->AddNew<Leaf>("second", 40);
    root->Relayout();
    // The arguments are index, width, height, x and y. The layout had put the second leaf at y =
    // 40; this moves it over the first, so both cover y from 0 to 39.
    box->PlaceChild(1, 300, 40, 0, 0);  // both at the same place
    box->SetOrigin(0, 0);
    EXPECT_EQ(box->ChildAt(10, 10), 1);
    POINT local{};
    EXPECT_EQ(box->ChildAt(10, 25, &local), 1);
    // The child lies at the origin, so the local point equals the point asked for.
    EXPECT_EQ(local.x, 10);
    EXPECT_EQ(local.y, 25);
    // Both leaves end at y = 40, so 45 hits neither and the answer is -1.
    EXPECT_EQ(box->ChildAt(10, 45), -1);
    g_log.clear();
    box->Paint(RECT{0, 0, 300, 300});
    // The later child is painted last and so lies on top, which agrees with the hit test that
    // answers 1.
    EXPECT_EQ(g_log, (std::vector<std::string>{"paint first", "paint second"}));
}

TEST_F(TreeTest, TheRootStacksItsChildrenFromTheTop)
{
    CRGui* first = root->AddNew<Leaf>("first", 100);
    // Higher than the root's 300 pixels on its own; it still starts where the first one ends, at
    // 100, and gets the full width.
    CRGui* second = root->AddNew<Leaf>("second", 500);
    root->Relayout();
    EXPECT_EQ(first->m_y, 0);
    EXPECT_EQ(first->m_cx, 300);
    EXPECT_EQ(second->m_y, 100);
    EXPECT_EQ(second->m_cx, 300);
}

TEST_F(TreeTest, AFocusChangeTellsTheLosersDeepestFirstThenTheRootThenTheGainers)
{
    auto* a = root->AddNew<Box>("A");
    auto* inA = a->AddNew<Leaf>("a1");
    auto* b = root->AddNew<Box>("B");
    auto* inB = b->AddNew<Leaf>("b1");
    Show();
    ASSERT_EQ(root->GetFocusElem(), inA);
    EXPECT_EQ(a->GetState() & GS_HASFOCUS, GS_HASFOCUS);
    g_log.clear();
    ASSERT_TRUE(root->SetFocusElem(inB, false));
    // The losers hear from the leaf upwards, then the root, then the gainers from the box
    // downwards. Both boxes carry the mark because each one's focus flag changed.
    EXPECT_EQ(g_log, (std::vector<std::string>{"a1-", "A-!", "root", "B+!", "b1+"}));
    EXPECT_EQ(a->GetState() & GS_HASFOCUS, 0);
    EXPECT_EQ(b->GetState() & GS_HASFOCUS, GS_HASFOCUS);
    EXPECT_EQ(root->GetFocusAt(1), b);
    EXPECT_EQ(root->GetFocusAt(2), inB);
    // The path ends at the leaf on level 2; asking beyond its end gives null and does not throw.
    EXPECT_EQ(root->GetFocusAt(3), nullptr);
}

TEST_F(TreeTest, TheTabWalkGoesDepthFirstAndSkipsWhatIsNoTabStop)
{
    auto* a = root->AddNew<Box>("A");
    CRGui* a1 = a->AddNew<Leaf>("a1");
    // Not a tab stop, so the walk runs a1, deep, b1; it enters the inner box to reach deep.
    a->AddNew<Leaf>("skip", 20, false);
    auto* inner = a->AddNew<Box>("inner");
    CRGui* deep = inner->AddNew<Leaf>("deep");
    auto* b = root->AddNew<Box>("B");
    CRGui* b1 = b->AddNew<Leaf>("b1");
    root->Relayout();
    // Without a focus element, Tab goes to the first tab stop and Shift+Tab to the last.
    EXPECT_TRUE(root->MoveFocus(RGuiPath::StepNext));
    EXPECT_EQ(root->GetFocusElem(), a1);
    // Drops the focus so that the backward walk also starts from nothing and has to pick the last
    // tab stop, b1.
    root->SetFocusElem(nullptr, true);
    EXPECT_TRUE(root->MoveFocus(RGuiPath::StepPrev));
    EXPECT_EQ(root->GetFocusElem(), b1);
    EXPECT_TRUE(root->MoveFocus(RGuiPath::StepPrev));
    EXPECT_EQ(root->GetFocusElem(), deep);
    EXPECT_TRUE(root->MoveFocus(RGuiPath::StepPrev));
    EXPECT_EQ(root->GetFocusElem(), a1);
    // At the first tab stop there is nothing before it: the walk does not wrap round, it answers
    // false and the focus stays.
    EXPECT_FALSE(root->MoveFocus(RGuiPath::StepPrev));
    EXPECT_EQ(root->GetFocusElem(), a1);
    EXPECT_TRUE(root->MoveFocus(RGuiPath::StepNext));
    EXPECT_EQ(root->GetFocusElem(), deep);
}

TEST_F(TreeTest, RemovingTheFocusElementMovesTheFocusToNoneAndTellsTheDialog)
{
    auto* box = root->AddNew<Box>("box");
    box->AddNew<Leaf>("a");
    CRGui* b = box->AddNew<Leaf>("b");
    Show();
    root->SetFocusElem(b, false);
    // Showing the window and setting the focus post notifications of their own; they are delivered
    // and dropped here so that those found later come from the removal.
    Flush();
    window.Clear();
    box->RemoveChild(1);
    // The focus is gone as soon as the child is removed; only the notification waits for the event
    // loop.
    EXPECT_EQ(root->GetFocusElem(), nullptr);
    Flush();
    ASSERT_TRUE(window.Has(RGuiCode::FocusChanged));
    // The argument 0 tells the dialog that no element has the focus.
    EXPECT_EQ(window.notes.back(), std::make_pair(int(RGuiCode::FocusChanged), RGuiArg(0)));
}

TEST_F(TreeTest, RemovingAChildBeforeTheFocusKeepsThePathOnTheSameElement)
{
    auto* box = root->AddNew<Box>("box");
    box->AddNew<Leaf>("a");
    box->AddNew<Leaf>("b");
    CRGui* c = box->AddNew<Leaf>("c");
    Show();
    root->SetFocusElem(c, false);
    // Moves c from index 2 to 1, so a focus path that still held the old index would now point
    // past the last child.
    box->RemoveChild(0);
    EXPECT_EQ(root->GetFocusElem(), c);
    EXPECT_EQ(root->GetFocusPath().GetPathLast(), c);
    EXPECT_TRUE(root->MoveFocus(RGuiPath::StepPrev));
    // The step back starts from the new index 1 and reaches b, which is now child 0; a stale index
    // would upset this step.
    EXPECT_EQ(root->GetFocusElem(), box->GetChild(0));
}

TEST_F(TreeTest, AFocusAskedForDuringAFocusChangeIsAppliedAfterIt)
{
    // An element that sends the focus on to another when it gains it.
    class Forwarder : public Leaf {
    public:
        Forwarder() : Leaf("fwd") {}
        void OnFocusChange(const RGuiPath& o, const RGuiPath& n) override
        {
            Leaf::OnFocusChange(o, n);
            // The element is told about losing the focus too. Without the IsFocus check it would
            // ask for the target again while the focus is leaving it.
            if (IsFocus() && target)
                m_pRoot->SetFocusElem(target, false);
        }
        CRGui* target = nullptr;
    };
    auto* box = root->AddNew<Box>("box");
    CRGui* a = box->AddNew<Leaf>("a");
    auto* fwd = box->AddNew<Forwarder>();
    CRGui* c = box->AddNew<Leaf>("c");
    // Set before the window is shown, which is harmless because the first focus goes to a and not
    // to this element.
    fwd->target = c;
    Show();
    ASSERT_EQ(root->GetFocusElem(), a);
    g_log.clear();
    root->SetFocusElem(fwd, false);
    // Both changes are finished when the call returns, with no need to run the event loop.
    EXPECT_EQ(root->GetFocusElem(), c);
    // The second change began only after every element had heard of the first.
    EXPECT_EQ(g_log, (std::vector<std::string>{"a-", "root", "box+", "fwd+", "fwd-", "root", "box+", "c+"}));
}

TEST_F(TreeTest, AButtonCommandNobodyKnowsReachesTheDialogAsItsCode)
{
    auto* box = root->AddNew<Box>("box");
    auto* button = box->AddNew<PlainBtn>(4711);
    Show();
    window.Clear();
    // Calls the command directly, without mouse events. The number given to the constructor is
    // what the dialog receives as the code, with argument 0.
    button->Click();
    Flush();
    ASSERT_EQ(window.notes.size(), 1u);
    EXPECT_EQ(window.notes[0], std::make_pair(4711, RGuiArg(0)));
}

TEST_F(TreeTest, AButtonClicksOnReleaseAndAPressMovedOffIsCancelled)
{
    auto* box = root->AddNew<Box>("box");
    box->AddNew<Leaf>("top", 40);
    auto* button = box->AddNew<PlainBtn>(77);
    button->m_bTabStop = 0;
    auto* below = box->AddNew<Leaf>("below", 40);
    Show();
    window.Clear();
    Click(root, Centre(button));
    EXPECT_EQ(window.Count(77), 1);
    // Pressed, moved off and released elsewhere: no click, and the release reaches the tree.
    window.Clear();
    Move(root, Centre(button));
    Press(root, Centre(button));
    EXPECT_EQ(button->m_bPressed, 1);
    Move(root, Centre(below));
    // Leaving the button clears its pressed state at once, before the release comes.
    EXPECT_EQ(button->m_bPressed, 0);
    // Forgets the messages of the move onto this leaf, so that the release is the only one left to
    // compare.
    below->mouse.clear();
    Release(root, Centre(below));
    EXPECT_EQ(window.Count(77), 0);
    EXPECT_EQ(below->mouse, std::vector<int>{RGM_LUP});
    // No handler may stay behind after the release, or it would go on receiving mouse messages
    // meant for the elements.
    EXPECT_EQ(root->GetMouseHandler(), nullptr);
}

TEST_F(TreeTest, ARightPressAndReleaseOnAnElementAsksItsDataSourceForTheMenu)
{
    class MenuDSrc : public TestDSrc {
    public:
        // Answers true, as a source that has shown a menu would, and keeps the element so the test
        // can tell which one was asked about.
        bool OnContextMenu(CRGui* element, int x, int y) override
        {
            asked.push_back(element);
            return true;
        }
        std::vector<CRGui*> asked;
    } dsrc;
    auto* box = root->AddNew<Box>("box");
    // Only the box has the source; the leaves have none of their own and reach it through their
    // parent.
    box->m_pDSrc = &dsrc;
    CRGui* a = box->AddNew<Leaf>("a", 40);
    CRGui* b = box->AddNew<Leaf>("b", 40);
    Show();
    Press(root, Centre(a), Qt::RightButton);
    Release(root, Centre(a), Qt::RightButton);
    // The source belongs to the box, but the element handed to it is the leaf under the mouse.
    EXPECT_EQ(dsrc.asked, std::vector<CRGui*>{a});
    // Released over another element: nothing is asked.
    Press(root, Centre(a), Qt::RightButton);
    Move(root, Centre(b));
    Release(root, Centre(b), Qt::RightButton);
    EXPECT_EQ(dsrc.asked.size(), 1u);
}

TEST_F(TreeTest, AFieldNameIsResolvedOnceThroughTheDataSource)
{
    TestDSrc dsrc;
    const int id = dsrc.Add("Depth", "3");
    auto* box = root->AddNew<Box>("box");
    box->m_pDSrc = &dsrc;
    CRGui* leaf = box->AddNew<Leaf>("a");
    leaf->m_strDSrcFld = "Depth";
    // Asking for the source also looks up the field name and stores the id in the element, as the
    // next check shows.
    EXPECT_EQ(leaf->GetDSrc(leaf), &dsrc);
    EXPECT_EQ(leaf->m_nFieldId, id);
    EXPECT_EQ(leaf->GetDSrc(leaf), &dsrc);
    // The second call uses the stored id, so two calls make one lookup.
    EXPECT_EQ(dsrc.findCalls, 1);
    // An unknown name stays unresolved.
    CRGui* other = box->AddNew<Leaf>("b");
    other->m_strDSrcFld = "Nothing";
    other->GetDSrc(other);
    EXPECT_EQ(other->m_nFieldId, -1);
}

TEST_F(TreeTest, StateIsExchangedUnderKeysOfTypeNames)
{
    // Stores nothing but the keys it is asked for. Reading answers false, as if no value had been
    // saved.
    class MapCnfg : public CRGuiCnfg {
    public:
        bool ReadStr(const QString& key, QString& out) override
        {
            read.push_back(key);
            return false;
        }
        int FindFirstValue(const QString&, const RKwdEntry*, QString&) override { return 0; }
        void WriteStr(const QString& key, const QString&) override { written.push_back(key); }
        QStringList read, written;
    } cnfg;
    // Uses the key exactly as given in both directions, so the test sees the path the tree walk
    // built.
    class Keeper : public Leaf {
    public:
        Keeper() : Leaf("k") { m_strType = "Keep"; }
        void ExchangeState(const QString& key, CRGuiCnfg& c, bool save) override
        {
            if (save)
                c.WriteStr(key, "1");
            else {
                QString v;
                c.ReadStr(key, v);
            }
        }
    };
    auto* box = root->AddNew<Box>("box");
    box->m_strType = "Panel";
    box->AddNew<Keeper>();
    // The walk appends the type name of each level to the prefix: "DlgTest/Gui", then Root, Panel
    // and Keep.
    ExchangeStateTree(cnfg, *root, "DlgTest/Gui", true);
    // With an empty prefix the key starts at Root, without a leading slash.
    ExchangeStateTree(cnfg, *root, QString(), false);
    EXPECT_EQ(cnfg.written, QStringList{"DlgTest/Gui/Root/Panel/Keep"});
    EXPECT_EQ(cnfg.read, QStringList{"Root/Panel/Keep"});
}
