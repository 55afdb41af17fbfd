#pragma once

#include "core/Machine.h"
#include "files/TestCases.h"

namespace corvendel::batch {

// Puts a test case on the machine as a fresh machine would start it: every
// cell blank, the case's input written from its head column on, the head
// there, state 0. The History is left to the caller.
void PutCase(Machine& machine, const files::TestCase& testCase);

} // namespace corvendel::batch
