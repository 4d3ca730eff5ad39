// The owning list with a cursor: cursor movement of every operation, who
// owns the payloads, sorting, and a randomised run against a simple model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <base/Basetypes.h>
#include "test_root_host.h"

namespace {

// A payload that counts its constructions and destructions.
class Item : public HovedObjekt {
 public:
  // Counts every construction and destruction. After a test, Alive() above 0 shows a payload that
  // was never deleted, and below 0 a payload deleted twice.
  explicit Item(int id, double key = 0.0) : id(id), key(key) { ++made; }
  ~Item() override { ++destroyed; }
  int id;
  double key;
  static int made;
  static int destroyed;
  static int Alive() { return made - destroyed; }
  static void Reset() { made = destroyed = 0; }
};
int Item::made = 0;
int Item::destroyed = 0;

// Sorts by key, ascending for a non-zero order, descending for order 0.
class ItemList : public DT_Nodeliste {
 public:
  explicit ItemList(int autoSlett = 1) : DT_Nodeliste(autoSlett) {}
  int comparisons = 0;

 private:
  // Returns 1 when a belongs after b. Equal keys give 0 in both orders, so they never swap. Any
  // comparison with a NaN key is false, so a NaN key never triggers a swap.
  int SorterObj(HovedObjekt* a, HovedObjekt* b, int order) override {
    ++comparisons;
    double ka = static_cast<Item*>(a)->key;
    double kb = static_cast<Item*>(b)->key;
    return order ? (ka > kb ? 1 : 0) : (ka < kb ? 1 : 0);
  }
};

// Keys closer than a tolerance count as equal: equality is not transitive.
class ToleranceList : public DT_Nodeliste {
 public:
  static constexpr double kTolerance = 1.0;

 private:
  // Example with tolerance 1: keys 0.2 and 1.0 count as equal, and so do 1.0 and 1.8, but 1.8 >
  // 0.2 + 1 puts 1.8 after 0.2.
  int SorterObj(HovedObjekt* a, HovedObjekt* b, int order) override {
    double ka = static_cast<Item*>(a)->key;
    double kb = static_cast<Item*>(b)->key;
    return order ? (ka > kb + kTolerance ? 1 : 0) : (ka < kb - kTolerance ? 1 : 0);
  }
};

// Texts that count as equal to their continuations ("KM1" and "KM10"), as
// the list of strings compares them: equality is not transitive.
class PrefixList : public DT_Nodeliste {
 public:
  // Compares only the common prefix. "KM1" and "KM10" give 0, and "" equals every text.
  static int Compare(const std::string& a, const std::string& b) {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i)
      if (a[i] != b[i]) return a[i] > b[i] ? 1 : -1;
    return 0;
  }

 private:
  int SorterObj(HovedObjekt* a, HovedObjekt* b, int order) override {
    int c = Compare(static_cast<Streng*>(a)->c_str(), static_cast<Streng*>(b)->c_str());
    return order ? (c > 0 ? 1 : 0) : (c < 0 ? 1 : 0);
  }
};

// Gives -1 for null, the same value Model::Active uses for a cursor off the list.
int IdOf(HovedObjekt* p) { return p != nullptr ? static_cast<Item*>(p)->id : -1; }

// Forste(1) returns the first DT_Node rather than its payload. GetDette reads the payload and
// GetNeste the next node.
std::vector<int> Ids(DT_Nodeliste& l) {
  std::vector<int> ids;
  // Walk the links, so that the cursor is not touched.
  for (HovedObjekt* n = l.Forste(1); n != nullptr; n = static_cast<DT_Node*>(n)->GetNeste())
    ids.push_back(IdOf(static_cast<DT_Node*>(n)->GetDette()));
  return ids;
}

// [A=1, B=2, C=3] with the cursor on the element with the given index.
struct Abc {
  // autoSlett is passed to the list, and GetIndex places the cursor after all three items are
  // added.
  explicit Abc(int cursor = 2, int autoSlett = 1) : list(autoSlett) {
    a = new Item(1);
    b = new Item(2);
    c = new Item(3);
    list.LeggTil(a);
    list.LeggTil(b);
    list.LeggTil(c);
    list.GetIndex(cursor);
  }
  ItemList list;
  Item* a;
  Item* b;
  Item* c;
};

class NodelisteTest : public testing::Test {
 protected:
  void SetUp() override { Item::Reset(); }
  // Every test must end with as many payload destructions as constructions.
  void TearDown() override { EXPECT_EQ(Item::Alive(), 0) << "payloads leaked or lost"; }
};

}  // namespace

