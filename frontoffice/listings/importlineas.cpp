// Reading, checking and splitting the import files.
#include "frontoffice/listings/importlineas.h"

#include <algorithm>
#include <array>
#include <limits>

#include "frontoffice/foundation/csvtext.h"
#include "libraries/settings/codepage.h"

namespace {

// A field that opens with a double quote up to its closing one ("" is a quote of the text, ";" is
// text); the text up to the closing quote, and linea moved past it. Without a closing quote the
// whole rest is the field's.
std::string EntreComillas(std::string_view& linea)
{
    std::string texto;
    std::size_t at = 1;
    for (;;) {
        const std::size_t comilla = linea.find('"', at);
        if (comilla == std::string_view::npos) {
            texto.append(linea.substr(at));
            linea = {};
            return texto;
        }
        texto.append(linea.substr(at, comilla - at));
        if (comilla + 1 < linea.size() && linea[comilla + 1] == '"') {
            texto += '"';
            at = comilla + 2;
            continue;
        }
        linea.remove_prefix(comilla + 1);
        return texto;
    }
}

}  // namespace

TCamposImport DividirCampos(std::string_view linea)
{
    TCamposImport c;
    for (std::size_t campo = 0;;) {
        std::string texto = !linea.empty() && linea.front() == '"' ? EntreComillas(linea) : std::string();
        const std::size_t fin = std::min(linea.find(';'), linea.size());
        for (const char ch : linea.substr(0, fin))  // what stands outside quotes, its quotes dropped
            if (ch != '"') texto += ch;
        c.Campo[campo] = BlankControls(CsvPlainText(texto).substr(0, kImportCampoMax));
        if (fin == linea.size() || ++campo >= kImportCampos) break;
        c.Alcanzados = static_cast<int>(campo) + 1;
        linea.remove_prefix(fin + 1);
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

// The Windows code page to code page 850 byte by byte (each holds one character a byte); 0 for a
// character code page 850 cannot hold. Control bytes stay as they are (both code pages hold them
// alike): the fields' are blanked once the line is split.
const std::array<char, 256>& Cp1252A850()
{
    static const std::array<char, 256> tabla = [] {
        std::array<char, 256> t{};
        for (std::size_t b = 0x20; b < t.size(); ++b) {
            const char c = static_cast<char>(b);
            const std::string cp850 = Utf8ToCp850(Cp1252ToUtf8(std::string_view(&c, 1)));
            t[b] = cp850.size() == 1 && (cp850[0] != '?' || c == '?') ? cp850[0] : '\0';
        }
        return t;
    }();
    return tabla;
}

// The line's text in code page 850, or false when it holds a character that code page cannot.
bool ACp850(std::string_view cp1252, std::string& cp850)
{
    const std::array<char, 256>& tabla = Cp1252A850();
    cp850.resize(cp1252.size());
    for (std::size_t i = 0; i < cp1252.size(); ++i) {
        const auto b = static_cast<unsigned char>(cp1252[i]);
        if (b < 0x20) cp850[i] = cp1252[i];
        else if ((cp850[i] = tabla[b]) == '\0') return false;
    }
    return true;
}

// One line of the file from `at` on: up to its line end, or past line ends that stand inside a
// quoted field (a field that opens with a double quote, to its closing quote; "" is a quote of the
// text), as the CSV writer quotes a text holding a line break.
struct TLineaLeida {
    std::size_t Fin = 0;            // the byte after the line's text
    int32_t Saltos = 0;             // line ends inside it
    bool ControlFuera = false;      // a control byte outside a quoted field
    bool ComillasAbiertas = false;  // the file ended inside a quoted field
};

bool EsFinDeLinea(char ch) { return ch == '\r' || ch == '\n'; }

TLineaLeida LeerLinea(std::string_view contenido, std::size_t at)
{
    TLineaLeida l;
    bool comillas = false, inicioCampo = true;
    std::size_t i = at;
    for (; i < contenido.size(); ++i) {
        const char ch = contenido[i];
        if (comillas) {
            if (ch == '"' && i + 1 < contenido.size() && contenido[i + 1] == '"') ++i;
            else if (ch == '"') comillas = false;
            else if (EsFinDeLinea(ch) && !(ch == '\r' && i + 1 < contenido.size() && contenido[i + 1] == '\n')) ++l.Saltos;
            continue;
        }
        if (EsFinDeLinea(ch)) break;
        if (static_cast<unsigned char>(ch) < 0x20) l.ControlFuera = true;
        comillas = ch == '"' && inicioCampo;
        inicioCampo = ch == ';';
    }
    l.Fin = i;
    l.ComillasAbiertas = comillas;
    return l;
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
    r.Lineas.reserve(static_cast<std::size_t>(std::count(contenido.begin(), contenido.end(), '\n')) + 1);
    int32_t linea = 1;
    bool primera = true;
    std::size_t i = 0;
    while (i < contenido.size()) {
        const TLineaLeida leida = LeerLinea(contenido, i);
        const std::size_t fin = leida.Fin;
        const std::string_view texto = contenido.substr(i, fin - i);
        const int32_t esta = linea;
        linea += leida.Saltos;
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
        if (leida.ComillasAbiertas) return danado("comillas sin cerrar");
        if (texto.size() > kImportLineaMax) return danado("línea demasiado larga");
        if (leida.ControlFuera) return danado("carácter no válido");
        std::string bytes;
        if (tipo != TImportTipo::Clientes) bytes = texto;
        else if (!ACp850(texto, bytes)) return danado("carácter no válido");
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
