#pragma once

#include "core/Machine.h"
#include "files/OutputBuffer.h"
#include "files/Progress.h"

#include <cstdio>
#include <string>

namespace corvendel::files {

// The Band file of one Track: one line per column, the cell's text
// unchanged, CR LF after every line.
// Each line counts one unit of `count`, when given.
void WriteBandFile(OutputBuffer& out, const Track& track, ProgressCount* count = nullptr);

// Reads a Band file into one Track of the machine. Lines end at CR, LF or
// CR LF, a last line without a line end counts, and a NUL byte ends the
// text. The Track is emptied first, line k goes into column k (an empty
// line as a blank), and the Band widens, all Tracks alike, to the number
// of lines; it never narrows. `name` is used in the error of a failed read.
// Each byte read counts one unit of `count`, when given.
void ReadBandFile(std::FILE* file, const std::string& name, Machine& machine, int track,
                  ProgressCount* count = nullptr);

} // namespace corvendel::files
