/*
 * Ties the name "TFeMenuForm" to a factory whose new form the caller owns through a unique_ptr.
 */
#include "frontoffice/main/mainclasses.h"

#include <memory>

#include "frontoffice/main/femenuform.h"

void RegisterMainClasses(TClassRegistry& registry)
{
    registry.Register("TFeMenuForm", [] { return std::unique_ptr<TObject>(Create<TFeMenuForm>(nullptr)); });
}

void RegisterMainClasses() { RegisterMainClasses(ClassRegistry()); }
