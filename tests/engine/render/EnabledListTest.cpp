#include "engine/core/Object.h"
#include "engine/render/EnabledList.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct Item : engine::Object {
    explicit Item(int i) : id(i) {}
    int id;
};

std::vector<int> Listed(engine::EnabledList<Item>& list) {
    std::vector<int> out;
    list.ForEach([&](Item& i) { out.push_back(i.id); });
    return out;
}

struct Fixture {
    explicit Fixture(int n) {
        for (int i = 0; i < n; ++i) {
            items.push_back(std::make_unique<Item>(i));
            list.Add(items.back().get());
        }
    }
    Item* at(int i) { return items[static_cast<size_t>(i)].get(); }
    std::vector<std::unique_ptr<Item>> items;
    engine::EnabledList<Item> list;
};

TEST(EnabledListTest, KeepsTheEnableOrderThroughRemovalsAndReAdds) {
    Fixture f(6);
    f.list.Add(f.at(2));  // already listed: stays where it is
    f.list.Remove(f.at(1));
    f.list.Remove(f.at(4));
    f.list.Remove(f.at(4));  // not listed any more: nothing happens
    EXPECT_EQ(Listed(f.list), (std::vector<int>{0, 2, 3, 5}));
    f.list.Add(f.at(1));  // enabled again: last
    f.list.Remove(f.at(0));
    EXPECT_EQ(Listed(f.list), (std::vector<int>{2, 3, 5, 1}));
    EXPECT_EQ(f.list.First(), f.at(2));
    // After the holes closed, an entry is still found by its new place.
    f.list.Remove(f.at(5));
    f.list.Add(f.at(0));
    EXPECT_EQ(Listed(f.list), (std::vector<int>{2, 3, 1, 0}));
}

TEST(EnabledListTest, ManyRemovalsWithoutAReadCloseTheHolesInOrder) {
    // As a headless run does: nothing reads the list, pieces of the track come and go.
    Fixture f(1000);
    for (int i = 0; i < 1000; i += 3) f.list.Remove(f.at(i));
    for (int i = 1; i < 1000; i += 3) f.list.Remove(f.at(i));
    EXPECT_LT(f.list.slots(), 1000u);
    std::vector<int> expected;
    for (int i = 2; i < 1000; i += 3) expected.push_back(i);
    f.list.Add(f.at(0));
    expected.push_back(0);
    f.list.Remove(f.at(500));
    std::erase(expected, 500);
    EXPECT_EQ(Listed(f.list), expected);
    EXPECT_EQ(f.list.slots(), expected.size());
}

TEST(EnabledListTest, AnEntryFreedWithoutLeavingIsDroppedAndItsSlotReused) {
    Fixture f(3);
    f.items[1].reset();
    EXPECT_EQ(Listed(f.list), (std::vector<int>{0, 2}));
    // A new object may take the freed slot with a new generation: it is a new entry.
    auto fresh = std::make_unique<Item>(7);
    f.list.Add(fresh.get());
    f.list.Remove(f.at(0));
    EXPECT_EQ(Listed(f.list), (std::vector<int>{2, 7}));
    f.list.Remove(fresh.get());
    EXPECT_EQ(Listed(f.list), (std::vector<int>{2}));
}

TEST(EnabledListTest, ASlotTakenAgainBeforeAReadKeepsItsNewEntry) {
    // Freed without leaving, and its slot reused while the stale entry is still listed: closing
    // the holes must drop the old entry only, and the new one stays found by its handle.
    Fixture f(4);
    const uint32_t freed = f.at(1)->handle().slot;
    f.items[1].reset();
    auto fresh = std::make_unique<Item>(7);
    ASSERT_EQ(fresh->handle().slot, freed);
    f.list.Add(fresh.get());
    f.list.Add(fresh.get());  // listed once
    EXPECT_EQ(Listed(f.list), (std::vector<int>{0, 2, 3, 7}));
    f.list.Remove(f.at(0));
    EXPECT_EQ(Listed(f.list), (std::vector<int>{2, 3, 7}));
    f.list.Remove(fresh.get());
    f.list.Add(f.at(0));
    EXPECT_EQ(Listed(f.list), (std::vector<int>{2, 3, 0}));
    f.list.Add(fresh.get());
    EXPECT_EQ(Listed(f.list), (std::vector<int>{2, 3, 0, 7}));
}

TEST(EnabledListTest, ACallbackThatRemovesOrAddsEntriesIsSafe) {
    Fixture f(200);
    auto late = std::make_unique<Item>(999);
    std::vector<int> seen;
    f.list.ForEach([&](Item& i) {
        seen.push_back(i.id);
        if (i.id == 0)
            for (int k = 1; k < 200; k += 2) f.list.Remove(f.at(k));
        if (i.id == 2) f.list.Add(late.get());
    });
    std::vector<int> evens;
    for (int k = 0; k < 200; k += 2) evens.push_back(k);
    EXPECT_EQ(seen, evens);
    evens.push_back(999);
    EXPECT_EQ(Listed(f.list), evens);
}

}  // namespace
