#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <cstdint>
#include <functional>

class TChild;

// Follows the document the diagrams show and tells them what changed. It
// looks at the active document on a timer at the screen's rate, while some
// diagram is shown, and compares what a look costs nothing to read: the
// Rule table's version, the History's size, the state, the head and the
// band's width. So it sees every step, step back, reset and run, slow ones
// included, without a hook in the machine; this is the one place that
// would listen to the frame instead, should it announce changes.
class DocumentWatch : public QObject {
    Q_OBJECT
public:
    // active gives the frame's active document, or null.
    DocumentWatch(std::function<TChild*()> active, QObject* parent);

    // The document followed: the active one, or while none is active (the
    // focus in a diagram window) the last one that still is open.
    TChild* Document() const;

    // Looks now instead of at the next tick.
    void Look();
    // Looking goes on while some diagram wants it.
    void SetWatching(bool watching);

signals:
    void DocumentChanged();
    void RulesChanged();
    // A step, a step back, a reset or another change of the machine's place.
    void MachineChanged();

private:
    struct Seen {
        std::uint64_t rules = 0;
        std::size_t steps = 0;
        std::int32_t state = 0;
        std::int32_t head = 0;
        std::int32_t width = 0;
        bool operator==(const Seen&) const = default;
    };

    std::function<TChild*()> active_;
    QPointer<TChild> document_;
    // A document was followed: once it is gone, even destroyed before the
    // next look, the change to none is told.
    bool following_ = false;
    Seen seen_;
    QTimer timer_;
};
