// A window left by its close box with edits not yet accepted, as the user leaves it.
#pragma once
#include <functional>
#include <string>

class TForm;

// One window: `open` shows it holding the value `before` (stored), `type` types `typed` as the
// user does, `stored` reads what is stored now.
struct LeavingCase {
    std::string name;
    std::function<TForm&()> open;
    std::function<void(TForm&)> type;
    std::function<std::string()> stored;
    std::string before, typed;
};

// For each answer of kSaveAnswers: opened, typed, its close box pressed ("Salir" is hidden while
// its exit bar edits) and the answer given; checks the one question "¿Desea guardar los
// cambios?", whether the window closed, its bar still editing when kept, and what is stored
// ("Sí" what was typed, otherwise `before`). Then typed, "Cancelar" pressed and left: no question.
void ExpectLeavingAsksToSave(const LeavingCase& c);
