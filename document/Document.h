#pragma once

#include "core/Machine.h"
#include "core/MachineHost.h"
#include "document/Change.h"
#include "files/TestCases.h"

#include <string>
#include <vector>

namespace corvendel {

class Document;

// What follows a document: told once per change, after the document holds it.
class DocumentObserver {
public:
    // Change::Closed comes last; the observer lets go of the document then.
    virtual void DocumentChanged(Document& document, Changes changes) = 0;

protected:
    ~DocumentObserver() = default;
};

// One open machine with everything saved beside it: the Machine, its test
// cases, the file path and Modified. Every change goes through it and is
// announced once to its observers with what changed; Modified follows from
// the changes here and nowhere else. The machine's requests of its window
// (the cursors, warnings, events, the running look) go on to the view.
class Document final : private MachineHost {
public:
    explicit Document(MachineHost& view);
    ~Document() override;
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    corvendel::Machine& Machine() { return machine_; }
    const corvendel::Machine& Machine() const { return machine_; }
    bool Running() const { return machine_.Running(); }

    // The test cases, kept in a cases file beside the Machine file. Their
    // edits go through Edit with Change::Cases.
    files::TestCases& Cases() { return cases_; }
    const files::TestCases& Cases() const { return cases_; }
    // Save writes the cases file while this holds: the document has had
    // cases, read from the file or changed here, so that deleting them all
    // is saved too, and a cases file that could not be read is left alone.
    bool KeepCasesFile() const { return keepCasesFile_; }
    // The cases read from the file beside the Machine file.
    void CasesRead(files::TestCases cases);

    // The Machine file's path (bytes), empty until Open or Save As name it.
    const std::string& Path() const { return path_; }
    bool HasFileName() const { return hasFileName_; }
    void SetPath(std::string path);

    // The document has changes that are not saved.
    bool Modified() const { return modified_; }
    // Save has written every file.
    void Saved();

    // A change of the user's: the document counts as modified from before
    // the change, so that one that then fails counts too, as a failing step
    // does. The announcement follows the change, also when it failed.
    template <class F> void Edit(Changes what, F&& change)
    {
        Update(what, [&] {
            Mark();
            change();
        });
    }
    // A change that leaves Modified alone. Changes made within one another
    // are announced together, once, when the outermost has ended.
    template <class F> void Update(Changes what, F&& change)
    {
        Begin(what);
        try {
            change();
        } catch (...) {
            End();
            throw;
        }
        End();
    }
    // A change already made, announced now.
    void Changed(Changes what)
    {
        Begin(what);
        End();
    }

    void Observe(DocumentObserver& observer);
    void Forget(DocumentObserver& observer);
    // The document is closed: Change::Closed goes to every observer, which
    // all let go. Later changes are announced to nobody.
    void Close();

private:
    void Begin(Changes what);
    void End();
    void Mark();

    // MachineHost: what the machine tells becomes an announcement; what it
    // asks goes to the view.
    void Changing() override { Mark(); }
    void StateChanged() override { Changed(Change::Place); }
    // Inside a step, or a reading of files: announced with what follows.
    void BandWidened() override { pending_ |= Change::Width; }
    void ShowHead(std::int32_t column) override { view_.ShowHead(column); }
    void ShowWarning(const std::string& text) override { view_.ShowWarning(text); }
    std::string DocumentName() const override { return view_.DocumentName(); }
    void Beep() override { view_.Beep(); }
    void ProcessMessages() override { view_.ProcessMessages(); }
    void EnterRunningLook() override;
    void LeaveRunningLook() override;
    void Wait(std::chrono::nanoseconds most) override { view_.Wait(most); }
    std::chrono::steady_clock::time_point Now() override { return view_.Now(); }
    void StopStateReached(std::int32_t state) override { view_.StopStateReached(state); }
    void LoopStopped(const Loop& loop) override { view_.LoopStopped(loop); }

    MachineHost& view_;
    corvendel::Machine machine_;
    files::TestCases cases_;
    bool keepCasesFile_ = false;
    std::string path_;
    bool hasFileName_ = false;
    bool modified_ = false;
    bool closed_ = false;
    int depth_ = 0;
    Changes pending_;
    std::vector<DocumentObserver*> observers_;
};

} // namespace corvendel