TEST_F(NodelisteTest, LeggTilPutsTheCursorOnlyOnTheFirstElement) {
  ItemList l;
  // A DT_Nodeliste reports class type -1 and its own class name, even through this subclass.
  EXPECT_EQ(l.KlasseType(), -1);
  EXPECT_STREQ(l.KlasseNavn(), "DT_Nodeliste");
  EXPECT_EQ(l.Aktiv(), nullptr);
  // A null payload is refused with 0.
  EXPECT_EQ(l.LeggTil(static_cast<HovedObjekt*>(nullptr)), 0);
  Item* a = new Item(1);
  EXPECT_EQ(l.LeggTil(a), 1);
  // Only the first LeggTil puts the cursor on the new element. Later appends leave the cursor
  // where it is.
  EXPECT_EQ(l.Aktiv(), a);
  EXPECT_EQ(l.Index(), 0);
  l.LeggTil(new Item(2));
  EXPECT_EQ(l.Aktiv(), a);
  EXPECT_EQ(l.Antall(), 2);
  EXPECT_EQ(IdOf(l.Forste()), 1);
  EXPECT_EQ(IdOf(l.Siste()), 2);
  EXPECT_EQ(static_cast<DT_Node*>(l.Forste(1))->GetDette(), a);
  // Forrige and Neste are read relative to the cursor; the first element has no previous one.
  EXPECT_EQ(l.Forrige(), nullptr);
  EXPECT_EQ(IdOf(l.Neste()), 2);
}

TEST_F(NodelisteTest, InsertByIndexAndByNode) {
  {
    Abc t(2);
    // Insert by index places the new item before that index and moves the cursor onto it.
    EXPECT_EQ(t.list.Insert(new Item(9), 0), 1);
    EXPECT_EQ(Ids(t.list), (std::vector<int>{9, 1, 2, 3}));
    EXPECT_EQ(IdOf(t.list.Aktiv()), 9);
    EXPECT_EQ(t.list.Index(), 0);
  }
  {
    Abc t(2);
    DT_Node* nodeA = static_cast<DT_Node*>(t.list.Forste(1));
    // Insert before a node keeps the cursor's index number, 2, so the active payload changes from
    // C to B.
    EXPECT_EQ(t.list.Insert(new Item(9), nodeA), 1);
    EXPECT_EQ(Ids(t.list), (std::vector<int>{9, 1, 2, 3}));
    EXPECT_EQ(IdOf(t.list.Aktiv()), 2);  // same position, now the element before
    EXPECT_EQ(t.list.Index(), 2);
  }
  {
    Abc t(0);
    // Inserting before C, behind the cursor on A, leaves the cursor on A at index 0.
    EXPECT_EQ(t.list.Insert(new Item(9), static_cast<DT_Node*>(t.list.Siste(1))), 1);
    EXPECT_EQ(Ids(t.list), (std::vector<int>{1, 2, 9, 3}));
    EXPECT_EQ(IdOf(t.list.Aktiv()), 1);
    EXPECT_EQ(t.list.Insert(new Item(8), 2), 1);
    EXPECT_EQ(Ids(t.list), (std::vector<int>{1, 2, 8, 9, 3}));
    EXPECT_EQ(IdOf(t.list.Aktiv()), 8);
    EXPECT_EQ(t.list.Index(), 2);
  }
  {
    Abc t(1);
    // An index past the end appends and returns 2, and the cursor stays put.
    EXPECT_EQ(t.list.Insert(new Item(9), 5), 2);  // appends
    EXPECT_EQ(Ids(t.list), (std::vector<int>{1, 2, 3, 9}));
    EXPECT_EQ(IdOf(t.list.Aktiv()), 2);
    Item* refused = new Item(7);
    // A negative index is refused, so the caller still owns the item and deletes it.
    EXPECT_EQ(t.list.Insert(refused, -1), 0);
    EXPECT_EQ(t.list.Insert(static_cast<HovedObjekt*>(nullptr), 0), 0);
    delete refused;
  }
  ItemList empty;
  // In an empty list a null node appends, and the first element takes the cursor.
  EXPECT_EQ(empty.Insert(new Item(1), static_cast<DT_Node*>(nullptr)), 1);
  EXPECT_EQ(IdOf(empty.Aktiv()), 1);
}

