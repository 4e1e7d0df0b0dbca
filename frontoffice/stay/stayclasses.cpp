#include "frontoffice/stay/stayclasses.h"

#include "frontoffice/controls/controlclasses.h"

void RegisterStayClasses() { [[maybe_unused]] TClassRegistry& registry = ClassRegistry(); }
