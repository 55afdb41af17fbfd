#pragma once

#include "formats/Program.h"

#include <functional>
#include <string>
#include <vector>

namespace corvendel::formats {

// The states that are not halting: the start first, then those the program
// lists, then the others as the transitions first name them.
std::vector<std::string> StatesInOrder(const Program& program);

// The transition a state takes on a symbol: the first whose symbol read
// fits, else the first that reads any symbol; none when there is neither.
const Transition* FindTransition(const Program& program, const std::string& state,
                                 const std::function<bool(char read)>& fits);

} // namespace corvendel::formats
