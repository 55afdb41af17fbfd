/*
 * Readies a machine, new or used before, for one test case.
 */
#include "batch/CaseStart.h"

#include "batch/TrackText.h"

namespace corvendel::batch {

void PutCase(Machine& machine, const files::TestCase& testCase)
{
    for (int k = 0; k < kTrackCount; ++k) {
        // Clears what an earlier case left, also beyond the new input.
        machine.GetBand()[k].Fill(" ");
        WriteTrackText(machine, k, testCase.Input[static_cast<std::size_t>(k)], testCase.Head);
    }
    machine.HeadPos = testCase.Head;
    machine.State = 0;
    machine.CurrentInput.clear();
}

} // namespace corvendel::batch
