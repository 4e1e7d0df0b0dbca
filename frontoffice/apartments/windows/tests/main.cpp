/*
 * Passes the command line to RunWindowTests and returns its result as the exit code.
 */
#include "frontoffice/testkit/windowtestmain.h"

int main(int argc, char** argv) { return RunWindowTests(argc, argv); }
