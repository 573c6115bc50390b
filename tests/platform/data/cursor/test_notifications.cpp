// What a data link hears from its dataset, and in which order.
#include "platform/data/cursor/DataSource.h"
#include "tests/platform/data/DataFixtures.h"
#include "tests/support/MemDataSet.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace DataFixtures;

namespace {

// Opens three rows, the first a top row with parent -1 and the other two under it. From the first
// row two Next calls reach the third, so a third Next has nowhere to go and sends no scroll
// notice.
std::unique_ptr<TADOQuery> Rows() { return OpenLookup({{1, -1, "A"}, {2, 1, "B"}, {3, 1, "C"}}); }

// Hands back what the link heard since the last call and empties its list, so each check sees only
// the events of the steps just before it; a call whose result is dropped starts the next steps
// from silence.
QStringList Take(TRecordingLink& Link) {
  QStringList events = Link.Events;
  Link.Events.clear();
  return events;
}

// Notes the dataset's state when it is told that the data changed.
class TStateLink : public TDataLink {
public:
  QList<TDataSetState> States;

protected:
  // Records the state at the moment of the notice, not afterwards, which is how the check at the
  // end of EditingPostingAndDeleting tells whether a notice comes before or after the dataset
  // leaves its edit state.
  void DataSetChanged() override { States << DataSet()->State(); }
};

// A link bound to a source over three open rows, with what it heard so far taken.
class ALinkOnThreeRows : public ::testing::Test {
protected:
  void SetUp() override {
    link.SetDataSource(&source);
    // Binding to an open dataset itself sends an "active" notice (see OpenCloseAndBinding), which
    // is dropped here so every test starts with an empty list.
    Take(link);
  }
  // The members are built in this order, so the query exists before the source takes its pointer,
  // and torn down in reverse, so the link leaves the source and the source its dataset before the
  // query goes.
  std::unique_ptr<TADOQuery> q = Rows();
  TDataSource source{q.get()};
  TRecordingLink link;
};

}  // namespace

// On binding and unbinding only the dataset's active state is reported: nothing for a closed
// dataset, and one "active" notice whenever the link's activity may change, unbinding from an open
// dataset included.
TEST(Notifications, OpenCloseAndBinding) {
  auto q = Rows();
  q->Close();
  TDataSource source(q.get());
  TRecordingLink link;
  link.SetDataSource(&source);
  EXPECT_TRUE(Take(link).isEmpty()) << "binding to a closed dataset";
  EXPECT_FALSE(link.Active());
  q->Open();
  EXPECT_EQ(Take(link), QStringList{u"active"_s});
  EXPECT_TRUE(link.Active());
  q->Close();
  EXPECT_EQ(Take(link), QStringList{u"active"_s});
  EXPECT_FALSE(link.Active());

  q->Open();
  TRecordingLink late;
  late.SetDataSource(&source);
  EXPECT_EQ(Take(late), QStringList{u"active"_s}) << "binding to an open dataset";
  late.SetDataSource(nullptr);
  EXPECT_EQ(Take(late), QStringList{u"active"_s});

  auto other = Rows();
  TDataSource otherSource(other.get());
  // Drops the notice the link got when q was reopened above, so the next check sees only the move
  // between sources.
  Take(link);
  link.SetDataSource(&otherSource);
  EXPECT_EQ(Take(link), QStringList{u"active"_s}) << "moving between two open sources";
  // Moving to the disabled source sends one "active" notice, yet Active() stays false and a later
  // move of q does not reach the link at all.
  source.SetEnabled(false);
  link.SetDataSource(&source);
  EXPECT_EQ(Take(link), QStringList{u"active"_s});
  EXPECT_FALSE(link.Active()) << "a disabled source keeps its links inactive";
  q->Next();
  EXPECT_TRUE(Take(link).isEmpty());
}

