// TFactCartaList: the letters' walk over the agencies, their heads, invoice lines and closings.
#include "frontoffice/listings/engine/cartalist.h"

#include <algorithm>
#include <cstring>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/listings/engine/utf32_p.h"

namespace {

// Cell numbers: the letters' catalogue columns in their offered order.
enum : int32_t { kCelFacturaCartalist = 1, kCelFechaCartalist, kCelBono, kCelImporteCartalist, kCelPagado, kCelPendiente };

constexpr size_t kAnchoLinea = 255;
constexpr int32_t kLineasFijas = 15;  // head lines before the opening paragraph
constexpr int32_t kMaxSalto = 125;    // a page's lines
constexpr int32_t kColumnaDireccion = 43;
constexpr int32_t kColumnaFecha = 54;
constexpr int32_t kColumnaFirma = 45;

// The text put into the line from the 1-based column on, the line kept at 255 characters.
void Poner(std::u32string& linea, int32_t columna, std::string_view texto)
{
    const std::u32string t = DecodeUtf8(texto);
    const auto from = static_cast<size_t>(std::max(columna, 1) - 1);
    if (from >= kAnchoLinea) return;
    if (linea.size() < from + t.size()) linea.resize(from + t.size(), U' ');
    linea.replace(from, t.size(), t);
    linea.resize(kAnchoLinea, U' ');
}

std::string LineaCon(int32_t columna, std::string_view texto)
{
    std::u32string linea(kAnchoLinea, U' ');
    Poner(linea, columna, texto);
    return EncodeUtf8(linea);
}

std::string_view TituloDirector(uint8_t titulo)
{
    switch (titulo) {
    case 0: return "Director";
    case 1: return "Gerente";
    case 2: return "Directora";
    case 3: return "Director - Gerente";
    case 4: return "Directora - Gerente";
    default: return "";
    }
}

}  // namespace

std::vector<std::string> WrapParrafo(const ZStr<60> (&lineas)[6], int32_t width)
{
    std::vector<std::string> out;
    std::string actual(9, ' ');
    bool conPalabras = false;
    for (const ZStr<60>& stored : lineas) {
        const std::string texto = stored.Text();
        size_t at = 0;
        while (at < texto.size()) {
            const size_t start = texto.find_first_not_of(' ', at);
            if (start == std::string::npos) break;
            const size_t end = std::min(texto.find(' ', start), texto.size());
            const std::string palabra = texto.substr(start, end - start);
            at = end;
            if (conPalabras && CharCount(actual) + 1 + CharCount(palabra) > width) {
                out.push_back(actual);
                actual = palabra;
                continue;
            }
            actual += (actual.empty() ? "" : " ") + palabra;
            conPalabras = true;
        }
    }
    if (conPalabras) out.push_back(actual);
    return out;
}

TFactCartaList::TFactCartaList() = default;
TFactCartaList::~TFactCartaList() { ixRedodid_.Done(); }

void TFactCartaList::Execute()
{
    const int32_t desde = Agencia != 0 ? Agencia : 0;
    const int32_t hasta = Agencia != 0 ? Agencia : 0x7FFF;
    TPrintList& list = PrintList();
    list.NoPageHeader = true;
    list.OnPageStart = [this] { PrintCabecera(); };
    list.SetHeader(5, LineDef().BuildHeader());
    LoadTextos();
    if (AgrupadoCIF) LoadCifs();
    DbCatalog().Index("EGRE").Clone(ixRedodid_);

    OwnTable gendat("GENDAT");
    (void)gendat->Find(1);
    const GD_RECORD gd = gendat->Rec<GD_RECORD>();
    OwnCursor ix("AGNUMERO");
    ix->Clear();
    ix->Rec<AG_RECORD>().Numero = gd.AgenciaPropia;
    ciudad_ = ix->Find() ? ix->Rec<AG_RECORD>().Poblacion.Text() : std::string();

    ix->Clear();
    ix->Rec<AG_RECORD>().Numero = static_cast<int16_t>(desde);
    for (bool ok = ix->Search(); ok && !Cancelled(); ok = ix->Next()) {
        const AG_RECORD ag = ix->Rec<AG_RECORD>();
        if (ag.Numero > hasta) break;
        PrintCarta(ag, gd);
    }
}

