/*
 * Hands the command line to RunKostbuch and returns its result as the exit code.
 */
#include "kostbuch/run.h"

int main(int argc, char** argv) { return RunKostbuch(argc, argv); }
