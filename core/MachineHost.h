#pragma once

#include <cstdint>
#include <string>

namespace corvendel {

// What a machine asks of the program that shows it. The document window
// implements it; a headless host leaves most of it empty.
class MachineHost {
public:
    virtual ~MachineHost() = default;

    // The cursors of the three band rows go to the column, Track 1 first.
    virtual void ShowHead(std::int32_t column) = 0;
    // The Band grew by some columns at its right end.
    virtual void BandWidened() {}
    // A modal warning; the text is already formatted and cut.
    virtual void ShowWarning(const std::string& text) = 0;
    // The system's default beep for a refused command.
    virtual void Beep() {}
    // Lets every pending event of the application be handled.
    virtual void ProcessMessages() {}
    // The run controls take their running look, and back.
    virtual void EnterRunningLook() {}
    virtual void LeaveRunningLook() {}
};

} // namespace corvendel