void TFactCartaList::LoadTextos()
{
    OwnTable cartas("CARTAS");
    (void)cartas->Find(Tipo);  // none: all zero
    textos_ = cartas->Rec<CA_RECORD>();
    const int32_t margen = textos_.MargenIzquierdo;
    const int32_t salto = textos_.SaltoInicial;
    margen_ = std::clamp(margen, 0, static_cast<int32_t>(kAnchoLinea));
    salto_ = std::clamp(salto, 0, kMaxSalto);
    PrintList().SetMargin(margen_);
    cabecera_ = WrapParrafo(textos_.Cabecera, LineDef().LineWidth());
    despedida_ = WrapParrafo(textos_.Cierre, LineDef().LineWidth());
}

void TFactCartaList::PrintCarta(const AG_RECORD& ag, const GD_RECORD& gd)
{
    if (GetPrecioModo(ag) != 0) return;
    const bool porCif = AgrupadoCIF && ag.Cif.Chars[0] != 0;
    // An agency with a lower number and the same tax id writes the letter of both.
    if (porCif)
        if (const auto it = primeroCif_.find(ag.Cif.Raw()); it != primeroCif_.end() && it->second < ag.Numero) return;
    agencia_ = ag;
    importe_ = pendiente_ = 0;
    primeraPagina_ = true;
    bool impresa = false;

    OwnCursor ix(porCif ? "FAPECIF" : "FAPEAG");
    ix->Clear();
    FA_RECORD& clave = ix->Rec<FA_RECORD>();
    clave.ConPendiente = 1;
    clave.Agencia = ag.Numero;
    std::memcpy(clave.Cif.Chars, ag.Cif.Chars, sizeof clave.Cif.Chars);
    if (Tipo == kCartaPago) clave.Fecha = DesdeFecha;
    for (bool ok = ix->Search(); ok && !Cancelled(); ok = ix->Next()) {
        const FA_RECORD fa = ix->Rec<FA_RECORD>();
        if (porCif ? fa.Cif.Raw() != ag.Cif.Raw() : fa.Agencia != ag.Numero) break;
        if (!FacturaValida(fa, ag)) continue;
        PrintFactura(fa);
        impresa = true;
    }
    // A letter that listed an invoice is closed, also when its amounts cancel out.
    if (!impresa) return;
    PrintDespedida(gd);
    PrintList().ForcePageBreak();
}

// The lowest agency number of every tax id, from AGTABLA.
void TFactCartaList::LoadCifs()
{
    OwnTable agtabla("AGTABLA");
    for (bool found = agtabla->First(); found; found = agtabla->Next()) {
        const AT_RECORD& at = agtabla->Rec<AT_RECORD>();
        if (at.Cif.Chars[0] == 0) continue;
        const int32_t numero = at.Numero;
        const auto [it, added] = primeroCif_.try_emplace(at.Cif.Raw(), numero);
        if (!added) it->second = std::min(it->second, numero);
    }
}

bool TFactCartaList::FacturaValida(const FA_RECORD& fa, const AG_RECORD& ag) const
{
    if (fa.ConPendiente != 1) return false;
    const auto fecha = static_cast<int16_t>(fa.Fecha);
    if (fecha < static_cast<int16_t>(DesdeFecha) || fecha > static_cast<int16_t>(HastaFecha)) return false;
    if (AgrupadoCIF && ag.Cif.Chars[0] != 0) {
        if (fa.Cif.Raw() != ag.Cif.Raw()) return false;
    } else if (fa.Agencia != ag.Numero) {
        return false;
    }
    if (Emisor == 1) return fa.Serie == 'T';
    if (Emisor == 2) return fa.Serie == 'R';
    return true;
}