TEST_F(NodelisteTest, GetIndexAndStepping) {
  Abc t(0);
  DT_Nodeliste& l = t.list;
  // Walking past the end leaves the cursor off the list, but Index keeps the last position
  // reached, 2.
  EXPECT_EQ(l.GetIndex(5), nullptr);
  EXPECT_EQ(l.Aktiv(), nullptr);
  EXPECT_EQ(l.Index(), 2);
  // Once the cursor is off, stepping and the neighbour queries give null.
  EXPECT_EQ(l.AktiverNeste(), nullptr);
  EXPECT_EQ(l.Forrige(), nullptr);
  EXPECT_EQ(l.Neste(), nullptr);
  EXPECT_EQ(IdOf(l.GetIndex(0)), 1);
  EXPECT_EQ(IdOf(l.GetIndex(2)), 3);
  // Index -1 walks off the front: null result, with the index left at 0.
  EXPECT_EQ(l.GetIndex(-1), nullptr);
  EXPECT_EQ(l.Index(), 0);
  EXPECT_EQ(IdOf(l.GetIndex(1)), 2);
  EXPECT_EQ(static_cast<DT_Node*>(l.GetIndex(1, 1))->GetDette(), t.b);

  EXPECT_EQ(l.Aktiver(2), 1);
  // The cursor falls off the end, and AktiverForrige does not bring it back.
  EXPECT_EQ(l.AktiverNeste(), nullptr);  // falls off the end, index stays
  EXPECT_EQ(l.Index(), 2);
  EXPECT_EQ(l.AktiverForrige(), nullptr);  // off the list: nothing
  EXPECT_EQ(IdOf(l.AktiverForste()), 1);
  EXPECT_EQ(l.AktiverForrige(), nullptr);
  EXPECT_EQ(l.Index(), 0);
  EXPECT_EQ(IdOf(l.AktiverSiste()), 3);
  EXPECT_EQ(l.Index(), 2);
  EXPECT_EQ(IdOf(l.AktiverForrige()), 2);
  EXPECT_EQ(l.Index(), 1);
  // A failed Aktiver leaves the cursor off the list.
  EXPECT_EQ(l.Aktiver(7), 0);
  EXPECT_EQ(l.Aktiv(), nullptr);

  DT_Node* nodeB = static_cast<DT_Node*>(l.GetIndex(1, 1));
  l.AktiverForste();
  // Aktiver by node finds index 1. A node from outside the list fails and leaves the cursor off.
  EXPECT_EQ(l.Aktiver(nodeB), 1);
  EXPECT_EQ(l.Index(), 1);
  DT_Node stranger;
  EXPECT_EQ(l.Aktiver(&stranger), 0);
  EXPECT_EQ(l.Aktiv(), nullptr);
  EXPECT_EQ(l.Aktiver(static_cast<DT_Node*>(nullptr)), 0);

  ItemList empty;
  EXPECT_EQ(empty.AktiverSiste(), nullptr);
  EXPECT_EQ(empty.AktiverForste(), nullptr);
  EXPECT_EQ(empty.GetIndex(0), nullptr);
  EXPECT_EQ(empty.GetIndex(3), nullptr);
  EXPECT_EQ(empty.Index(), 0);
}

TEST_F(NodelisteTest, SlettAktivMovesTheCursorAndKeepsThePayload) {
  struct Row {
    int cursor;
    std::vector<int> ids;
    int active;
    int index;
  };
  // Each row gives the cursor, the ids left, the active id and the index. Removing the first
  // element moves the cursor to the new first; removing any other moves it back one. For example,
  // cursor 2 removes C, leaving B active at index 1.
  const Row rows[] = {{0, {2, 3}, 2, 0}, {2, {1, 2}, 2, 1}, {1, {1, 3}, 1, 0}};
  for (const Row& r : rows) {
    // With autoSlett 0 the removed payload survives. The flag is then set back to 1 so the list
    // deletes the rest, and the removed item is deleted by hand.
    Abc t(r.cursor, 0);
    Item* removed = static_cast<Item*>(t.list.Aktiv());
    EXPECT_EQ(t.list.SlettAktiv(), 1);
    EXPECT_EQ(Ids(t.list), r.ids);
    EXPECT_EQ(IdOf(t.list.Aktiv()), r.active);
    EXPECT_EQ(t.list.Index(), r.index);
    EXPECT_EQ(Item::Alive(), 3);  // SlettAktiv never deletes a payload
    t.list.AutoSlett(1);
    delete removed;
  }
  {
    ItemList one;
    Item* only = new Item(1);
    one.LeggTil(only);
    one.GetIndex(4);
    EXPECT_EQ(one.Aktiv(), nullptr);
    // The only element is removed even with the cursor off. Afterwards the list is empty with
    // index 0, and a second call returns 0.
    EXPECT_EQ(one.SlettAktiv(), 1);  // removed even with the cursor off
    EXPECT_EQ(one.Antall(), 0);
    EXPECT_EQ(one.Forste(), nullptr);
    EXPECT_EQ(one.Index(), 0);
    EXPECT_EQ(one.SlettAktiv(), 0);
    delete only;
  }
  {
    Abc t(0);
    t.list.GetIndex(9);
    EXPECT_EQ(t.list.SlettAktiv(), 0);  // cursor off a longer list: nothing removed
    EXPECT_EQ(t.list.Antall(), 3);
  }
}

