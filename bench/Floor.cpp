// The least that any converter built on Assimp must do: read the file. Prints its peak memory as JSON.

#include <cstdio>
#include <cstdlib>

#include <sys/resource.h>

#include "VelmoraCore/model/AssimpSettings.h"

int main(int argc, char** argv) {
    using namespace Velmora::AssimpSettings;

    Assimp::Importer importer;
    Configure(importer);
    if (argc != 2 || !importer.ReadFile(argv[1], validationSteps | cleanUpSteps)) {
        std::fprintf(stderr, "Usage: bench_floor MODEL\n%s\n", importer.GetErrorString());
        return EXIT_FAILURE;
    }

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("{\"kibibytes\": %ld}\n", usage.ru_maxrss);
}
