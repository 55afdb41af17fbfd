#pragma once

#include <cstdint>
#include <string>

class TChild;
namespace corvendel {
struct Loop;
}

// What a document window asks of the main frame that holds it.
class ChildFrame {
public:
    virtual ~ChildFrame() = default;
    virtual void RunStarted(TChild& child) = 0;            // a run began: SaveAction disabled
    virtual void RunEnded(TChild& child) = 0;              // a run ended: SaveAction enabled
    virtual void ShowWarning(const std::string& text) = 0; // TMain::ShowWarning's box
    // Saves the document as Save does (the save dialog when it has no file
    // name). True when the document may close: saved, or the dialog was
    // cancelled; false when writing failed (the error has been shown).
    virtual bool SaveForClose(TChild& child) = 0;
    // A run ended because a step entered one of the stop states.
    virtual void StopStateReached(TChild& /*child*/, std::int32_t /*state*/) {}
    // A run with Stop on loops ended at the step that proved a loop.
    virtual void LoopStopped(TChild& /*child*/, const corvendel::Loop& /*loop*/) {}
};