TEST_F(NodelisteTest, SlettIndexSlettObjektAndTaUt) {
  {
    Abc t(0);
    // An index out of range removes nothing.
    EXPECT_EQ(t.list.SlettIndex(7), 0);
    EXPECT_EQ(t.list.Antall(), 3);
    t.list.AutoSlett(0);
    // With the flag 0, SlettIndex leaves B alive, so B is deleted by hand.
    EXPECT_EQ(t.list.SlettIndex(1), 1);
    EXPECT_EQ(Ids(t.list), (std::vector<int>{1, 3}));
    EXPECT_EQ(Item::Alive(), 3);
    t.list.AutoSlett(1);
    delete t.b;
  }
  {
    Abc t(2, 0);  // SlettObjekt deletes whatever the flag says
    EXPECT_EQ(t.list.SlettObjekt(t.b), 1);
    EXPECT_EQ(Ids(t.list), (std::vector<int>{1, 3}));
    // Removing B, which lay before the cursor, lowers the index from 2 to 1 but keeps C active.
    EXPECT_EQ(IdOf(t.list.Aktiv()), 3);
    EXPECT_EQ(t.list.Index(), 1);
    EXPECT_EQ(Item::Alive(), 2);
    Item stranger(9);
    // An object that is not in the list is refused, and the cursor is unchanged.
    EXPECT_EQ(t.list.SlettObjekt(&stranger), 0);
    EXPECT_EQ(IdOf(t.list.Aktiv()), 3);
    EXPECT_EQ(t.list.Index(), 1);
    EXPECT_EQ(t.list.SlettObjekt(nullptr), 0);
    // The active element itself.
    EXPECT_EQ(t.list.SlettObjekt(t.c), 1);
    EXPECT_EQ(Ids(t.list), (std::vector<int>{1}));
    EXPECT_EQ(IdOf(t.list.Aktiv()), 1);
    delete t.a;
  }
  {
    Abc t(0);
    t.list.GetIndex(9);  // cursor off, index 2
    EXPECT_EQ(t.list.SlettObjekt(t.a), 1);
    EXPECT_EQ(t.list.Aktiv(), nullptr);
    EXPECT_EQ(t.list.Index(), 1);  // still past the last element
    EXPECT_EQ(t.list.SlettObjekt(t.b), 1);
    EXPECT_EQ(t.list.SlettObjekt(t.c), 1);
    // Once every element is gone the index is 0. The next LeggTil fills an empty list, so the
    // cursor lands on the new item.
    EXPECT_EQ(t.list.Index(), 0);
    Item* again = new Item(4);
    t.list.LeggTil(again);
    EXPECT_EQ(t.list.Aktiv(), again);
    EXPECT_EQ(t.list.Index(), 0);
  }
  {
    Abc t(1);
    // TaUtAktiv hands B to the caller and moves the cursor back to A. TaUtForste then removes A,
    // which is active, so the cursor moves on to C at index 0.
    HovedObjekt* taken = t.list.TaUtAktiv();
    EXPECT_EQ(taken, t.b);
    EXPECT_EQ(Ids(t.list), (std::vector<int>{1, 3}));
    EXPECT_EQ(IdOf(t.list.Aktiv()), 1);
    HovedObjekt* first = t.list.TaUtForste();
    EXPECT_EQ(first, t.a);
    EXPECT_EQ(IdOf(t.list.Aktiv()), 3);
    EXPECT_EQ(t.list.Index(), 0);
    EXPECT_EQ(Item::Alive(), 3);  // taken payloads belong to the caller
    delete taken;
    delete first;
    t.list.GetIndex(5);
    // With the cursor off there is nothing to take out.
    EXPECT_EQ(t.list.TaUtAktiv(), nullptr);
  }
  ItemList empty;
  EXPECT_EQ(empty.TaUtForste(), nullptr);
}

