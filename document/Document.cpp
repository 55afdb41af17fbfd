/*
 * Keeps the saved state beside a machine and turns its changes into announcements. A change runs
 * between Begin, which collects its kinds in pending_, and End, which tells observers_ once the
 * outermost change is over. Setters and the machine's own requests take the same path, so nested
 * changes merge into one call.
 */
#include "document/Document.h"

#include <algorithm>

namespace corvendel {

Document::Document(MachineHost& view) : view_(view)
{
    machine_.SetHost(this);
}

Document::~Document()
{
    // Closed goes out while the machine and its host link are still whole, since observers receive
    // the document itself.
    Close();
    machine_.SetHost(nullptr);
}

void Document::CasesRead(files::TestCases cases)
{
    Update(Change::Cases, [&] { cases_ = std::move(cases); });
}

void Document::SetPath(std::string path)
{
    Update(Change::Path, [&] {
        path_ = std::move(path);
        hasFileName_ = true;
    });
}

void Document::Saved()
{
    if (modified_)
        Update(Change::Modified, [this] { modified_ = false; });
}

void Document::Mark()
{
    if (modified_)
        return;
    Update(Change::Modified, [this] { modified_ = true; });
}

void Document::Begin(Changes what)
{
    ++depth_;
    // Kinds add up over nesting: Edit with Change::Cases reaches depth 2 through Mark, and
    // observers get Cases and Modified in one call.
    pending_ |= what;
    // Whatever changed the cases makes them the document's to save.
    if (what.Has(Change::Cases))
        keepCasesFile_ = true;
}

void Document::End()
{
    if (--depth_ > 0 || pending_.Empty())
        return;
    const Changes what = pending_;
    // Emptied before the loop, as an observer that changes the document runs a full Begin and End
    // of its own and would otherwise announce the old kinds again.
    pending_ = {};
    // An observer may forget itself, or another, while it is told.
    const std::vector<DocumentObserver*> told = observers_;
    for (DocumentObserver* observer : told)
        if (std::find(observers_.begin(), observers_.end(), observer) != observers_.end())
            observer->DocumentChanged(*this, what);
}

void Document::Observe(DocumentObserver& observer)
{
    if (!closed_ && std::find(observers_.begin(), observers_.end(), &observer) == observers_.end())
        observers_.push_back(&observer);
}

void Document::Forget(DocumentObserver& observer)
{
    std::erase(observers_, &observer);
}

void Document::Close()
{
    if (closed_)
        return;
    // Must precede the two lines below: once observers_ is empty nobody would hear of the closing.
    Changed(Change::Closed);
    closed_ = true;
    observers_.clear();
}

void Document::EnterRunningLook()
{
    view_.EnterRunningLook();
    Changed(Change::Running);
}

void Document::LeaveRunningLook()
{
    view_.LeaveRunningLook();
    Changed(Change::Running);
}

} // namespace corvendel
