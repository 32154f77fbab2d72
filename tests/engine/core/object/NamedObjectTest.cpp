/*
 * Tests an object that carries an identifier, a name, a reference count, user data slots and
 * signals for renaming and destruction. It starts with one reference, and the last release
 * destroys it and fires the destroyed signal, so the heap objects here are ended by release and
 * not by delete. Observer records what the signals report, to be checked afterwards. Further tests
 * cover the counted list, which holds references to its elements, and the search by name.
 */
#include "engine/core/object/NamedObject.h"
#include "engine/core/property/XMLNode.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Vel3D;

namespace {

// Records what the two signals of named objects report.
struct Observer : sigslot::has_slots<> {
    // Copies the name and identifier while the object can still be read, because the pointer is no
    // longer valid once the last release has returned.
    void onDestroyed(NamedObject *object)
    {
        ++destroyedCount;
        nameAtDestruction = object->getName();
        idAtDestruction = object->getID();
    }
    void onRenamed(NamedObject *, const std::wstring &newName, const std::wstring &oldName)
    {
        renames.push_back(oldName + L"->" + newName);
    }

    int destroyedCount = 0;
    std::wstring nameAtDestruction;
    std::uint32_t idAtDestruction = 0;
    std::vector<std::wstring> renames;
};

// Identifiers come from a counter shared by the objects, so it is restarted before each test;
// exact values such as 0 and 5 depend on that.
class NamedObjects : public ::testing::Test {
protected:
    void SetUp() override { NamedObject::resetIdCounterForTesting(); }
};

} // namespace

TEST_F(NamedObjects, ObjectsWithoutANameAreCalledAfterTheirIdentifier)
{
    NamedObject first;
    NamedObject second;
    EXPECT_EQ(first.getID(), 0u);
    EXPECT_EQ(first.getName(), L"0");
    EXPECT_EQ(second.getName(), L"1");

    XMLNode withName;
    ASSERT_TRUE(parseXMLNode(withName, LR"(<T NAME="Karo" NAME="second"/>)", XML_SOURCE_TEXT));
    XMLNode emptyName;
    ASSERT_TRUE(parseXMLNode(emptyName, LR"(<T NAME=""/>)", XML_SOURCE_TEXT));
    XMLNode noName;
    // Attribute names are case-sensitive, so this node counts as having no NAME. The empty NAME
    // above is different: it is present and gives an empty name instead of the identifier.
    ASSERT_TRUE(parseXMLNode(noName, LR"(<T name="lower case"/>)", XML_SOURCE_TEXT));

    const NamedObject fromNode(withName);
    const NamedObject fromEmpty(emptyName);
    const NamedObject fromNothing(noName);
    const NamedObject named(L"given");
    EXPECT_EQ(fromNode.getName(), L"Karo");
    EXPECT_EQ(fromEmpty.getName(), L"");
    EXPECT_EQ(fromNothing.getName(), std::to_wstring(fromNothing.getID()));
    EXPECT_EQ(named.getName(), L"given");
    EXPECT_EQ(named.getID(), 5u) << "every constructor takes the next identifier";
    EXPECT_EQ(named.getRefCount(), 1);
}

TEST_F(NamedObjects, CopiesTakeNameAndUserDataButNotIdentityOrConnections)
{
    Observer observer;
    int payload = 0;
    NamedObject original(L"orig");
    original.setUserData(&payload, 1);
    // This makes the original's count 2, so the copy's count of 1 below shows that the count is
    // not copied. The release at the end brings it back to 1; it must not reach 0, because the
    // object lives on the stack.
    original.addRef();
    original.signalRenamed.connect(&observer, &Observer::onRenamed);

    NamedObject copy(original);
    EXPECT_EQ(copy.getName(), L"orig");
    EXPECT_EQ(copy.getID(), original.getID() + 1);
    EXPECT_EQ(copy.getRefCount(), 1);
    EXPECT_EQ(copy.getUserData(1), &payload);
    EXPECT_EQ(copy.getUserData(0), nullptr);
    copy.setName(L"copy");
    EXPECT_TRUE(observer.renames.empty()) << "the copy's signal starts empty";

    NamedObject other(L"other");
    const std::uint32_t otherId = other.getID();
    other = original;
    EXPECT_EQ(other.getName(), L"orig");
    EXPECT_EQ(other.getID(), otherId);
    // Assignment leaves the user data behind, whereas the copy constructor brought it over.
    EXPECT_EQ(other.getUserData(1), nullptr);
    EXPECT_EQ(NamedObject().getID(), otherId + 1) << "assignment uses up no identifier";
    original.release();
}

TEST_F(NamedObjects, SetNameAlwaysSignalsAndLoadNever)
{
    Observer observer;
    NamedObject object(L"a");
    object.nameChanged.connect(&observer, &Observer::onRenamed);
    object.setName(L"b");
    object.setName(L"b");

    XMLNode node;
    ASSERT_TRUE(parseXMLNode(node, LR"(<T NAME="loaded"/>)", XML_SOURCE_TEXT));
    object.load(node);
    EXPECT_EQ(object.getName(), L"loaded");
    object.load(XMLNode(L"T"));
    EXPECT_EQ(object.getName(), L"loaded") << "without NAME the name stays";

    const std::vector<std::wstring> expected = {L"a->b", L"b->b"};
    EXPECT_EQ(observer.renames, expected);
}

