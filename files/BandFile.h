#pragma once

#include "core/Machine.h"
#include "files/OutputBuffer.h"

#include <cstdio>
#include <string>

namespace corvendel::files {

// The Band file of one Track: one line per column, the cell's text
// unchanged, CR LF after every line.
void WriteBandFile(OutputBuffer& out, const Track& track);

// Reads a Band file into one Track of the machine. Lines end at CR, LF or
// CR LF, a last line without a line end counts, and a NUL byte ends the
// text. The Track is emptied first, line k goes into column k (an empty
// line as a blank), and the Band widens, all Tracks alike, to the number
// of lines; it never narrows. `name` is used in the error of a failed read.
void ReadBandFile(std::FILE* file, const std::string& name, Machine& machine, int track);

} // namespace corvendel::files
