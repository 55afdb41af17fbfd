#pragma once

class TCases;

// The keys of the test cases window: Esc closes it, Enter in the table
// loads the current case into the band as a double click does, and Ctrl+C
// copies the selected cases as tab-separated text under the file's header
// line, which Paste reads back.
void AddCasesKeys(TCases& window);