void TFactCartaList::PrintFactura(const FA_RECORD& fa)
{
    TLineDef& line = LineDef();
    line.SetCell(kCelFacturaCartalist, GetNumeroFactura(fa));
    line.SetCell(kCelFechaCartalist, fa.Fecha);
    ixRedodid_.Clear();
    ixRedodid_.Rec<EG_RECORD>().Localizador = fa.Localizador;
    if (ixRedodid_.Find()) {
        const std::string bono = ixRedodid_.Rec<EG_RECORD>().Bono.Text();
        if (bono != "-") line.SetCell(kCelBono, bono);
    }
    SetImporte(kCelImporteCartalist, fa.Neto);
    SetImporte(kCelPagado, int64_t{fa.Neto} - fa.Pendiente);
    SetImporte(kCelPendiente, fa.Pendiente);
    importe_ += fa.Neto;
    pendiente_ += fa.Pendiente;
    PrintList().WriteLine(line.BuildLine());
}

// Called by the print list when it starts a printed page of a letter.
void TFactCartaList::PrintCabecera()
{
    TPrintList& list = PrintList();
    if (!primeraPagina_) {
        for (int i = 0; i < 5; ++i) list.SkipLine();
        return;
    }
    primeraPagina_ = false;
    const int32_t lineas = kLineasFijas + static_cast<int32_t>(cabecera_.size()) + 2;
    std::vector<std::u32string> bloque(static_cast<size_t>(lineas), std::u32string(kAnchoLinea, U' '));
    const auto poner = [&bloque](int32_t n, int32_t columna, std::string_view texto) {
        Poner(bloque[static_cast<size_t>(n - 1)], columna, texto);
    };
    poner(5, kColumnaDireccion, agencia_.Nombre.Text());
    poner(6, kColumnaDireccion, agencia_.Direccion.Text());
    std::string poblacion = agencia_.Poblacion.Text();
    if (agencia_.CodigoPostal.Chars[0] != 0) poblacion = agencia_.CodigoPostal.Text() + " " + poblacion;
    poner(7, kColumnaDireccion, poblacion);
    poner(8, kColumnaDireccion, agencia_.Provincia.Text());
    poner(14, 1, "Muy Srs. nuestros:");
    poner(14, kColumnaFecha, ciudad_ + " " + ShowDate(BusinessDate()));
    for (size_t i = 0; i < cabecera_.size(); ++i) poner(kLineasFijas + 1 + static_cast<int32_t>(i), 1, cabecera_[i]);

    for (int32_t i = 0; i < salto_; ++i) list.WriteRaw("");
    const std::string margen(static_cast<size_t>(margen_), ' ');
    for (const std::u32string& linea : bloque) {
        std::string texto = EncodeUtf8(linea);
        list.WriteRaw(margen + texto);
    }
}

void TFactCartaList::PrintDespedida(const GD_RECORD& gd)
{
    TPrintList& list = PrintList();
    SetImporte(kCelImporteCartalist, importe_);
    SetImporte(kCelPagado, importe_ - pendiente_);
    SetImporte(kCelPendiente, pendiente_);
    list.PrintSeparator();
    list.WriteLineNoBreak(LineDef().BuildLine());
    list.SkipLine();
    list.SkipLine();
    const std::string margen(static_cast<size_t>(margen_), ' ');
    for (const std::string& linea : despedida_) list.WriteRaw(margen + linea);
    list.SkipLine();
    list.WriteRaw(LineaCon(kColumnaFirma + margen_, "Atentamente"));
    for (int i = 0; i < 5; ++i) list.SkipLine();
    if (gd.Director.Chars[0] == 0) return;
    list.WriteRaw(LineaCon(kColumnaFirma + margen_, gd.Director.Text()));
    list.WriteRaw(LineaCon(kColumnaFirma + margen_, TituloDirector(gd.TituloDirector)));
}

void TFactCartaList::SetImporte(int32_t column, int64_t value) { SetImporteCell(LineDef(), column, value, "Cartas de facturas"); }
