/*
 * Checks what a Document announces to its observers, when it does so, and when it counts as
 * modified. Two Recorders watch one document and note what each announcement said and what the
 * document held at that moment; the tests then compare those notes with the expected sequence.
 * Changes come in through Edit, which marks the document modified, through Update, which does not,
 * or through the machine's own steps, which the document announces too. Saved takes the mark away
 * again.
 */
#include "document/Document.h"

#include "core/Error.h"
#include "tests/core/MachineTestHost.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace corvendel {
namespace {

using test::AddRule;

// Records every announcement, and what the document held when it came.
class Recorder final : public DocumentObserver {
public:
    // This list and the two after it grow together, one entry for each announcement. A test that
    // clears only this one can no longer match the three by index.
    std::vector<Changes> told;
    std::vector<bool> modifiedThen;
    std::vector<std::size_t> stepsThen;
    std::function<void(Document&, Changes)> react;

    void DocumentChanged(Document& document, Changes changes) override
    {
        told.push_back(changes);
        modifiedThen.push_back(document.Modified());
        stepsThen.push_back(document.Machine().History.Size());
        // Runs after the notes are taken, so an announcement is recorded even when react changes
        // who is observing.
        if (react)
            react(document, changes);
    }
};

struct DocumentFixture : ::testing::Test {
    // Stands before the document, which is built with it. Members are destroyed in reverse order,
    // so the host and the recorders are still there while the document goes.
    test::RecordingHost view;
    Recorder first, second; // outlive the document, which tells them it closes
    Document document{view};
    // Refers into the document and so has to be declared after it.
    Machine& m = document.Machine();

