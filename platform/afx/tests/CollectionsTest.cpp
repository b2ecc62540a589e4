/*
 * Drives small arrays, lists and maps and compares their contents, lookups and walks with expected
 * values. The tests build their containers on the stack, so no state passes from one to another.
 * Lists and maps are walked with a POSITION that the walking call itself moves on and that turns
 * null at the end. Misuse is expected to raise CInvalidArgException, which a helper turns into a
 * bool the tests can check.
 */
#include "platform/afx/Arrays.h"
#include "platform/afx/Lists.h"
#include "platform/afx/Maps.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace {

// Turns "this call must be refused" into a value for EXPECT_TRUE. An exception of another type is
// not caught here and fails the test on its own.
template <class F> bool throwsInvalidArg(F action)
{
    try {
        action();
    } catch (CInvalidArgException* e) {
        // The exception is thrown as a pointer, so the catcher has to release it.
        e->Delete();
        return true;
    }
    return false;
}

TEST(CollectionsTest, ArraysGrowInsertAndRefuseBadIndexes)
{
    CArray<int> numbers;
    EXPECT_EQ(numbers.Add(10), 0);
    EXPECT_EQ(numbers.Add(30), 1);
    numbers.InsertAt(1, 20);
    // The array goes from 10, 20, 30 to 5, 5, 10, 20, 30. Growing to index 6 then has to fill the
    // skipped index 5 with 0.
    numbers.InsertAt(0, 5, 2);
    numbers.SetAtGrow(6, 60);
    EXPECT_EQ((std::vector<int>(numbers.GetData(), numbers.GetData() + numbers.GetSize())),
        (std::vector<int>{5, 5, 10, 20, 30, 0, 60}));
    numbers.RemoveAt(0, 2);
    EXPECT_EQ(numbers.GetSize(), 5);
    EXPECT_EQ(numbers[0], 10);
    EXPECT_EQ(numbers.GetUpperBound(), 4);

    EXPECT_TRUE(throwsInvalidArg([&] { numbers.GetAt(5); }));
    EXPECT_TRUE(throwsInvalidArg([&] { numbers[-1] = 1; }));
    // Index 4 exists, but two elements from there would end at 6, past the size of 5. The size
    // check that follows shows that a refused call removes nothing.
    EXPECT_TRUE(throwsInvalidArg([&] { numbers.RemoveAt(4, 2); }));
    EXPECT_EQ(numbers.GetSize(), 5);

    // Inserting an element of the array itself copies it before the array moves.
    numbers.InsertAt(0, numbers[4], 100);
    // The array was 10, 20, 30, 0, 60, so the element passed in was 60. Its hundred copies fill
    // indexes 0 to 99, and 99 is the last of them.
    EXPECT_EQ(numbers[99], 60);

    CTypedPtrArray<CPtrArray, int*> pointers;
    int a = 1, b = 2;
    pointers.Add(&a);
    pointers.Add(&b);
    EXPECT_EQ(*pointers[1], 2);
    pointers[0] = &b;
    EXPECT_EQ(pointers.GetAt(0), &b);

    CStringArray texts;
    texts.Add("one");
    texts.SetAtGrow(2, "three");
    EXPECT_EQ(texts[1], "");
    EXPECT_EQ(texts[2], "three");
}

TEST(CollectionsTest, ListsKeepOrderAndPositions)
{
    CStringList list(10);
    // The position is kept across later insertions and is used again to remove this same element.
    const POSITION b = list.AddTail("b");
    list.AddHead("a");
    list.AddTail("d");
    list.InsertAfter(b, "c");
    list.InsertBefore(list.GetHeadPosition(), "0");

    std::vector<CString> forward;
    for (POSITION p = list.GetHeadPosition(); p;)
        forward.push_back(list.GetNext(p));
    EXPECT_EQ(forward, (std::vector<CString>{"0", "a", "b", "c", "d"}));
    std::vector<CString> backward;
    for (POSITION p = list.GetTailPosition(); p;)
        backward.push_back(list.GetPrev(p));
    EXPECT_EQ(backward, (std::vector<CString>{"d", "c", "b", "a", "0"}));

    EXPECT_EQ(list.Find("c"), list.FindIndex(3));
    // A search with a start position begins after that element, so the single "a" is not found
    // again.
    EXPECT_EQ(list.Find("a", list.Find("a")), nullptr);
    // Removing "b" leaves 0, a, c, d. Taking off both ends then leaves a and c.
    list.RemoveAt(b);
    EXPECT_EQ(list.RemoveHead(), "0");
    EXPECT_EQ(list.RemoveTail(), "d");
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetHead(), "a");
    EXPECT_EQ(list.GetTail(), "c");
    list.RemoveAll();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetHeadPosition(), nullptr);
    EXPECT_TRUE(throwsInvalidArg([&] { list.GetHead(); }));
    EXPECT_TRUE(throwsInvalidArg([&] { list.RemoveTail(); }));
    EXPECT_EQ(list.FindIndex(0), nullptr);
}

