// Fixed texts of the program's message boxes and how they are put together.
#pragma once
#include <string>

inline constexpr const char* kConfirmCaption = "Pedir conformidad";
inline constexpr const char* kConfirmQuestion = "¿Está seguro?";
inline constexpr const char* kConfirmYes = "~Sí";
inline constexpr const char* kConfirmNo = "~No";
inline constexpr const char* kInvalidNumber = "No se ha tecleado un número válido";
// A minus typed into a number that cannot be negative (a price, a count).
inline constexpr const char* kSinNegativos = "Este campo no admite números negativos";
inline constexpr const char* kInvalidDate = "No se ha tecleado una fecha válida";
inline constexpr const char* kActiveProcesses = "Procesos activos";
// After a save a lost server cut off (its outcome unknown), once the window shows what is stored.
inline constexpr const char* kGrabacionIncierta = "No se sabe si se ha grabado: se muestra lo que está guardado";
// When what is stored could not be read again: the window keeps what it showed.
inline constexpr const char* kLecturaGuardadaFallida =
    "No se ha podido leer lo que está guardado: la ventana sigue con lo tecleado";

// Text plus CR LF and the request to report the error to the maker's support.
std::string WithMakerHint(const std::string& text);

// The confirmation dialog's text: the question (when not empty) above "¿Está seguro?".
std::string ConfirmText(const std::string& question);

// "Still n threads active".
std::string ActiveThreadsText(int count);