// Each notice carries how far the current row moved. Traced from row 1: Next 1, Next 1, Next at
// the end nothing, First -2, First again nothing, Last 2, Prior -1, Locate id 1 from row 2 gives
// -1, the same Locate and the failed one nothing, Last 2, First -2, GotoBookmark 2, and Lookup
// nothing, so it leaves the row where it was.
TEST_F(ALinkOnThreeRows, MovingTheCurrentRow) {
  q->Next();
  q->Next();
  q->Next();  // at the end: no move
  q->First();
  q->First();  // already there
  q->Last();
  q->Prior();
  EXPECT_TRUE(q->Locate(u"id"_s, 1));
  EXPECT_TRUE(q->Locate(u"id"_s, 1));
  EXPECT_FALSE(q->Locate(u"id"_s, 9));
  const TBookmark third = [&] {
    q->Last();
    return q->GetBookmark();
  }();
  q->First();
  q->GotoBookmark(third);
  (void)q->Lookup(u"id"_s, 2, u"fname"_s);
  EXPECT_EQ(Take(link),
            (QStringList{u"scrolled 1"_s, u"scrolled 1"_s, u"scrolled -2"_s, u"scrolled 2"_s, u"scrolled -1"_s,
                         u"scrolled -1"_s, u"scrolled 2"_s, u"scrolled -2"_s, u"scrolled 2"_s}));
}

// Entering an edit state gives only a record notice, setting a field gives one naming the field,
// and each step that ends or replaces the record gives a change followed by a record notice. A
// filter text alone is silent until filtering is switched on.
TEST_F(ALinkOnThreeRows, EditingPostingAndDeleting) {
  q->Edit();
  EXPECT_EQ(Take(link), QStringList{u"record"_s});
  q->FieldByName(u"fname"_s).SetValue(u"Z"_s);
  EXPECT_EQ(Take(link), QStringList{u"record fname"_s});
  q->Post();
  EXPECT_EQ(Take(link), (QStringList{u"changed"_s, u"record"_s})) << "the base DataSetChanged reports a record change";
  q->Insert();
  EXPECT_EQ(Take(link), (QStringList{u"changed"_s, u"record"_s}));
  q->FieldByName(u"id"_s).SetValue(7);
  q->Cancel();
  EXPECT_EQ(Take(link), (QStringList{u"record id"_s, u"changed"_s, u"record"_s}));
  q->Delete();
  EXPECT_EQ(Take(link), (QStringList{u"changed"_s, u"record"_s}));
  q->SetFilter(u"parentid=1"_s);
  EXPECT_TRUE(Take(link).isEmpty()) << "not filtered yet";
  q->SetFiltered(true);
  EXPECT_EQ(Take(link), (QStringList{u"changed"_s, u"record"_s}));
  q->SetSort(u"fname"_s);
  EXPECT_EQ(Take(link), (QStringList{u"changed"_s, u"record"_s}));

  // Bound only now, so its list holds the states from the four calls below. Edit adds nothing,
  // since it sends no change notice; Post, Append and Cancel add one each.
  TStateLink states;
  states.SetDataSource(&source);
  q->Edit();
  q->Post();
  q->Append();
  q->Cancel();
  EXPECT_EQ(states.States, (QList<TDataSetState>{dsBrowse, dsInsert, dsBrowse}))
      << "Post and Cancel notify after leaving the edit state; Append notifies in it";
}

