// resweb: the online-booking request client.
#include "resweb/reswebstart.h"

int main(int argc, char** argv) { return RunResWeb(argc, argv); }