    DocumentFixture()
    {
        // Walks right writing 1s: a step that never halts.
        AddRule(m, "0", "###", "1##", "R", "0");
        // The rule above was added directly and before anyone observes, so tests start with empty
        // notes and an unmodified document. The recorders are told in the order they are
        // registered here, which the test of Forget relies on.
        document.Observe(first);
        document.Observe(second);
    }
};

// Each way a document changes, announced once to each observer with what
// changed, and whether it leaves the document modified.
TEST_F(DocumentFixture, EachChangeIsAnnouncedOnceToEachObserver)
{
    struct Case {
        const char* name;
        std::function<void(Document&)> change;
        Changes expected;
        bool modifies;
    };
    // The cases run in this order on one document, so each starts from what the earlier ones left
    // behind.
    const Case cases[] = {
        {"a typed cell",
         [](Document& d) { d.Edit(Change::Cells, [&] { d.Machine().WriteCell(Track1, 3, "x"); }); }, Change::Cells,
         true},
        {"a cell written back", [](Document& d) { d.Update(Change::Cells, [&] { d.Machine().WriteCell(Track2, 0, "y"); }); },
         Change::Cells, false},
        {"a band cleared, cell by cell",
         [](Document& d) {
             // Updates inside an Update are gathered into the outer one. However many cells the
             // Band has, the observers hear of Cells once.
             d.Update(Change::Cells, [&] {
                 for (std::int32_t c = 0; c < d.Machine().Width(); ++c)
                     d.Update(Change::Cells, [&] { d.Machine().WriteCell(Track1, c, " "); });
             });
         },
         Change::Cells, false},
        {"a Rule added", [](Document& d) { d.Edit(Change::Rules, [&] { AddRule(d.Machine(), "1", "###", "###", "S", "0"); }); },
         Change::Rules, true},
        {"a case added", [](Document& d) { d.Edit(Change::Cases, [&] { d.Cases().push_back({}); }); }, Change::Cases,
         true},
        {"a step", [](Document& d) { d.Machine().StepForward(); }, Change::Place, true},
        {"a stretch of steps", [](Document& d) { d.Machine().StepMany(250); }, Change::Place | Change::Width, true},
        {"a step back", [](Document& d) { d.Machine().StepBack(); }, Change::Place, true},
        {"a Reset", [](Document& d) { d.Machine().Reset(); }, Change::Place, true},
        {"a machine read anew",
         [](Document& d) { d.Update(Change::Replaced, [&] { d.Machine().Widen(100); }); },
         Change::Replaced | Change::Width, false},
        {"a path given", [](Document& d) { d.SetPath("/m/adder.tm"); }, Change::Path, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        document.Saved();
        // Steps back and Reset need a History to undo.
        if (m.History.Empty())
            m.StepMany(3);
        // The steps above leave the document modified. Without a second Saved, a case that
        // modifies nothing would find the mark already set and fail.
        document.Saved();
        first.told.clear();
        second.told.clear();
        c.change(document);
        const Changes expected = c.modifies ? c.expected | Change::Modified : c.expected;
        // A step says Modified before it changes anything: in one
        // announcement of its own, ahead of the step's.
        const bool markedAhead = c.modifies && (c.expected.Has(Change::Place));
        // For example, a typed cell gives one entry, Cells with Modified, while a step back gives
        // two: Modified, then Place.
        const std::vector<Changes> told =
            markedAhead ? std::vector<Changes>{Change::Modified, c.expected} : std::vector<Changes>{expected};
        EXPECT_EQ(first.told, told);
        EXPECT_EQ(second.told, told);
        EXPECT_EQ(document.Modified(), c.modifies);
    }
}

TEST_F(DocumentFixture, ObserversAreToldOnceTheDocumentHoldsTheChange)
{
    m.StepMany(5);
    ASSERT_FALSE(first.told.empty());
    // The observer already finds all five steps in the History when it is told, so it may read the
    // new state at once.
    EXPECT_EQ(first.stepsThen.back(), 5u);
    EXPECT_TRUE(first.modifiedThen.back());
}

TEST_F(DocumentFixture, AnEditThatFailsStillCountsAndIsAnnounced)
{
    // The error reaches the caller, but the mark and the announcement come all the same, since
    // work that fails may have changed something first.
    EXPECT_THROW(document.Edit(Change::Rules, [] { throw Error("List index out of bounds (3)"); }), Error);
    EXPECT_TRUE(document.Modified());
    EXPECT_EQ(first.told, (std::vector<Changes>{Change::Rules | Change::Modified}));
    // So does a step that fails, as a step does.
    document.Saved();
    first.told.clear();
    // From place 0 a step to the left fails. These direct changes announce nothing, so what is
    // recorded afterwards comes from the step: Modified, said ahead, and no Place.
    m.HeadPos = 0;
    m.Rules().Clear();
    AddRule(m, "0", "###", "###", "L", "0");
    EXPECT_THROW(m.StepForward(), Error);
    EXPECT_TRUE(document.Modified());
    EXPECT_EQ(first.told, (std::vector<Changes>{Change::Modified}));
}

TEST_F(DocumentFixture, RefusedCommandsChangeNothingAndAnnounceNothing)
{
    m.StepBack(); // an empty History
    m.State = kHalted;
    m.StepForward();
    m.Run();
    EXPECT_FALSE(document.Modified());
    for (const Changes& told : first.told)
        EXPECT_EQ(told, Changes(Change::Running));
    // The two refused steps beep. Run on a halted machine still enters and leaves, which is why
    // Running is the one change that may be announced.
    EXPECT_EQ(view.events, (std::vector<std::string>{"beep", "beep", "enter", "leave"}));
}

TEST_F(DocumentFixture, SaveClearsModifiedAndTheCasesStayTheDocumentsOnceChanged)
{
    EXPECT_FALSE(document.KeepCasesFile());
    document.CasesRead({files::TestCase{}});
    EXPECT_TRUE(document.KeepCasesFile());
    EXPECT_FALSE(document.Modified());

    Document other{view};
    other.Edit(Change::Cases, [&] { other.Cases().push_back({}); });
    // The list is empty again, as at the start, yet KeepCasesFile must stay true: it depends on
    // the cases having been changed, not on how many there are.
    other.Edit(Change::Cases, [&] { other.Cases().clear(); });
    EXPECT_TRUE(other.KeepCasesFile());
    EXPECT_TRUE(other.Modified());
    other.Saved();
    EXPECT_FALSE(other.Modified());
}

TEST_F(DocumentFixture, ARunIsAnnouncedAtItsStartAndEnd)
{
    // The fixture's rule never halts, so this request is what ends the run.
    view.onProcess = [this] {
        if (m.History.Size() > 1000)
            m.RequestStop();
    };
    m.Run();
    // Start, at least one stretch of steps, and end. This also keeps the index size() - 2 below
    // within the list.
    ASSERT_GE(first.told.size(), 3u);
    EXPECT_EQ(first.told.front(), Changes(Change::Running));
    EXPECT_EQ(first.told.back(), Changes(Change::Running));
    // The last stretch's steps were announced before the run's end.
    EXPECT_EQ(first.stepsThen[first.stepsThen.size() - 2], m.History.Size());
}

TEST_F(DocumentFixture, CloseIsTheLastAnnouncementAndObserversMayLeaveWhileTold)
{
    // Runs at both announcements of the step, so the second time it forgets an observer that has
    // already left.
    first.react = [this](Document& d, Changes) { d.Forget(second); };
    m.StepForward();
    EXPECT_EQ(first.told.size(), 2u);  // Modified, then the step
    EXPECT_TRUE(second.told.empty()); // forgotten before its turn
    document.Observe(second);
    first.react = nullptr;
    document.Close();
    EXPECT_EQ(first.told.back(), Changes(Change::Closed));
    EXPECT_EQ(second.told.back(), Changes(Change::Closed));
    // After Close neither a step nor observing anew may bring another announcement, so the count
    // must stay as it is here.
    const std::size_t told = first.told.size();
    m.StepForward();
    document.Observe(first);
    m.StepForward();
    EXPECT_EQ(first.told.size(), told);
}

} // namespace
} // namespace corvendel
