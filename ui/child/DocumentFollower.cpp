/*
 * Keeps a view informed about one document at a time. Follow moves the observer's registration
 * from the old document to the new one. Changes gather in pending_ until Deliver sends them,
 * either straight away or, during a run, when the single-shot timer fires.
 */
#include "ui/child/DocumentFollower.h"

#include "platform/Application.h"
#include "ui/child/TChild.h"

namespace {
// About the screen's rate: a view follows a run as fast as it can be seen.
constexpr int kFrameMilliseconds = 16;
} // namespace

DocumentFollower::DocumentFollower(QObject* parent) : QObject(parent)
{
    frame_.setSingleShot(true);
    frame_.setInterval(kFrameMilliseconds);
    connect(&frame_, &QTimer::timeout, this, [this] { corvendel::platform::Guard([this] { Deliver(); }); });
}

DocumentFollower::~DocumentFollower()
{
    if (child_)
        child_->Document().Forget(*this);
}

void DocumentFollower::Follow(TChild* child)
{
    if (child == child_)
        return;
    if (child_)
        child_->Document().Forget(*this);
    disconnect(renamed_);
    child_ = child;
    // Changes still waiting belong to the document just left and must not reach the view as
    // changes of the new one.
    pending_ = {};
    frame_.stop();
    if (child_) {
        child_->Document().Observe(*this);
        renamed_ = connect(child_, &QWidget::windowTitleChanged, this, &DocumentFollower::Renamed);
    }
    emit Switched();
}

void DocumentFollower::DocumentChanged(corvendel::Document& document, corvendel::Changes changes)
{
    if (changes.Has(corvendel::Change::Closed)) {
        disconnect(renamed_);
        child_ = nullptr;
        pending_ = {};
        frame_.stop();
        emit Switched();
        return;
    }
    pending_ |= changes;
    // A run's start and end are shown at once; its steps once a frame.
    if (document.Running() && !changes.Has(corvendel::Change::Running)) {
        // A timer already running is left alone: restarting it at each step would put delivery off
        // for as long as steps come faster than 16 ms.
        if (!frame_.isActive())
            frame_.start();
        return;
    }
    Deliver();
}

void DocumentFollower::Deliver()
{
    frame_.stop();
    if (pending_.Empty())
        return;
    const corvendel::Changes changes = pending_;
    // Emptied before the signal, so that changes arriving while its slots run are kept for the
    // next delivery.
    pending_ = {};
    emit Changed(changes);
}
