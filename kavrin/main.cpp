/*
 * Hands the command line to RunEntry and returns its result as the exit code.
 */
#include "kavrin/startup/entry.h"

int main(int argc, char** argv) {
    return kavrin::RunEntry(argc, argv);
}
