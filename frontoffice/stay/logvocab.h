// The vocabulary of the operation log: the operation names the viewer and its filter show, the
// names of the LOGOP switch groups and the captions of their switches. Fixed tables; outside
// their ranges every function answers an empty text.
#pragma once
#include <cstdint>
#include <string>

constexpr int32_t kOperacionesLog = 15;  // codes 1..15
constexpr int32_t kGruposLog = 10;       // LOGOP records 1..10
constexpr int kInterruptoresLog = 25;    // switches per group

// "Conexión" .. "Desconectar extra de factura"; 5..7 are "Anular redodid", "Eliminar redodid",
// "Factur redodid".
std::string NombreOperacionLog(int32_t operacion);
// 1 "Redodids", 2 "Extras"; 3..10 have no name.
std::string NombreGrupoLog(int32_t grupo);
// The caption of switch n (1..25) of a group; a switch without caption is neither shown nor used.
std::string CaptionInterruptorLog(int32_t grupo, int interruptor);
