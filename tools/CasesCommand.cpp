/*
 * Runs each test case on each machine that can be read, prints one report and turns the outcome
 * into the exit status. An unreadable cases file ends the command at once, while an unreadable
 * machine becomes a row of its own and the rest go on. The results lie in one flat array, a block
 * of cases for each readable machine, and both the report and the coverage find their block by
 * counting those machines in the order given.
 */
#include "tools/CasesCommand.h"

#include "batch/CaseRun.h"
#include "batch/Coverage.h"
#include "core/Error.h"
#include "core/Machine.h"
#include "files/MachineFiles.h"
#include "files/TestCases.h"
#include "tools/CasesReport.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace corvendel::tools {

namespace {
constexpr int kFileError = 2;
} // namespace

// The caller must have set casesPath, as it is dereferenced without a check.
int RunCasesCommand(const RunOptions& options)
{
    files::TestCases cases;
    try {
        cases = files::ReadTestCasesFile(*options.casesPath);
    } catch (const Error& e) {
        std::fprintf(stderr, "corvendel-run: %s\n", e.what());
        return kFileError;
    }

    // Only the Rules of a machine take part: each case starts on a band of
    // its own, so a missing Band file reads as a blank one. A machine that
    // cannot be read is a row of its own with the reader's message.
    struct Given {
        const std::string* path;
        std::unique_ptr<Machine> machine; // null when it could not be read
        std::string refused;
    };
    std::vector<Given> given;
    // Points into the machines owned by given. They are on the heap, so these pointers hold while
    // that vector grows.
    std::vector<const RuleTable*> rules;
    for (const std::string& path : options.machinePaths) {
        auto machine = std::make_unique<Machine>();
        try {
            files::ReadMachineFile(files::OpenMachineFiles(path, *machine, {}, files::MissingBandFiles::ReadBlank),
                                   *machine);
        } catch (const Error& e) {
            // The window's warning, then why the reader refused the files.
            std::fprintf(stderr, "corvendel-run: %s: %s\n%s\n", path.c_str(), files::kOpenWarning, e.what());
            given.push_back({&path, nullptr, e.what()});
            continue;
        }
        rules.push_back(&machine->Rules());
        given.push_back({&path, std::move(machine), {}});
    }

    // With 2 readable machines and 3 cases there are 6 slots, and machine 1 with case 2 goes to 1
    // * 3 + 2 = 5. Each result has its own slot, so the order of arrival does not matter.
    std::vector<std::optional<batch::CaseResult>> results(rules.size() * cases.size());
    batch::RunCases(
        rules, cases, options.jobs.value_or(batch::DefaultJobs()),
        [&](std::size_t machine, std::size_t testCase, const batch::CaseResult& result) {
            results[machine * cases.size() + testCase] = result;
        },
        {}, options.coverage);

    std::vector<CaseRow> rows;
    bool allPassed = true;
    bool fileError = false;
    // Counts readable machines only, like the indexes of rules; a refused machine has no block and
    // must not advance it.
    std::size_t m = 0;
    for (const Given& g : given) {
        if (!g.machine) {
            fileError = true;
            batch::CaseResult refused;
            refused.Message = g.refused;
            rows.push_back({*g.path, {}, refused, nullptr, true});
            continue;
        }
        for (std::size_t c = 0; c < cases.size(); ++c) {
            const batch::CaseResult& result = *results[m * cases.size() + c];
            allPassed = allPassed && result.Pass;
            rows.push_back({*g.path, CaseLabel(cases[c], c), result, &cases[c]});
        }
        ++m;
    }
    PrintCasesReport(stdout, options.format, rows);
    if (options.coverage) {
        std::vector<MachineCoverage> coverage;
        std::size_t read = 0;
        for (const Given& g : given) {
            if (!g.machine)
                continue;
            // Joins the Rules fired in all cases, so a Rule is listed as never fired only when no
            // case used it.
            std::set<RuleId> fired;
            for (std::size_t c = 0; c < cases.size(); ++c) {
                const std::vector<RuleId>& f = results[read * cases.size() + c]->Fired;
                fired.insert(f.begin(), f.end());
            }
            ++read;
            const RuleTable& table = g.machine->Rules();
            const batch::Coverage never = batch::CoverageOf(table, fired);
            MachineCoverage& mc = coverage.emplace_back(MachineCoverage{*g.path, never.rules, {}});
            for (const RuleId id : never.neverFired) {
                const Rule& rule = table.At(table.IndexOf(id));
                std::vector<std::string> texts = {rule.State};
                texts.insert(texts.end(), rule.Fields.begin(), rule.Fields.end());
                mc.neverFired.push_back(std::move(texts));
            }
        }
        PrintCoverage(stdout, options.format, coverage);
    }
    // Output is buffered, so a failed write may show up only here.
    if (std::fflush(stdout) != 0) {
        std::perror("corvendel-run: standard output");
        return kFileError;
    }
    // A file error outranks a failed case: with both, the status is 2.
    return fileError ? kFileError : allPassed ? 0 : kCaseFailed;
}

} // namespace corvendel::tools
