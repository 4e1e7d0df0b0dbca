// The identified operator of this workstation: 0 none, -1 a technician, else an operator number
// (kOperadorMaestro for the master code), and whether that operator may only look. The
// identification sets them; StartHelpers clears them.
#pragma once
#include <cstdint>

int32_t GetOperador();
int32_t GetOperadorId();  // the same value as GetOperador
void ClearOperador();     // nobody is identified; the read-only flag is cleared too
void SetOperadorIdentificado(int32_t operador, bool soloLectura = false);
bool IsSoloLectura();

// What an action that needs an identified operator says when there is none.
inline constexpr char kNoHayOperador[] = "No hay operador identificado";
