/*
 * Checks how a window keeps its child list: the order by layer, the signals sent, the references
 * held and the link back to the parent. Most tests build a small tree, change it through the
 * parent or the child, then compare the list, the reference counts and a text log of the signals.
 * Removal is tested from both ends, since the parent's list and the child's link must agree and a
 * child that was let go must no longer affect its former parent. The last test loads a whole tree
 * from XML text to check the sorting, layout and child limit there.
 */
#include "engine/gui/GUIFixture.h"

#include "engine/core/diagnostics/DataWarning.h"
#include "support/TestSupport.h"

#include <string>
#include <vector>

using namespace guitest;

namespace {

// Records the child-list signals of a window as text.
struct ChildSignals : sigslot::has_slots<> {
    // One list takes all four signals, so a comparison checks their order as well as their number.
    std::vector<std::wstring> log;

    // The window must exist before the recorder. Signals from children added earlier are not in
    // the log, so tests choose what they record by where they construct it.
    explicit ChildSignals(GUIWindow &w)
    {
        w.signalAddingChild.connect(this, &ChildSignals::adding);
        w.signalChildAdded.connect(this, &ChildSignals::added);
        w.signalRemovingChild.connect(this, &ChildSignals::removing);
        w.signalChildRemoved.connect(this, &ChildSignals::removed);
    }
    void adding(GUIWindow &c) { log.push_back(L"adding " + c.getName()); }
    // The flag carries the outcome: an add that was turned down still sends this signal, and the
    // suffix tells the two apart in the log.
    void added(GUIWindow &c, const bool &done) { log.push_back(L"added " + c.getName() + (done ? L"" : L" refused")); }
    void removing(GUIWindow &c) { log.push_back(L"removing " + c.getName()); }
    void removed(GUIWindow &c, const bool &done) { log.push_back(L"removed " + c.getName() + (done ? L"" : L" absent")); }
};

using testsupport::narrow;

// Joins the names in list order without a separator, so tests that use it give children one-letter
// names: "bac" means b, then a, then c.
std::wstring names(const GUIWindow &w)
{
    std::wstring out;
    for (const GUIWindow *c : w.getChildList())
        out += c->getName();
    return out;
}

// Sets the layer before the window has a parent, so the add already sorts by it. Writing EBENE on
// a child already in a list does not move it by itself.
WindowPtr layered(const std::wstring &name, std::int32_t layer)
{
    WindowPtr w = makeWindow(name);
    w->getDrawOptions().EBENE = layer;
    return w;
}

} // namespace

// Layers 1, 0, -1, 1 go in as a, b, c, d. Compared as unsigned, -1 is the largest value, so c
// comes last, and a stays before d because it was added first.
TEST_F(GUITest, ChildrenStaySortedByUnsignedLayerInInsertionOrder)
{
    WindowPtr parent = makeWindow(L"P");
    WindowPtr a = layered(L"a", 1), b = layered(L"b", 0), c = layered(L"c", -1), d = layered(L"d", 1),
              e = layered(L"e", 0);
    for (GUIWindow *w : {a.get(), b.get(), c.get(), d.get()})
        parent->addChild(w, false, true);
    // With false as the last argument the child goes in front of those with an equal layer: e
    // lands before b, where true would have put it after.
    parent->addChild(e.get(), false, false);
    EXPECT_EQ(names(*parent), L"ebadc") << "a negative layer lies above every other; equal layers keep their order";
}

