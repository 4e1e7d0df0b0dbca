// What the booking lists ask of a hall booking's form, made by class name ("TSalonResForm")
// through the controls' class registry: the banquet and meeting halls build it (in a folder above
// this one) and derive it from TSalonResOpen as well, so this folder includes nothing of theirs.
#pragma once
#include <cstdint>

class TSalonResOpen {
public:
    virtual ~TSalonResOpen() = default;
    // Loads the hall booking whose ENGRUPO header has that locator and shows it (the form owns
    // it); false when it could not be loaded: the caller then does not show the form.
    virtual bool LoadByLocalizador(int32_t localizador) = 0;
};
