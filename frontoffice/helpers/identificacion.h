// Who works at the workstation: the operator identification (list or password mode), the
// technician identification, and the rights of the identified operator. The forms' behaviour
// lives here as models without controls; the dialogs of the controls drive them. Passwords are
// checked against the credential file's salted hashes, the master code against a hashed setting.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

constexpr int32_t kOperadorTecnico = -1;                         // a technician identified in the operator form
constexpr int32_t kDerechoServicioTecnico = 8;                   // the rights of a technician
constexpr char kClaveMaestraSetting[] = "claveoperadormaestra";  // settings key of the master code
constexpr char kClaveMaestraDefecto[] = "KeM TaV";               // the master code while the setting is empty

// Rights mask of the identified operator: 8 for a technician, -1 for the master code, else the
// operator record's mask (0 without record); for an operator the read-only flag is also set from
// the record.
int32_t GetDerechosOperador();
void SetSoloLectura(bool soloLectura);

// Stores the salted hash of an operator's or technician's password (0 or the failure, reported).
int SetClaveOperador(int32_t numero, std::string_view clave);
int SetClaveTecnico(int32_t numero, std::string_view clave);

// What a form does after accept or cancel.
enum class ResultadoIdentificacion {
    Cerrar,    // the form closes
    Seguir,    // the form stays open (Mensaje() says why when it is not empty)
    Terminar,  // the last attempt failed: the program ends at once (exit code 0)
};

// The operator form: password mode (option 33 alone, mandatory or not) or list mode, the mandatory flag (option
// 6), three attempts.
class IdentificacionOperador {
public:
    IdentificacionOperador();  // reads the options and, in list mode, the operators' names

    bool ModoClave() const { return modoClave_; }
    bool Obligatorio() const { return obligatorio_; }
    // List mode: an empty first item while not mandatory; password mode: only the flag changes.
    void SetObligatorio(bool obligatorio);
    const std::vector<std::string>& Elementos() const { return elementos_; }  // list mode items
    int IntentosRestantes() const { return intentos_; }
    const std::string& Mensaje() const { return mensaje_; }  // shown when the form stays open

    ResultadoIdentificacion AceptarClave(std::string_view clave);
    ResultadoIdentificacion AceptarElemento(int indice);  // 0-based item, -1 nothing chosen
    ResultadoIdentificacion Cancelar();

private:
    ResultadoIdentificacion Fallo();

    bool modoClave_ = false;
    bool obligatorio_ = false;
    int intentos_ = 3;
    std::vector<std::string> elementos_;
    std::vector<int32_t> numeros_;  // operator of each named item, table order
    std::string mensaje_;
};

// The technician form: password only, mandatory flag option 63, three attempts.
class IdentificacionTecnico {
public:
    IdentificacionTecnico();

    bool Obligatorio() const { return obligatorio_; }
    int IntentosRestantes() const { return intentos_; }
    const std::string& Mensaje() const { return mensaje_; }
    int32_t Tecnico() const { return tecnico_; }  // the identified technician, 0 none

    ResultadoIdentificacion Aceptar(std::string_view clave);

private:
    bool obligatorio_ = false;
    int intentos_ = 3;
    int32_t tecnico_ = 0;
    std::string mensaje_;
};

// Shows the operator form through `mostrar` (modal) when an identification is due: nobody is
// identified, or option 6 is on and option 60 off. Then logs the change of operator (option 101,
// a real new operator): disconnection of the old one, connection of the new one. The result is
// the identified operator.
int32_t IdentificarOperadorCon(const std::function<void()>& mostrar);
// 0 when TECNICO is empty (nothing shown); else the technician `mostrar` identified.
int32_t IdentificarTecnicoCon(const std::function<int32_t()>& mostrar);