TEST_F(GUITest, AddingAndRemovingChildrenFollowTheirSteps)
{
    WindowPtr parent = makeWindow(L"P", 100, 100, 50, 50);
    WindowPtr child = makeWindow(L"C", 5, 5, 10, 10);
    ChildSignals signals(*parent);
    EXPECT_TRUE(parent->addChild(nullptr, false, true));
    EXPECT_TRUE(signals.log.empty()) << "null is accepted silently";

    // This one reference belongs to the WindowPtr. Passing false as the second argument of
    // addChild keeps it there and makes the parent add its own.
    EXPECT_EQ(child->getRefCount(), 1);
    EXPECT_TRUE(parent->addChild(child.get(), false, true));
    EXPECT_EQ(child->getRefCount(), 2) << "the parent took a reference of its own";
    EXPECT_EQ(child->getParent(), parent.get());
    // The parent's corner (100, 100) plus the child's offset (5, 5) gives 105, and the size of 10
    // gives 115.
    EXPECT_EQ(child->getScreenRect(), FRect(105, 105, 115, 115)) << "laid out in the parent";
    // Adding a child twice sends the adding signal first and is refused only then, so a receiver
    // of that signal cannot assume the child will be added.
    EXPECT_FALSE(parent->addChild(child.get(), false, true));
    EXPECT_EQ(child->getRefCount(), 2) << "refused: no reference taken";
    EXPECT_EQ(signals.log, (std::vector<std::wstring>{L"adding C", L"added C", L"adding C", L"added C refused"}));

    signals.log.clear();
    WindowPtr other = makeWindow(L"O");
    ChildSignals otherSignals(*other);
    // Adding to a second parent needs no removal by the caller. The count stays at 2 because the
    // old parent's reference goes as the new one is taken.
    EXPECT_TRUE(other->addChild(child.get(), false, true));
    EXPECT_EQ(otherSignals.log, (std::vector<std::wstring>{L"adding C", L"added C"}));
    EXPECT_EQ(signals.log, (std::vector<std::wstring>{L"removing C", L"removed C"})) << "moved from the old parent";
    EXPECT_TRUE(parent->getChildList().empty());
    EXPECT_EQ(child->getParent(), other.get());
    EXPECT_EQ(child->getRefCount(), 2);

    signals.log.clear();
    otherSignals.log.clear();
    // The child is in other's list, not in parent's. The call returns false for parent, yet
    // follows the child's link and takes it out of other, so false does not mean that nothing
    // changed.
    EXPECT_FALSE(parent->removeChild(child.get()));
    EXPECT_EQ(signals.log, (std::vector<std::wstring>{L"removing C", L"removed C absent"}));
    EXPECT_EQ(otherSignals.log, (std::vector<std::wstring>{L"removing C", L"removed C"}))
        << "the parent the child's link names lets it go as well";
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_TRUE(other->getChildList().empty());
    EXPECT_EQ(child->getRefCount(), 1);
    // Removing null reports failure, while adding null reports success.
    EXPECT_FALSE(other->removeChild(nullptr));
}

TEST_F(GUITest, LayerChangesOfAChildResortOnlyItsCurrentParent)
{
    WindowPtr parent = makeWindow(L"P");
    WindowPtr a = layered(L"a", 1), b = layered(L"b", 2), c = layered(L"c", 3);
    b->addAnimationGoal(goalFrom(L"<ANIMATION_GOAL NAME=\"LOW\" INTERPOLATE_GUIRECTS=\"0\"><DRAWOPTIONS EBENE=\"0\"/>"
                                 L"</ANIMATION_GOAL>"));
    // Stores layer 2 as the unnamed goal, which the empty name selects below.
    b->storeDefaultGoal();
    for (GUIWindow *w : {a.get(), b.get(), c.get()})
        parent->addChild(w, false, true);
    b->jumpToGoal(L"LOW");
    EXPECT_EQ(names(*parent), L"abc") << "a jump does not re-sort";
    // Goes back to layer 2 first, so that the blend to LOW really changes the layer from 2 to 0.
    b->jumpToGoal(L"");
    b->setAnimationGoal(L"LOW", 1.0, false);
    b->update(1.0);
    EXPECT_EQ(names(*parent), L"bac") << "a blend step does";

    parent->removeChild(b.get());
    // By layer a (9) now belongs behind c (3), so a sort would turn the list into "ca". Finding
    // "ac" afterwards proves that none took place.
    a->getDrawOptions().EBENE = 9; // out of order until the next sort
    b->setAnimationGoal(L"", 1.0, false);
    b->update(1.0);
    EXPECT_EQ(b->getDrawOptions().EBENE, 2);
    EXPECT_EQ(names(*parent), L"ac") << "the removed child's layer changes reach its former parent no more";
}

TEST_F(GUITest, RemoveAllChildrenLetsThemGoWithoutSignals)
{
    WindowPtr parent = makeWindow(L"P");
    WindowPtr survivor = makeWindow(L"S");
    survivor->addAnimationGoal(goalFrom(L"<ANIMATION_GOAL NAME=\"UP\"><DRAWOPTIONS EBENE=\"4\"/></ANIMATION_GOAL>"));
    // Held by a plain pointer because its only reference is handed to the parent below; the test
    // must not release it.
    GUIWindow *owned = new GUIWindow(L"O");
    Listener gone;
    owned->signalDestroyed.connect(&gone, &Listener::onDestroyed);
    parent->addChild(survivor.get(), false, true);
    parent->addChild(owned, true, true);
    ChildSignals signals(*parent);
    parent->removeAllChildren();
    EXPECT_TRUE(signals.log.empty());
    EXPECT_EQ(gone.calls, 1) << "the handed-over child went with the parent's reference";
    EXPECT_EQ(survivor->getRefCount(), 1);
    EXPECT_EQ(survivor->getParent(), nullptr);

    WindowPtr a = layered(L"a", 1), c = layered(L"c", 3);
    signals.log.clear();
    parent->addChild(a.get(), false, true);
    parent->addChild(c.get(), false, true);
    // The same trap as in the layer test: a sort set off by the survivor would give "ca".
    a->getDrawOptions().EBENE = 9;
    survivor->setAnimationGoal(L"UP", 1.0, false);
    survivor->update(1.0);
    EXPECT_EQ(names(*parent), L"ac") << "the survivor's layer changes no longer re-sort the parent";
    // The survivor outlives its former parent and is then laid out, which would follow a dangling
    // link if the removal had left one.
    parent.reset();
    survivor->updateLayout();
    EXPECT_EQ(survivor->getParent(), nullptr);
}

