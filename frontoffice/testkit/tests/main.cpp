// The kit's own tests print through the class library, so they run under its test application.
#include "frontoffice/testkit/windowtestmain.h"

int main(int argc, char** argv) { return RunWindowTests(argc, argv); }
