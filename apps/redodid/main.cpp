// redodid: the front office.
#include "frontoffice/program/redodidprogram.h"

int main(int argc, char** argv) { return RunRedodidProgram(argc, argv); }
