#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace corvendel::tools {

// The usage text of corvendel-run, printed by --help and after a usage error.
extern const char* const kUsage;

// How the results of test cases are printed.
enum class CasesFormat { Text, Tsv, Json };

// What the command line asks for.
struct RunOptions {
    std::string machinePath;
    // With --cases: the cases file, and every machine to run them on.
    std::optional<std::string> casesPath;
    std::vector<std::string> machinePaths;
    std::optional<unsigned> jobs;
    CasesFormat format = CasesFormat::Text;
    std::optional<std::string> band1;
    std::optional<std::string> band2;
    std::optional<std::string> data;
    // The column the head starts on and the texts above are written from.
    std::optional<std::int32_t> at;
    std::optional<std::uint64_t> maxSteps;
    // The History's memory budget in MiB, in place of the one worked out
    // from the system.
    std::optional<std::uint64_t> maxHistoryMb;
    std::uint64_t back = 0;
    bool reset = false;
    std::optional<std::string> savePath;
    std::optional<std::string> diagramPath;
    int diagramWidth = 1000;
    int diagramHeight = 1000;
    bool quiet = false;
    bool help = false;
    // Watch the run for a loop and end it there (always so with --cases).
    bool loops = false;
    // With --cases: print the Rules of each machine that no case fired.
    bool coverage = false;
};

// A command line that cannot be understood; the text says why.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads the arguments after the program name. --help stops the reading:
// what follows it is not looked at.
RunOptions ParseOptions(int argc, const char* const argv[]);

} // namespace corvendel::tools
