// The identified operator, shared by every thread of the workstation.
#include "frontoffice/helpers/operador.h"

#include <atomic>

namespace {
std::atomic<int32_t> operador{0};
std::atomic<bool> soloLectura{false};
}  // namespace

int32_t GetOperador() { return operador; }
int32_t GetOperadorId() { return operador; }

void ClearOperador()
{
    operador = 0;
    soloLectura = false;
}

void SetOperadorIdentificado(int32_t nuevo, bool lectura)
{
    operador = nuevo;
    soloLectura = lectura;
}

bool IsSoloLectura() { return soloLectura; }