TEST_F(NodelisteTest, OwnershipByTheAutoDeleteFlag) {
  Item* kept[3];
  {
    // With the flag 0, destroying the list leaves its payloads alive.
    ItemList l(0);
    for (int i = 0; i < 3; ++i) l.LeggTil(kept[i] = new Item(i));
    EXPECT_EQ(l.AutoSlett(), 0);
  }
  EXPECT_EQ(Item::Alive(), 3);
  for (Item* p : kept) delete p;
  {
    ItemList l;
    for (int i = 0; i < 3; ++i) l.LeggTil(new Item(i));
    // Because 7 and -1 leave the flag at 1, the list deletes its three payloads when it is
    // destroyed.
    EXPECT_EQ(l.AutoSlett(7), 1);  // other values only read
    EXPECT_EQ(l.AutoSlett(-1), 1);
  }
  EXPECT_EQ(Item::Alive(), 0);

  // SlettAlleIListen deletes by its argument, whatever the flag.
  ItemList l(0);
  for (int i = 0; i < 3; ++i) l.LeggTil(new Item(i));
  // SlettAlleIListen(1) deletes the payloads even with the flag 0 and leaves the list empty, with
  // no first or last node.
  l.SlettAlleIListen(1);
  EXPECT_EQ(Item::Alive(), 0);
  EXPECT_EQ(l.Antall(), 0);
  EXPECT_EQ(l.Forste(), nullptr);
  EXPECT_EQ(l.Siste(), nullptr);
  Item* survivor = new Item(5);
  l.LeggTil(survivor);
  l.AutoSlett(1);
  // SlettAlleIListen(0) keeps the survivor even with the flag 1, and the index returns to 0.
  l.SlettAlleIListen(0);
  EXPECT_EQ(Item::Alive(), 1);
  EXPECT_EQ(l.Index(), 0);
  delete survivor;
}