TEST_F(GUITest, DestroyingAWindowRemovesItsChildrenLastFirst)
{
    WindowPtr keep = makeWindow(L"K");
    std::vector<std::wstring> order;
    {
        // Declared before the parent so that it is destroyed after it and still hears the signals
        // sent while the parent is being destroyed.
        Listener removing;
        WindowPtr parent = makeWindow(L"P");
        parent->addChild(new GUIWindow(L"A"), true, true);
        parent->addChild(keep.get(), false, true);
        parent->signalRemovingChild.connect(&removing, &Listener::onWindow);
        removing.onWindowAction = [&](GUIWindow &c) { order.push_back(c.getName()); };
    }
    EXPECT_EQ(order, (std::vector<std::wstring>{L"K", L"A"}));
    EXPECT_EQ(keep->getParent(), nullptr);
    EXPECT_EQ(keep->getRefCount(), 1);
}

TEST_F(GUITest, SetParentLinksWithoutAdding)
{
    WindowPtr parent = makeWindow(L"P", 100, 0, 50, 50);
    WindowPtr content = makeWindow(L"C", 1, 2, 3, 4);
    content->setParent(parent.get());
    EXPECT_EQ(content->getParent(), parent.get());
    EXPECT_TRUE(parent->getChildList().empty());
    // 100 + 1 and 0 + 2 give the corner; adding the size 3 x 4 gives 104 and 6.
    EXPECT_EQ(content->getScreenRect(), FRect(101, 2, 104, 6)) << "laid out in the new parent";

    WindowPtr holder = makeWindow(L"H");
    holder->addChild(content.get(), false, true);
    // Unlike addChild, this takes no reference: the holder's goes with its list entry, which
    // leaves only the test's own.
    content->setParent(parent.get());
    EXPECT_TRUE(holder->getChildList().empty()) << "the old parent let it go first";
    EXPECT_EQ(content->getRefCount(), 1);
    content->setParent(nullptr);
    EXPECT_EQ(content->getParent(), nullptr);
}

