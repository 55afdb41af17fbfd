// make-examples DIR: writes the sample machines, each a Machine file with its
// three Band files and for some a cases file, into DIR through the program's
// own writers.
#include "core/Error.h"
#include "files/MachineFiles.h"
#include "files/TestCases.h"
#include "tools/ExampleMachines.h"

#include <cstdio>
#include <string>

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fputs("Usage: make-examples DIR\n", stderr);
        return 2;
    }
    const std::string dir = argv[1];
    try {
        for (const corvendel::tools::ExampleMachine& example : corvendel::tools::ExampleMachines()) {
            corvendel::Machine machine;
            example.build(machine);
            const std::string path = dir + "/" + example.name + ".tm";
            corvendel::files::SaveMachineFiles(path, machine);
            if (example.cases)
                corvendel::files::SaveTestCasesFile(corvendel::files::CasesPathOf(path), example.cases());
        }
    } catch (const corvendel::Error& e) {
        std::fprintf(stderr, "make-examples: %s\n", e.what());
        return 1;
    }
    return 0;
}
