// The generation's listing thread ends on the main thread: the tests run under the class library's application.
#include "frontoffice/testkit/windowtestmain.h"

int main(int argc, char** argv) { return RunWindowTests(argc, argv); }
