// Helper process for the single-instance tests.
// Usage: single_instance_probe <lock folder> <name>
// Prints "acquired" and then holds the lock until stdin closes (or it is
// killed), or prints "busy" and exits with code 1.
#include "core/platform/single_instance.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <lock folder> <name>\n", argv[0]);
        return 2;
    }
    tolvane::SingleInstance instance(QString::fromLocal8Bit(argv[1]));
    if (!instance.TryAcquire(QString::fromLocal8Bit(argv[2]))) {
        std::puts("busy");
        std::fflush(stdout);
        return 1;
    }
    std::puts("acquired");
    std::fflush(stdout);
    while (std::getchar() != EOF) {}
    return 0;
}
