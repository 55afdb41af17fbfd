#pragma once

#include "document/Document.h"

#include <QObject>
#include <QTimer>

class TChild;

// Follows the document that a view of the frame shows, as the frame names
// it: tells the view when another document, or none, is followed, and what
// changed in it, at once while its machine is idle and at most once a frame
// while it runs. A document that closes is let go of at once.
class DocumentFollower : public QObject, private corvendel::DocumentObserver {
    Q_OBJECT
public:
    explicit DocumentFollower(QObject* parent = nullptr);
    ~DocumentFollower() override;

    // The document followed from now on, or null.
    void Follow(TChild* child);
    TChild* Followed() const { return child_; }

signals:
    // Another document is followed, or none.
    void Switched();
    // What changed in the followed document since the last signal.
    void Changed(corvendel::Changes changes);
    // The followed document's window has another caption.
    void Renamed();

private:
    void DocumentChanged(corvendel::Document& document, corvendel::Changes changes) override;
    void Deliver();

    TChild* child_ = nullptr;
    QMetaObject::Connection renamed_;
    corvendel::Changes pending_;
    QTimer frame_;
};
