/*
 * Hands the command line to RunReport, whose result becomes the exit status.
 */
#include "report/run.h"

int main(int argc, char** argv) { return RunReport(argc, argv); }
