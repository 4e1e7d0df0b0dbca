// Between the export and its writers: messages and the run's error mark.
#pragma once
#include <string>

// Shows the text through the export's message hook.
void AvisoContable(const std::string& texto);
// Puts the open run in error (CerrarContabilidad will keep nothing).
void MarcarErrorContable();
