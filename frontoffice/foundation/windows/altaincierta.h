// A window's save of a new record that a lost server cut off (the commit's answer lost): whether
// it was stored is not known. The window keeps the number of the record its save added (record
// numbers are never handed out twice, so neither a change made since nor another workstation's new
// record can be taken for it), says so, and its next accept first looks for that record.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "frontoffice/client/dbreport.h"

// A new record's save whose outcome is unknown: the next accept checks before it stores again.
inline constexpr const char* kAltaIncierta = "No se sabe si se ha grabado: al aceptar otra vez se comprueba antes de grabarlo";
// The check found it stored (the window takes it as saved), or not stored (stored now).
inline constexpr const char* kAltaYaGrabada = "Ya estaba grabado: no se ha grabado otra vez";
inline constexpr const char* kAltaNoGrabada = "No estaba grabado: se ha grabado ahora";

class TAltaIncierta {
public:
    explicit TAltaIncierta(std::string file) : file_(std::move(file)) {}

    // Made before a save, around it: its cuts and its adds.
    struct TGuardia {
        TServerCutWatch corte;
        TAddWatch altas;
    };

    enum class TAntes {
        Grabar,   // nothing pending, or the pending record is not stored: store
        Grabada,  // the pending record is stored: Registro() holds it as stored now
        SinLeer,  // it could not be looked for (said): nothing stored, still editing
    };
    // Before a save of the new record.
    TAntes Antes();
    template <typename R> R Registro() const
    {
        R r{};
        if (registro_.size() == sizeof r) std::memcpy(&r, registro_.data(), sizeof r);
        return r;
    }
    int32_t RecNoGrabada() const { return grabada_; }  // the record Antes found stored
    int Lectura() const { return lectura_; }           // the code of the read that failed (SinLeer)
    // After a save watched by `guardia` that failed with rc: one a lost server cut off after it
    // added the record keeps that record's number and says kAltaIncierta (true); else false.
    bool Tras(const TGuardia& guardia, int rc);
    // The same for a save made on another thread, which watched it: the record its add took (0:
    // none) and whether a lost server cut it off.
    bool Tras(int32_t anadido, bool cortada);
    // After a save that stored: kAltaNoGrabada when a check before it found the record not stored.
    void Hecha();
    // The typing given up ("Cancelar", a new record started): nothing pending.
    void Olvidar();
    bool Pendiente() const { return recno_ != 0; }

private:
    std::string file_;
    int32_t recno_ = 0;
    int32_t grabada_ = 0;
    int lectura_ = 0;
    bool repetida_ = false;
    std::vector<uint8_t> registro_;
};