TEST(CollectionsTest, LongListsTearDownWithoutDeepRecursion)
{
    // The list is destroyed at the end of the test while it still holds all its nodes. Teardown
    // that recursed once per node could run out of stack here.
    CPtrList list;
    for (int i = 0; i < 500000; ++i)
        list.AddTail(static_cast<void*>(nullptr));
    EXPECT_EQ(list.GetCount(), 500000);
}

TEST(CollectionsTest, TypedPointerListsHandOutTheirType)
{
    struct Item : CObject {
        explicit Item(int v)
            : value(v)
        { }
        int value;
    };
    Item one(1), two(2);
    CTypedPtrList<CObList, Item*> items;
    items.AddTail(&one);
    items.AddTail(&two);
    POSITION p = items.GetHeadPosition();
    EXPECT_EQ(items.GetNext(p)->value, 1);
    EXPECT_EQ(items.GetNext(p)->value, 2);
    EXPECT_EQ(p, nullptr);
}

TEST(CollectionsTest, MapsLookUpSetRemoveAndWalkByBucket)
{
    CMap<int, int, CString, LPCTSTR> names;
    EXPECT_EQ(names.GetHashTableSize(), 17u);
    // 57616 and 57617 both give 3601 when shifted right by 4, so they share a bucket and must be
    // told apart by comparing the keys.
    names.SetAt(57616, "first");
    names[57617] = "second";
    names.SetAt(57616, "again");
    CString found;
    EXPECT_TRUE(names.Lookup(57616, found));
    EXPECT_EQ(found, "again");
    EXPECT_FALSE(names.Lookup(1, found));
    EXPECT_EQ(names.GetCount(), 2);
    EXPECT_TRUE(names.RemoveKey(57617));
    EXPECT_FALSE(names.RemoveKey(57617));
    EXPECT_EQ(names.GetCount(), 1);

    // Keys 0..15 share bucket 0 (hash key >> 4) and come newest first; 16 has bucket 1.
    CMap<int, int, int, int> order;
    for (int key : {16, 1, 2, 3})
        order[key] = key * 10;
    std::vector<std::pair<int, int>> walked;
    for (POSITION p = order.GetStartPosition(); p;) {
        int key = 0, value = 0;
        order.GetNextAssoc(p, key, value);
        walked.emplace_back(key, value);
    }
    EXPECT_EQ(walked, (std::vector<std::pair<int, int>>{{3, 30}, {2, 20}, {1, 10}, {16, 160}}));

    CMap<int, int, int, int> empty;
    EXPECT_EQ(empty.GetStartPosition(), nullptr);
    empty.InitHashTable(31);
    EXPECT_EQ(empty.GetHashTableSize(), 31u);
}

TEST(CollectionsTest, StringKeyedMapsCompareWholeKeys)
{
    CMapStringToPtr map;
    int a = 1, b = 2;
    map.SetAt("Title", &a);
    map.SetAt("Titles", &b);
    void* found = nullptr;
    EXPECT_TRUE(map.Lookup("Title", found));
    EXPECT_EQ(found, &a);
    EXPECT_FALSE(map.Lookup("title", found));
    // A sorted set makes the comparison independent of the order in which the buckets are walked.
    std::set<CString> keys;
    for (POSITION p = map.GetStartPosition(); p;) {
        CString key;
        void* value = nullptr;
        map.GetNextAssoc(p, key, value);
        keys.insert(key);
    }
    EXPECT_EQ(keys, (std::set<CString>{"Title", "Titles"}));
}

} // namespace
