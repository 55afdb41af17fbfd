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
    // its own.
    bool fileError = false;
    std::vector<std::unique_ptr<Machine>> machines;
    std::vector<const std::string*> paths;
    for (const std::string& path : options.machinePaths) {
        auto machine = std::make_unique<Machine>();
        try {
            files::ReadMachineFile(files::OpenMachineFiles(path, *machine), *machine);
        } catch (const Error&) {
            std::fprintf(stderr, "corvendel-run: %s: %s\n", path.c_str(), files::kOpenWarning);
            fileError = true;
            continue;
        }
        machines.push_back(std::move(machine));
        paths.push_back(&path);
    }
    std::vector<const RuleTable*> rules;
    for (const auto& machine : machines)
        rules.push_back(&machine->Rules());

    std::vector<std::optional<batch::CaseResult>> results(rules.size() * cases.size());
    batch::RunCases(
        rules, cases, options.jobs.value_or(batch::DefaultJobs()),
        [&](std::size_t machine, std::size_t testCase, const batch::CaseResult& result) {
            results[machine * cases.size() + testCase] = result;
        },
        {}, options.coverage);

    std::vector<CaseRow> rows;
    bool allPassed = true;
    for (std::size_t m = 0; m < rules.size(); ++m)
        for (std::size_t c = 0; c < cases.size(); ++c) {
            const batch::CaseResult& result = *results[m * cases.size() + c];
            allPassed = allPassed && result.Pass;
            rows.push_back({*paths[m], CaseLabel(cases[c], c), result});
        }
    PrintCasesReport(stdout, options.format, rows);
    if (options.coverage) {
        std::vector<MachineCoverage> coverage;
        for (std::size_t m = 0; m < rules.size(); ++m) {
            std::set<RuleId> fired;
            for (std::size_t c = 0; c < cases.size(); ++c)
                fired.insert(results[m * cases.size() + c]->Fired.begin(), results[m * cases.size() + c]->Fired.end());
            const batch::Coverage never = batch::CoverageOf(*rules[m], fired);
            MachineCoverage& mc = coverage.emplace_back(MachineCoverage{*paths[m], never.rules, {}});
            for (const RuleId id : never.neverFired) {
                const Rule& rule = rules[m]->At(rules[m]->IndexOf(id));
                std::vector<std::string> texts = {rule.State};
                texts.insert(texts.end(), rule.Fields.begin(), rule.Fields.end());
                mc.neverFired.push_back(std::move(texts));
            }
        }
        PrintCoverage(stdout, options.format, coverage);
    }
    if (std::fflush(stdout) != 0) {
        std::perror("corvendel-run: standard output");
        return kFileError;
    }
    return fileError ? kFileError : allPassed ? 0 : kCaseFailed;
}

} // namespace corvendel::tools