TEST_F(NamedObjects, SaveAppendsNameEveryTime)
{
    NamedObject object(L"first");
    XMLNode node(L"T");
    // Both saves go into one node, which then holds NAME twice, the older value first. Saving into
    // a fresh node is needed if load is to see the latest name.
    object.save(node);
    object.setName(L"second");
    object.save(node);
    ASSERT_EQ(node.countAttributes(), 2u);
    EXPECT_EQ(node.getAttributes()[1]->getValue(), L"second");

    NamedObject loaded(L"x");
    loaded.load(node);
    EXPECT_EQ(loaded.getName(), L"first") << "load reads the first NAME";
}

TEST_F(NamedObjects, LastReleaseDestroysAndSignalsOnce)
{
    Observer observer;
    auto *object = new NamedObject(L"doomed");
    object->destroyed.connect(&observer, &Observer::onDestroyed);
    EXPECT_EQ(observer.connected_signals().size(), 1u);

    // The count goes from 1 to 2, back to 1 and then to 0. After the second release the object
    // pointer dangles, so the remaining checks read only the observer.
    object->addRef();
    object->release();
    EXPECT_EQ(observer.destroyedCount, 0);
    object->release();
    EXPECT_EQ(observer.destroyedCount, 1);
    EXPECT_EQ(observer.nameAtDestruction, L"doomed");
    EXPECT_EQ(observer.idAtDestruction, 0u);
    EXPECT_TRUE(observer.connected_signals().empty()) << "the destroyed signal let go of the observer";

    // An observer that goes first leaves nothing behind in the object.
    NamedObject survivor(L"s");
    {
        Observer shortLived;
        survivor.signalDestroyed.connect(&shortLived, &Observer::onDestroyed);
    }
    EXPECT_TRUE(survivor.signalDestroyed.empty());
}

TEST_F(NamedObjects, UserDataSlotsGrowOnWriting)
{
    NamedObject object;
    int value = 7;
    EXPECT_EQ(object.getUserData(0), nullptr);
    // Writing slot 5 makes room for slots 0 to 4 as well, which read as null, as does a slot past
    // the end.
    object.setUserData(&value, 5);
    for (unsigned i = 0; i < 5; ++i)
        EXPECT_EQ(object.getUserData(i), nullptr) << "slot " << i;
    EXPECT_EQ(object.getUserData(5), &value);
    EXPECT_EQ(object.getUserData(6), nullptr);
}

TEST_F(NamedObjects, SortsByNameCodeUnitByCodeUnit)
{
    NamedObject b(L"b"), upperA(L"A"), a(L"a"), umlaut(L"\x00e4");
    std::vector<NamedObject *> list = {&b, &umlaut, &a, &upperA};
    std::sort(list.begin(), list.end(), [](const NamedObject *x, const NamedObject *y) {
        return NamedObject::lessByName(x, y);
    });
    std::wstring order;
    for (const NamedObject *o : list)
        order += o->getName();
    // The order is that of the character codes 0x41, 0x61, 0x62 and 0xE4.
    EXPECT_EQ(order, L"Aab\x00e4");
}

TEST_F(NamedObjects, RefListReleasesEachElementOnce)
{
    Observer observer;
    auto *kept = new NamedObject(L"kept");
    auto *adopted = new NamedObject(L"adopted");
    adopted->destroyed.connect(&observer, &Observer::onDestroyed);
    {
        NamedObjectRefList<NamedObject> list;
        // push_back adds a reference, so kept goes to 2, while adopt takes over the creator's
        // without adding one. When the list goes out of scope, kept drops to 1 and adopted to 0. A
        // null entry is allowed and counts towards the size.
        list.push_back(kept);
        list.push_back(nullptr);
        list.adopt(adopted);
        EXPECT_EQ(kept->getRefCount(), 2);
        EXPECT_EQ(list.size(), 3u);
    }
    EXPECT_EQ(observer.destroyedCount, 1) << "the adopted creator's reference was the last";
    EXPECT_EQ(kept->getRefCount(), 1);
    kept->release();
}

TEST_F(NamedObjects, FindNamedObjectGivesTheFirstExactMatch)
{
    NamedObject first(L"STATS"), upper(L"DEFAULT"), lower(L"default"), second(L"STATS"), padded(L"STATS ");
    // The null entry is passed over and the trailing blank keeps padded from matching, so the
    // search for STATS ends at first and never gets to second.
    const std::vector<NamedObject *> list = {nullptr, &padded, &lower, &first, &upper, &second};
    EXPECT_EQ(findNamedObject(list, L"STATS"), &first);
    EXPECT_EQ(findNamedObject(list, L"DEFAULT"), &upper) << "case counts";
    EXPECT_EQ(findNamedObject(list, L"STAT"), nullptr);
    EXPECT_EQ(findNamedObject(std::vector<NamedObject *>{}, L"STATS"), nullptr);
    // The order in the list decides, not the order of creation. Being declared after the objects,
    // held is destroyed before them and gives its references back while they still exist.
    NamedObjectRefList<NamedObject> held;
    held.push_back(&second);
    held.push_back(&first);
    EXPECT_EQ(findNamedObject(held, L"STATS"), &second) << "a counted list is searched the same way";
}