TEST_F(GUITest, ACopiedWindowHasItsOwnPartsAndNoFamily)
{
    WindowPtr parent = makeWindow(L"P");
    WindowPtr source = makeWindow(L"S", 10, 20, 30, 40);
    source->getOptions().setLayoutManager(L"DEFAULT");
    source->addAnimationGoal(goalFrom(L"<ANIMATION_GOAL NAME=\"AN\"><GUIRECT><POS_TL X_OFF=\"5\"/></GUIRECT></ANIMATION_GOAL>"));
    source->addTooltip(new GUITooltipParam(parse(L"<TOOLTIP NAME=\"T\" TEXT=\"x\"/>")));
    source->addMover(createWindowMover(parse(L"<GUI_MOVER TYPE=\"CATMULL\"/>")));
    source->setDrawer(createWindowDrawer(parse(L"<DRAWER TYPE=\"ROTATION\"/>")));
    source->setUserData(source.get());
    source->setUserId(L"U");
    // release() gives up the smart pointer's reference and the first true hands it to the source,
    // so the child has one owner.
    source->addChild(makeWindow(L"child").release(), true, true);
    parent->addChild(source.get(), false, true);
    Listener clicks;
    source->signalLeftClick.connect(&clicks, &Listener::onWindow);

    WindowPtr copy(source->clone());
    EXPECT_EQ(copy->getName(), L"S");
    EXPECT_NE(copy->getID(), source->getID());
    EXPECT_EQ(copy->getRefCount(), 1);
    EXPECT_TRUE(copy->getChildList().empty());
    EXPECT_EQ(copy->getParent(), nullptr);
    EXPECT_EQ(copy->getUserData(), nullptr);
    EXPECT_EQ(copy->getUserId(), L"U");
    EXPECT_EQ(copy->getRect(), source->getRect());
    copy->signalLeftClick.emit(*copy);
    EXPECT_EQ(clicks.calls, 0) << "no receivers";
    ASSERT_EQ(copy->getAnimationGoals().size(), 1u);
    EXPECT_NE(copy->getAnimationGoals()[0].get(), source->getAnimationGoals()[0].get());
    ASSERT_EQ(copy->getTooltips().size(), 1u);
    EXPECT_NE(copy->getTooltips()[0], source->getTooltips()[0]);
    EXPECT_EQ(copy->getTooltips()[0]->getOwner(), copy.get());
    ASSERT_EQ(copy->getMovers().size(), 1u);
    EXPECT_NE(dynamic_cast<GUIWindowMoverCatmull *>(copy->getMovers()[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<GUIWindowDrawerRotation *>(&copy->getDrawer()), nullptr);
    EXPECT_NE(copy->getOptions().getLayoutManager(), source->getOptions().getLayoutManager());

    copy->updateLayout();
    EXPECT_EQ(copy->getScreenRect(), FRect(10, 20, 40, 60));
    // The goal moves X_OFF from 10 to 5. A chain still tied to the source would move the source
    // instead, so both windows are checked.
    copy->setAnimationGoal(L"AN", 1.0, false);
    copy->update(1.0);
    EXPECT_FLOAT_EQ(copy->getRect().pos.X_OFF, 5.0f) << "the copy's goal chain blends the copy";
    EXPECT_FLOAT_EQ(source->getRect().pos.X_OFF, 10.0f);
}

TEST_F(GUISystemFixture, ChildrenOfANodeAreSortedAndLaidOutOnceAndStopAtTheBudget)
{
    // Children in three layers, each at its own offset inside the parent;
    // two more than a window may have.
    std::wstring file = L"<GUI><WINDOW NAME=\"P\"><WINDOW_PARAMS><GUIRECT><POS_TL X_OFF=\"100\" Y_OFF=\"50\"/>"
                        L"<SIZE X_OFF=\"400\" Y_OFF=\"300\"/></GUIRECT></WINDOW_PARAMS>\n";
    const std::size_t count = GUIWindow::kMaxChildren + 2;
    // Child i gets offset i % 7 and layer 2 - i % 3, so c0, c1, c2 have layers 2, 1, 0 and file
    // order differs from the sorted order.
    for (std::size_t i = 0; i < count; ++i)
        file += L"<WINDOW NAME=\"c" + std::to_wstring(i) + L"\"><WINDOW_PARAMS><GUIRECT><POS_TL X_OFF=\"" +
                std::to_wstring(i % 7) + L"\"/><SIZE X_OFF=\"5\" Y_OFF=\"5\"/></GUIRECT><DRAWOPTIONS EBENE=\"" +
                std::to_wstring(2 - i % 3) + L"\"/></WINDOW_PARAMS></WINDOW>\n";
    DataWarningLog log;
    XMLNode root;
    ASSERT_TRUE(parseXMLText(root, file + L"</WINDOW></GUI>", L"many.gui"));
    GUISystem::getInstance().loadGuiFile(root);
    GUIWindow *parent = GUISystem::getInstance().findWindow(L"P");
    ASSERT_NE(parent, nullptr);
    const std::vector<GUIWindow *> &children = parent->getChildList();
    ASSERT_EQ(children.size(), GUIWindow::kMaxChildren);
    const std::vector<std::wstring> expected = {L"many.gui:" + std::to_wstring(GUIWindow::kMaxChildren + 2) +
                                                L": GUI/WINDOW[P]/WINDOW[c" + std::to_wstring(GUIWindow::kMaxChildren) +
                                                L"]: the window has more than " +
                                                std::to_wstring(GUIWindow::kMaxChildren) +
                                                L" child windows; this one and those after it are skipped"};
    EXPECT_EQ(log.texts(), expected);
    // Layer 0 first, then 1 and 2, each in file order; every child laid out
    // in its parent.
    std::int32_t lastLayer = -1;
    // Compared only within a layer, as the index may fall when the next layer begins. The start
    // layer of -1 spares the first child this comparison.
    std::size_t lastIndex = 0;
    for (GUIWindow *child : children) {
        const std::int32_t layer = static_cast<std::int32_t>(child->getDrawOptions().EBENE);
        const std::size_t index = std::stoul(child->getName().substr(1));
        ASSERT_GE(layer, lastLayer) << narrow(child->getName());
        if (layer == lastLayer) {
            ASSERT_GT(index, lastIndex) << narrow(child->getName());
        }
        lastLayer = layer;
        lastIndex = index;
        // For example, c9 has offset 9 % 7 = 2 and so starts at 102. No child has a Y offset, so
        // all share the parent's top of 50.
        ASSERT_EQ(child->getScreenRect().left, 100.0f + static_cast<float>(index % 7)) << narrow(child->getName());
        ASSERT_EQ(child->getScreenRect().top, 50.0f) << narrow(child->getName());
    }
}
