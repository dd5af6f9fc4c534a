#include "app/demo/snapshot/ProcessExit.h"

#include <cstdio>
#include <cstdlib>

namespace nivlet {

void endProcess(int code)
{
    std::fflush(stdout);
    std::fflush(stderr);
    std::exit(code); // NOLINT(concurrency-mt-unsafe): only the main thread ends a run
}

} // namespace nivlet
