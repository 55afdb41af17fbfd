/*
 * Polls the active document on a timer and compares a few of its values with those of the previous
 * look. A different document gives DocumentChanged alone; otherwise a difference gives
 * MachineChanged, preceded by RulesChanged when the Rule table's version moved.
 */
#include "ui/diagrams/DocumentWatch.h"

#include "platform/Application.h"
#include "ui/child/TChild.h"

namespace {
// About the screen's rate: a diagram follows a run as fast as it can be seen.
constexpr int kLookMilliseconds = 16;
} // namespace

DocumentWatch::DocumentWatch(std::function<TChild*()> active, QObject* parent)
    : QObject(parent), active_(std::move(active))
{
    timer_.setInterval(kLookMilliseconds);
    connect(&timer_, &QTimer::timeout, this, [this] { corvendel::platform::Guard([this] { Look(); }); });
}

TChild* DocumentWatch::Document() const
{
    return document_ && !document_->isHidden() ? document_.data() : nullptr;
}

void DocumentWatch::SetWatching(bool watching)
{
    if (watching && !timer_.isActive()) {
        timer_.start();
        // Looks at once, so that a diagram just opened does not wait for the first tick.
        Look();
    } else if (!watching) {
        timer_.stop();
    }
}

void DocumentWatch::Look()
{
    TChild* next = active_();
    if (!next)
        next = Document();
    // A destroyed document leaves the QPointer null, equal to a null next; following_ still
    // reveals the loss.
    if (next != document_.data() || (!next && following_)) {
        document_ = next;
        following_ = next != nullptr;
        seen_ = Seen{};
        if (next) {
            const corvendel::Machine& m = next->Machine();
            seen_ = Seen{m.Rules().Version(), m.History.Size(), m.State, m.HeadPos, m.Width()};
        }
        emit DocumentChanged();
        return;
    }
    if (!next)
        return;
    const corvendel::Machine& m = next->Machine();
    const Seen now{m.Rules().Version(), m.History.Size(), m.State, m.HeadPos, m.Width()};
    if (now == seen_)
        return;
    const bool rules = now.rules != seen_.rules;
    // Stored before the signals go out, so a slot that calls Look finds no difference.
    seen_ = now;
    if (rules)
        emit RulesChanged();
    emit MachineChanged();
}
