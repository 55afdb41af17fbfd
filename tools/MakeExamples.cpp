// make-examples DIR: writes the sample machines, each a Machine file with its
// three Band files, into DIR through the program's own writer.
#include "core/Error.h"
#include "files/MachineFiles.h"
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
            corvendel::files::SaveMachineFiles(dir + "/" + example.name + ".tm", machine);
        }
    } catch (const corvendel::Error& e) {
        std::fprintf(stderr, "make-examples: %s\n", e.what());
        return 1;
    }
    return 0;
}