TEST_F(NodelisteTest, LeggTilOfAWholeList) {
  HostCellGuard guard;
  HovedObjekt o;
  ItemList* mine = new ItemList(1);
  mine->LeggTil(new Item(1));
  mine->LeggTil(new Item(2));
  mine->AktiverSiste();

  ItemList* other = new ItemList(0);  // its payloads go over to mine's flag
  other->LeggTil(new Item(3));
  other->LeggTil(new Item(4));
  // A rising count of deleted objects shows that LeggTil deleted the list passed in.
  int aliveBefore = HovedObjekt::ObjekterSlettet();
  // other's payloads 3 and 4 now fall under mine's flag 1, so deleting mine at the end deletes
  // them too. TearDown checks this.
  EXPECT_EQ(mine->LeggTil(other), 1);  // other is deleted
  EXPECT_GT(HovedObjekt::ObjekterSlettet(), aliveBefore);
  EXPECT_EQ(Ids(*mine), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(mine->Antall(), 4);
  // The appended list does not move the cursor, which stays on 2.
  EXPECT_EQ(IdOf(mine->Aktiv()), 2);
  EXPECT_EQ(IdOf(mine->GetIndex(3)), 4);
  EXPECT_EQ(IdOf(mine->AktiverSiste()), 4);
  EXPECT_EQ(Item::Alive(), 4);

  ItemList emptyOther;
  // An empty list is left alone and not deleted, which matters because emptyOther lives on the
  // stack.
  EXPECT_EQ(mine->LeggTil(&emptyOther), 1);  // untouched, not deleted
  o.ErrorKode(0);
  // A null list gives 0 and stores code -1, read through an object's ErrorKode.
  EXPECT_EQ(mine->LeggTil(static_cast<DT_Nodeliste*>(nullptr)), 0);
  EXPECT_EQ(o.ErrorKode(-9999), -1);
  EXPECT_EQ(mine->LeggTil(mine), 0);  // not into itself
  EXPECT_EQ(mine->Antall(), 4);

  // Appending into an empty list puts the cursor on the first appended item, as a single LeggTil
  // would.
  ItemList* into = new ItemList(1);
  ItemList* from = new ItemList(1);
  from->LeggTil(new Item(7));
  into->LeggTil(from);
  EXPECT_EQ(IdOf(into->Aktiv()), 7);
  EXPECT_EQ(into->Index(), 0);
  delete into;
  delete mine;
}

TEST_F(NodelisteTest, SorterIsStableAndLeavesTheCursorOff) {
  ItemList l;
  const double keys[] = {3, 1, 2, 1};
  for (int i = 0; i < 4; ++i) l.LeggTil(new Item(i, keys[i]));
  // Keys 3, 1, 2, 1 on ids 0 to 3. Ascending gives ids 1, 3 (the two 1s in their added order),
  // then 2, then 0. The cursor is left off the list with the index at the last element, 3.
  EXPECT_EQ(l.Sorter(1), 1);
  EXPECT_EQ(Ids(l), (std::vector<int>{1, 3, 2, 0}));
  EXPECT_EQ(l.Aktiv(), nullptr);
  EXPECT_EQ(l.Index(), 3);
  // Descending keeps ids 1 before 3 as well.
  EXPECT_EQ(l.Sorter(0), 1);
  EXPECT_EQ(Ids(l), (std::vector<int>{0, 2, 1, 3}));

  // The nodes stay, the payloads move between them.
  DT_Node* first = static_cast<DT_Node*>(l.Forste(1));
  l.Sorter(1);
  EXPECT_EQ(l.Forste(1), first);
  EXPECT_EQ(IdOf(first->GetDette()), 1);

  // The plain DT_Nodeliste is expected to keep these items in added order, yet the sort still
  // takes the cursor off the list.
  DT_Nodeliste plain;
  for (int i = 0; i < 4; ++i) plain.LeggTil(new Item(i, 4 - i));
  plain.AktiverForste();
  EXPECT_EQ(plain.Sorter(1), 1);
  EXPECT_EQ(Ids(plain), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(plain.Aktiv(), nullptr);
  EXPECT_EQ(plain.Index(), 3);
  DT_Nodeliste empty;
  // Sorting an empty list succeeds and the index stays 0.
  EXPECT_EQ(empty.Sorter(1), 1);
  EXPECT_EQ(empty.Index(), 0);
}

namespace {

// The exchange of neighbours as the list once did it.
template <typename T, typename After>
void BubbleSort(std::vector<T>& v, After after) {
  // Repeats passes until one makes no exchange. It swaps only when after() is true, so equal
  // neighbours never pass each other. For comparisons whose equality is not transitive, this exact
  // procedure defines the expected order.
  for (bool exchanged = true; exchanged;) {
    exchanged = false;
    for (std::size_t k = 0; k + 1 < v.size(); ++k)
      if (after(v[k], v[k + 1])) {
        std::swap(v[k], v[k + 1]);
        exchanged = true;
      }
  }
}

}  // namespace

TEST_F(NodelisteTest, SorterGivesTheBubbleSortResult) {
  // A fixed seed makes every round reproducible.
  std::mt19937 rng(12345);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (int round = 0; round < 200; ++round) {
    int n = 1 + static_cast<int>(rng() % 40);
    // With only 1 to 6 distinct keys, ties are common, which tests stability.
    int spread = 1 + static_cast<int>(rng() % 6);  // many equal keys
    // Every fourth round gives about one key in five a NaN value. Every comparison with NaN is
    // false, so in the model nothing ever swaps with a NaN key, and the list must match that.
    bool withNaN = round % 4 == 3;
    std::vector<std::pair<int, double>> model;
    ItemList l;
    for (int i = 0; i < n; ++i) {
      double key = static_cast<double>(rng() % spread);
      if (withNaN && rng() % 5 == 0) key = nan;
      model.emplace_back(i, key);
      l.LeggTil(new Item(i, key));
    }
    int order = static_cast<int>(rng() % 2);
    // The model applies the same rule as ItemList::SorterObj.
    BubbleSort(model, [order](const auto& a, const auto& b) {
      return order ? a.second > b.second : a.second < b.second;
    });
    l.Sorter(order);
    std::vector<int> expected;
    for (const auto& m : model) expected.push_back(m.first);
    ASSERT_EQ(Ids(l), expected) << "round " << round;
  }
}

TEST_F(NodelisteTest, SorterWithAToleranceGivesTheBubbleSortResult) {
  std::mt19937 rng(31);
  for (int round = 0; round < 400; ++round) {
    int n = 1 + static_cast<int>(rng() % 30);
    // Values lie in [0, 1 + k) with k from 0 to 7. With tolerance 1, narrow ranges make most pairs
    // count as equal.
    std::uniform_real_distribution<double> value(0.0, 1.0 + rng() % 8);
    std::vector<std::pair<int, double>> model;
    ToleranceList l;
    for (int i = 0; i < n; ++i) {
      double key = value(rng);
      model.emplace_back(i, key);
      l.LeggTil(new Item(i, key));
    }
    int order = static_cast<int>(rng() % 2);
    BubbleSort(model, [order](const auto& a, const auto& b) {
      return order ? a.second > b.second + ToleranceList::kTolerance
                   : a.second < b.second - ToleranceList::kTolerance;
    });
    l.Sorter(order);
    std::vector<int> expected;
    for (const auto& m : model) expected.push_back(m.first);
    ASSERT_EQ(Ids(l), expected) << "round " << round;
  }
}

TEST_F(NodelisteTest, SorterWithNonTransitiveEqualityGivesTheBubbleSortResult) {
  std::mt19937 rng(777);
  // The empty piece makes many texts prefixes of others. For example, "a" equals both "ab" and
  // "aa", while "ab" and "aa" differ.
  const char* pieces[] = {"", "a", "b", "ab", "ba", "aa", "abc", "b1", "a1"};
  for (int round = 0; round < 300; ++round) {
    int n = 1 + static_cast<int>(rng() % 12);
    std::vector<std::string> model;
    PrefixList l;
    for (int i = 0; i < n; ++i) {
      std::string text = std::string(pieces[rng() % 9]) + pieces[rng() % 9];
      model.push_back(text);
      l.LeggTil(new Streng(text.c_str()));
    }
    int order = static_cast<int>(rng() % 2);
    BubbleSort(model, [order](const std::string& a, const std::string& b) {
      int c = PrefixList::Compare(a, b);
      return order ? c > 0 : c < 0;
    });
    l.Sorter(order);
    std::vector<std::string> got;
    for (HovedObjekt* p = l.AktiverForste(); p != nullptr; p = l.AktiverNeste())
      got.push_back(static_cast<Streng*>(p)->c_str());
    ASSERT_EQ(got, model) << "round " << round;
  }
}

namespace {

// The list as the operations describe it, walked element by element.
struct Model {
  std::vector<int> ids;
  int cursor = -1;  // position, -1 off the list
  int index = 0;

  int Count() const { return static_cast<int>(ids.size()); }
  int Active() const { return cursor < 0 ? -1 : ids[static_cast<std::size_t>(cursor)]; }
  void Add(int id) {
    ids.push_back(id);
    // Only the first element added takes the cursor.
    if (Count() == 1) {
      cursor = 0;
      index = 0;
    }
  }
  // From off the list the walk restarts at the first element with index 0, then moves one step at
  // a time. Example: with 3 elements, GetIndex(5) ends with cursor -1 and index 2. Walking off the
  // front leaves index 0.
  int GetIndex(int i) {
    if (cursor < 0) {
      cursor = Count() > 0 ? 0 : -1;
      index = 0;
    }
    if (i == index) return Active();
    if (i > index) {
      while (index < i && cursor >= 0) {
        cursor = cursor + 1 < Count() ? cursor + 1 : -1;
        if (cursor >= 0) ++index;
      }
    } else {
      while (index > i && cursor >= 0) {
        cursor = cursor - 1;
        if (cursor >= 0) --index;
      }
    }
    return Active();
  }
  // A single element is removed even with the cursor off. Otherwise a cursor is needed. Removing
  // the first element keeps the cursor at position 0; removing any other moves cursor and index
  // back one.
  int RemoveActive() {
    if (Count() == 0) return 0;
    if (Count() == 1) {
      ids.clear();
      cursor = -1;
      index = 0;
      return 1;
    }
    if (cursor < 0) return 0;
    ids.erase(ids.begin() + cursor);
    if (cursor == 0) {
      index = 0;
    } else {
      --cursor;
      --index;
    }
    return 1;
  }
  // Walks afresh to the saved index number, so the cursor ends on whatever element now holds it,
  // as in the Insert-by-node case above.
  void InsertBefore(int id, int pos) {
    int saved = index;
    ids.insert(ids.begin() + pos, id);
    cursor = -1;
    GetIndex(saved);
  }
};

}  // namespace

TEST_F(NodelisteTest, RandomisedAgainstAModel) {
  std::mt19937 rng(2024);
  for (int round = 0; round < 20; ++round) {
    ItemList l;
    Model m;
    int next = 0;
    // Long enough that indexed access goes beyond short walks.
    for (int fill = static_cast<int>(rng() % 200); fill > 0; --fill) {
      l.LeggTil(new Item(next, 0));
      m.Add(next++);
    }
    for (int step = 0; step < 1500; ++step) {
      int n = m.Count();
      int op = static_cast<int>(rng() % 14);
      // r runs from -2 to n + 1, so calls hit negative indices and indices past the end as well as
      // valid ones.
      int r = n > 0 ? static_cast<int>(rng() % static_cast<unsigned>(n + 4)) - 2 : 0;
      switch (op) {
        case 0:
        case 1:
          l.LeggTil(new Item(next, 0));
          m.Add(next++);
          break;
        case 2: {
          int pos = r;
          Item* item = new Item(next, 0);
          int result = l.Insert(item, pos);
          if (pos < 0) {
            EXPECT_EQ(result, 0);
            delete item;  // refused: still ours
          } else if (pos >= n) {
            EXPECT_EQ(result, 2);
            m.Add(next);
          } else {
            EXPECT_EQ(result, 1);
            // The model walks to pos first and then inserts at the same index, so the new item
            // becomes active.
            m.GetIndex(pos);
            m.InsertBefore(next, pos);
          }
          ++next;
          break;
        }
        case 3: {
          if (n == 0) break;
          int pos = static_cast<int>(rng() % static_cast<unsigned>(n));
          // Find the node without moving the cursor.
          HovedObjekt* node = l.Forste(1);
          for (int k = 0; k < pos; ++k) node = static_cast<DT_Node*>(node)->GetNeste();
          EXPECT_EQ(l.Insert(new Item(next, 0), static_cast<DT_Node*>(node)), 1);
          m.InsertBefore(next++, pos);
          break;
        }
        case 4:
        case 5:
          EXPECT_EQ(IdOf(l.GetIndex(r)), m.GetIndex(r));
          break;
        case 6:
          // From off the list the result is null. Otherwise the cursor steps once, and the index
          // grows only if the cursor is still on the list.
          EXPECT_EQ(IdOf(l.AktiverNeste()), m.cursor < 0
                                                ? -1
                                                : (m.cursor = m.cursor + 1 < n ? m.cursor + 1 : -1,
                                                   m.cursor >= 0 ? ++m.index : 0, m.Active()));
          break;
        case 7:
          EXPECT_EQ(IdOf(l.AktiverForrige()),
                    m.cursor < 0
                        ? -1
                        : (m.cursor = m.cursor - 1, m.cursor >= 0 ? --m.index : 0, m.Active()));
          break;
        case 8: {
          // The payload SlettAktiv removes stays ours to delete.
          HovedObjekt* victim = l.Aktiv() != nullptr ? l.Aktiv() : (n == 1 ? l.Forste() : nullptr);
          int result = l.SlettAktiv();
          EXPECT_EQ(result, m.RemoveActive());
          if (result == 1) delete victim;
          break;
        }
        case 9: {
          HovedObjekt* victim = nullptr;
          if (r >= 0 && r < n) {
            HovedObjekt* node = l.Forste(1);
            for (int k = 0; k < r; ++k) node = static_cast<DT_Node*>(node)->GetNeste();
            victim = static_cast<DT_Node*>(node)->GetDette();
          }
          int ok = l.SlettIndex(r);
          // SlettIndex walks like GetIndex and then removes the active element, so the model makes
          // the same walk whatever the outcome.
          if (m.GetIndex(r) < 0) {
            EXPECT_EQ(ok, 0);
          } else {
            EXPECT_EQ(ok, 1);
            m.RemoveActive();
            delete victim;
          }
          break;
        }
        case 10: {
          if (n == 0) break;
          int pos = static_cast<int>(rng() % static_cast<unsigned>(n));
          HovedObjekt* node = l.Forste(1);
          for (int k = 0; k < pos; ++k) node = static_cast<DT_Node*>(node)->GetNeste();
          EXPECT_EQ(l.SlettObjekt(static_cast<DT_Node*>(node)->GetDette()), 1);
          // When another element is removed, the cursor's position and index drop by one if the
          // removed element lay before it. With the cursor off and the index now past the end, the
          // index is clamped to the last element. Example: cursor off at index 2 in 3 elements,
          // removing position 0 leaves index 1.
          if (m.cursor == pos) {
            m.RemoveActive();
          } else {
            int savedCursor = m.cursor;
            int savedIndex = m.index;
            m.cursor = pos;
            m.index = pos;
            m.RemoveActive();
            m.cursor = savedCursor < 0 ? -1 : (pos < savedCursor ? savedCursor - 1 : savedCursor);
            m.index = pos < savedIndex ? savedIndex - 1 : savedIndex;
            if (savedCursor < 0 && m.index > m.Count() - 1)
              m.index = m.Count() > 0 ? m.Count() - 1 : 0;
          }
          break;
        }
        case 11: {
          HovedObjekt* taken = l.TaUtForste();
          if (n == 0) {
            EXPECT_EQ(taken, nullptr);
          } else {
            EXPECT_EQ(IdOf(taken), m.ids[0]);
            // Taking out the first element is modelled as removing it with the cursor on it,
            // leaving the new first active at index 0.
            m.cursor = 0;
            m.index = 0;
            m.RemoveActive();
            delete taken;
          }
          break;
        }
        case 12: {
          HovedObjekt* taken = l.TaUtAktiv();
          EXPECT_EQ(IdOf(taken), m.Active());
          if (taken != nullptr) {
            m.RemoveActive();
            delete taken;
          }
          break;
        }
        case 13:
          if (rng() % 10 == 0) {
            l.Sorter(1);  // all keys equal: order unchanged, cursor off
            m.cursor = -1;
            // After sorting, the cursor is off and the index is at the last element.
            m.index = n > 0 ? n - 1 : 0;
          } else {
            EXPECT_EQ(IdOf(l.AktiverForste()), n > 0 ? m.ids[0] : -1);
            m.cursor = n > 0 ? 0 : -1;
            m.index = 0;
          }
          break;
      }
      // After every step, the whole order, the count, the active payload and the index must all
      // match the model.
      ASSERT_EQ(Ids(l), m.ids) << "round " << round << " step " << step << " op " << op;
      ASSERT_EQ(l.Antall(), m.Count());
      ASSERT_EQ(IdOf(l.Aktiv()), m.Active())
          << "round " << round << " step " << step << " op " << op;
      ASSERT_EQ(l.Index(), m.index) << "round " << round << " step " << step << " op " << op;
    }
  }
}
