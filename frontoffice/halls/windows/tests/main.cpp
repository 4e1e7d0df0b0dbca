// The day views' panels run under the class library's application, on the registered hall classes.
#include "frontoffice/halls/windows/hallsclasses.h"
#include "frontoffice/testkit/windowtestmain.h"

int main(int argc, char** argv)
{
    RegisterHallsClasses();
    return RunWindowTests(argc, argv);
}
