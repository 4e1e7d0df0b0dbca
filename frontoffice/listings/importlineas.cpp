// Reading, checking and splitting the import files.
#include "frontoffice/listings/importlineas.h"

#include <algorithm>
#include <limits>

#include "libraries/settings/codepage.h"

TCamposImport DividirCampos(std::string_view linea)
{
    TCamposImport c;
    int campo = 0;
    for (const char ch : linea) {
        if (ch == ';') {
            if (++campo >= kImportCampos) break;
            c.Alcanzados = campo + 1;
        } else if (ch != '"') {
            std::string& f = c.Campo[static_cast<std::size_t>(campo)];
            if (f.size() < kImportCampoMax) f.push_back(ch);
        }
    }
    return c;
}

std::optional<int64_t> EnteroImport(std::string_view texto)
{
    const auto inicio = texto.find_first_not_of(' ');
    if (inicio == std::string_view::npos) return std::nullopt;
    texto = texto.substr(inicio, texto.find_last_not_of(' ') - inicio + 1);
    bool negativo = false;
    if (texto.front() == '+' || texto.front() == '-') {
        negativo = texto.front() == '-';
        texto.remove_prefix(1);
    }
    int base = 10;
    if (!texto.empty() && texto.front() == '$') {
        base = 16;
        texto.remove_prefix(1);
    }
    if (texto.empty()) return std::nullopt;
    uint64_t valor = 0;
    for (const char ch : texto) {
        int d = 0;
        if (ch >= '0' && ch <= '9') d = ch - '0';
        else if (base == 16 && ch >= 'a' && ch <= 'f') d = ch - 'a' + 10;
        else if (base == 16 && ch >= 'A' && ch <= 'F') d = ch - 'A' + 10;
        else return std::nullopt;
        if (valor >
            (static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) - static_cast<uint64_t>(d)) / static_cast<uint64_t>(base))
            return std::nullopt;
        valor = valor * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
    }
    const auto v = static_cast<int64_t>(valor);
    return negativo ? -v : v;
}

namespace {

std::string Recortado(const std::string& s)
{
    const auto a = s.find_first_not_of(' ');
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// The client export's title, as the Windows code page or code page 850 writes it.
bool EsTitulo(const std::string& campo1)
{
    const std::string t = Recortado(campo1);
    return t == "N\xFAmero" || t == "N\xA3mero";
}

// The line's text in code page 850, or false when it holds a character that code page cannot.
bool ACp850(std::string_view cp1252, std::string& cp850)
{
    const std::string utf8 = Cp1252ToUtf8(cp1252);
    cp850 = Utf8ToCp850(utf8);
    return std::count(utf8.begin(), utf8.end(), '?') == std::count(cp850.begin(), cp850.end(), '?');
}

// The fault of a line's contents, empty when it is sound; the record number into numero.
std::string FalloLinea(const TCamposImport& c, TImportTipo tipo, int32_t& numero)
{
    if (tipo == TImportTipo::Clientes && c.Alcanzados < kImportCampos) return "faltan campos";
    const std::optional<int64_t> n = EnteroImport(c[1]);
    const int64_t maximo =
        tipo == TImportTipo::Agencias ? std::numeric_limits<int16_t>::max() : std::numeric_limits<int32_t>::max();
    if (!n || *n < 1 || *n > maximo)
        return tipo == TImportTipo::Agencias ? "número de agencia no válido" : "número de cliente no válido";
    numero = static_cast<int32_t>(*n);
    return {};
}

}  // namespace

TImportLeido LeerImport(std::string_view contenido, TImportTipo tipo)
{
    TImportLeido r;
    int32_t linea = 1;
    bool primera = true;
    std::size_t i = 0;
    while (i < contenido.size()) {
        std::size_t fin = i;
        while (fin < contenido.size() && contenido[fin] != '\r' && contenido[fin] != '\n') ++fin;
        const std::string_view texto = contenido.substr(i, fin - i);
        const int32_t esta = linea;
        // CR LF ends one line; any other CR or LF ends one more (an empty line).
        if (fin < contenido.size()) {
            i = fin + (contenido[fin] == '\r' && fin + 1 < contenido.size() && contenido[fin + 1] == '\n' ? 2 : 1);
            ++linea;
        } else {
            i = fin;
        }
        if (texto.empty()) continue;
        ++r.Leidas;
        auto danado = [&](std::string fallo) {
            r.LineaMala = esta;
            r.Fallo = std::move(fallo);
            r.Lineas.clear();
            return r;
        };
        if (texto.size() > kImportLineaMax) return danado("línea demasiado larga");
        if (std::any_of(texto.begin(), texto.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x20; }))
            return danado("carácter no válido");
        std::string bytes(texto);
        if (tipo == TImportTipo::Clientes && !ACp850(texto, bytes)) return danado("carácter no válido");
        TLineaImport l;
        l.Linea = esta;
        l.Campos = DividirCampos(bytes);
        const bool titulo = primera && EsTitulo(l.Campos[1]);
        primera = false;
        if (titulo) continue;
        if (std::string fallo = FalloLinea(l.Campos, tipo, l.Numero); !fallo.empty()) return danado(std::move(fallo));
        r.Lineas.push_back(std::move(l));
    }
    return r;
}

std::string TextoImportDanado(const std::string& nombre, const TImportLeido& leido)
{
    return "Archivo " + nombre + " dañado en la línea " + std::to_string(leido.LineaMala) + ": " + leido.Fallo +
           "\r\nNo se ha importado nada";
}