// DisableControls nests: it takes as many EnableControls calls to end it, and only the last one
// releases what was held, here one change and one record notice for the move, edit and post
// together.
TEST_F(ALinkOnThreeRows, DisabledControlsHoldEverythingBack) {
  q->DisableControls();
  q->DisableControls();
  EXPECT_TRUE(q->ControlsDisabled());
  q->Next();
  q->Edit();
  q->FieldByName(u"fname"_s).SetValue(u"Z"_s);
  q->Post();
  q->EnableControls();
  EXPECT_TRUE(Take(link).isEmpty()) << "still disabled once";
  q->EnableControls();
  EXPECT_FALSE(q->ControlsDisabled());
  EXPECT_EQ(Take(link), (QStringList{u"changed"_s, u"record"_s})) << "one change for all that was held back";

  q->DisableControls();
  q->EnableControls();
  EXPECT_TRUE(Take(link).isEmpty()) << "nothing happened";

  // A Close made while disabled is held too, then reported as "active" on the last enable, after
  // which the link is inactive.
  q->DisableControls();
  q->Close();
  EXPECT_TRUE(Take(link).isEmpty());
  q->EnableControls();
  EXPECT_EQ(Take(link), QStringList{u"active"_s});
  EXPECT_FALSE(link.Active());
}

TEST(Notifications, DestroyingTheDatasetOrTheSourceDetachesLinks) {
  TRecordingLink link;
  {
    auto q = Rows();
    TDataSource source(q.get());
    link.SetDataSource(&source);
    Take(link);
    // Destroying the query while the source still points at it leaves the source without a dataset
    // and sends the link its last "active" notice.
    q.reset();
    EXPECT_EQ(Take(link), QStringList{u"active"_s});
    EXPECT_FALSE(link.Active());
    EXPECT_EQ(source.DataSet(), nullptr);
    EXPECT_EQ(link.DataSet(), nullptr);
  }
  // Leaving the block destroyed the source, which unbinds the link; the link was already inactive,
  // so that is silent.
  EXPECT_EQ(link.DataSource(), nullptr);
  EXPECT_TRUE(Take(link).isEmpty()) << "an inactive link hears nothing when its source goes";

  TMemDataSet ds({{u"id"_s, ftInteger}}, {{1}});
  ds.Open();
  {
    TDataSource source(&ds);
    link.SetDataSource(&source);
    Take(link);
  }
  // Here the source goes while its dataset is still open and alive: the link hears "active" and is
  // unbound, and the dataset no longer reaches it.
  EXPECT_EQ(Take(link), QStringList{u"active"_s});
  EXPECT_EQ(link.DataSource(), nullptr);
  ds.Next();  // the dataset no longer knows the source
  EXPECT_TRUE(Take(link).isEmpty());
}

TEST(Notifications, AHandlerMayUnbindOtherLinks) {
  auto q = Rows();
  TDataSource source(q.get());
  TRecordingLink second;
  struct TUnbinder : TDataLink {
    TDataLink* Victim = nullptr;
    // Unbinds the other link while the dataset is still telling its links of the move; first is
    // bound before second and the test expects first to be told first, so second must be dropped
    // from the round rather than called once unbound.
    void DataSetScrolled(int) override { Victim->SetDataSource(nullptr); }
  } first;
  first.Victim = &second;
  first.SetDataSource(&source);
  second.SetDataSource(&source);
  Take(second);
  q->Next();
  EXPECT_EQ(Take(second), QStringList{u"active"_s}) << "unbound before its turn: no scroll notice";
}

TEST(Notifications, AHandlerThatMovesTheCursorIsNotUndone) {
  auto q = Rows();
  TDataSource source(q.get());
  struct TMover : TDataLink {
    bool Moved = false;
    void DataSetScrolled(int) override {
      // The flag keeps the handler from moving again when its own Next comes back to it as a
      // further scroll notice.
      if (Moved) return;
      Moved = true;
      DataSet()->Next();
    }
  } mover;
  mover.SetDataSource(&source);
  q->Last();
  // Last above also ran the handler, whose Next at the end did not move; the flag is reset so that
  // First's notice moves on once more.
  mover.Moved = false;
  q->First();  // the handler moves on to row 2 while First is still being told
  EXPECT_EQ(q->FieldByName(u"id"_s).AsInteger(), 2);
  EXPECT_FALSE(q->Bof()) << "First's own state must not overwrite where the handler went";
  EXPECT_FALSE(q->Eof());
}
