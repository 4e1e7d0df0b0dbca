// RegisterApartmentsClasses.
#include "frontoffice/apartments/windows/apartmentsclasses.h"

#include <memory>

#include "frontoffice/apartments/windows/multipropiedadmenu.h"
#include "frontoffice/controls/controlclasses.h"

// The menu is created without an owner component, so the returned unique_ptr is what owns it.
void RegisterApartmentsClasses()
{
    ClassRegistry().Register("TMultiPropiedadMenu",
                             [] { return std::unique_ptr<TObject>(CreateUnique<TMultiPropiedadMenu>(nullptr)); });
}
