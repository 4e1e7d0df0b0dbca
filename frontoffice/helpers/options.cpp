/*
 * Reads and changes the program's numbered options, which are packed into the single GENDAT record
 * 1. OpcionPosition turns an option number into a byte offset and a mask; OpcionEnRecord and
 * SetOpcion apply them to a record in memory, and GetOpcion fetches the record first. The named
 * functions below give callers a readable name for a number, and a few combine several options
 * with a local setting or a table. They keep no copy of the answer, so each call goes back to the
 * table record.
 */
#include "frontoffice/helpers/options.h"

#include <stdexcept>
#include <string>

#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/helpers/tablerecords_p.h"

// Options 1 to 4 have a byte each. From 5 on, 20 bytes are shared: the remainder by 20 picks the
// byte and the quotient the bit, so options 20 apart share a byte. Option 14 (k = 9) is byte 9,
// mask 1; option 34 (k = 29) is byte 9, mask 2. Changing this formula would give stored records
// another meaning.
OpcionPos OpcionPosition(int n)
{
    switch (n) {
    case 1: return {offsetof(GD_RECORD, Opciones1), 0xFF};
    case 2: return {offsetof(GD_RECORD, Opciones2), 0xFF};
    case 3: return {offsetof(GD_RECORD, Opciones3), 0xFF};
    case 4: return {offsetof(GD_RECORD, Opciones4), 0xFF};
    default: break;
    }
    // Catches 0 and negative numbers as well as those above the limit; without it k would be
    // negative or point past the option bytes.
    if (n < 5 || n > kOpcionesCount) throw std::out_of_range("opción " + std::to_string(n) + " fuera de 1..119");
    const int k = n - 5;
    return {offsetof(GD_RECORD, Opciones5) + static_cast<std::size_t>(k % 20), static_cast<uint8_t>(1u << (k / 20))};
}

bool OpcionEnRecord(const GD_RECORD& rec, int n)
{
    const OpcionPos p = OpcionPosition(n);
    // For options 1 to 4 the mask 0xFF makes any non-zero byte count as on, not just 1.
    return (reinterpret_cast<const uint8_t*>(&rec)[p.offset] & p.mask) != 0;
}

// Changes only the record passed in; saving it is up to the caller.
void SetOpcion(GD_RECORD& rec, int n, bool on)
{
    const OpcionPos p = OpcionPosition(n);
    uint8_t& byte = reinterpret_cast<uint8_t*>(&rec)[p.offset];
    // 0xFF marks a whole-byte option, which is stored as 1 or 0. The shifted masks have a single
    // bit and cannot be confused with it; for those the other bits of the byte must be kept, as
    // they belong to other options.
    if (p.mask == 0xFF) byte = on ? 1 : 0;
    else byte = on ? static_cast<uint8_t>(byte | p.mask) : static_cast<uint8_t>(byte & ~p.mask);
}

bool GetOpcion(int n)
{
    OpcionPosition(n);  // refuses a wrong number even without a record
    return OpcionEnRecord(helpers_p::TableRecord<GD_RECORD>("GENDAT", 1), n);
}

// Needs both the option and a non-empty setting on this workstation; the content of the setting
// does not matter.
bool OptMultiplesDocumentos() { return GetOpcion(14) && !GetIniEntry(inikey::multiplesdocumentos).empty(); }
bool OptPreAsignacion()
{
    // Fetches the record once and tests both options on it, so both answers come from the same
    // state. Option 21 alone is enough, even with 16 off.
    const GD_RECORD gd = helpers_p::TableRecord<GD_RECORD>("GENDAT", 1);
    return OpcionEnRecord(gd, 16) || OpcionEnRecord(gd, 21);
}
// Either source is enough here, unlike OptMultiplesDocumentos, which needs both.
bool OptCambioDeFechaManual() { return GetOpcion(27) || !GetIniEntry(inikey::nodatechange).empty(); }
bool OptOperadorConClave()
{
    const GD_RECORD gd = helpers_p::TableRecord<GD_RECORD>("GENDAT", 1);
    // Option 33 counts only together with the mandatory identification (6); alone it gives false
    // here.
    return OpcionEnRecord(gd, 33) && OpcionEnRecord(gd, 6);
}
bool OptCombAdmisionEntrada()
{
    // Tested first so that the table is cloned and searched only when the option is on.
    if (!GetOpcion(65)) return false;
    TSyncTable docdef;
    SyncCatalog().Table("DOCDEF").Clone(docdef);
    // Besides the option, the DOCDEF table must hold entry 4; the search runs on the local clone.
    return docdef.Find(4);
}

// From here on each function just names one option. The numbers are not consecutive (45 is
// followed by 47), so a number cannot be told from its place in the list.
bool OptOperadorObligatorio() { return GetOpcion(6); }
bool OptEntradaPCConAlmuerzo() { return GetOpcion(7); }
bool OptNoIncluirExtrasAlCredito() { return GetOpcion(8); }
bool OptHabilitarTarifas() { return GetOpcion(9); }
bool OptIntermediarios() { return GetOpcion(10); }
bool OptCartasDePagoSinClave() { return GetOpcion(11); }
bool OptCombinarConceptosFactura() { return GetOpcion(12); }
bool OptIndicarHabLimpiaSucia() { return GetOpcion(13); }
bool OptRackHistorico() { return GetOpcion(15); }
bool OptPrincipalAutomatica() { return GetOpcion(17); }
bool OptSalones() { return GetOpcion(18); }
bool OptCambioLenceria() { return GetOpcion(19); }
bool OptNoDescontarBloqueosDeLibres() { return GetOpcion(20); }
// Also makes OptPreAsignacion true, so callers need not test both.
bool OptPreAsignacionObligatoria() { return GetOpcion(21); }
bool OptComisionVariable() { return GetOpcion(22); }
bool OptOcupacionMultiple() { return GetOpcion(23); }
bool OptModificarGratuidades() { return GetOpcion(24); }
bool OptServIncluidos() { return GetOpcion(25); }
bool OptAlojYDesayuno() { return GetOpcion(26); }
bool OptNoCambiarEstadoEstancias() { return GetOpcion(28); }
bool OptNoMostrarHabSuciasEnDisp() { return GetOpcion(29); }
bool OptIntroducirSeries() { return GetOpcion(30); }
bool OptMostrarSalidasAnuladas() { return GetOpcion(31); }
bool OptSenalarVIP() { return GetOpcion(32); }
bool OptIndicarDescuadreAsignacion() { return GetOpcion(34); }
bool OptMultiplesExtras() { return GetOpcion(35); }
bool OptControlLimpieza() { return GetOpcion(36); }
bool OptFacturasDePrepagos() { return GetOpcion(37); }
bool OptConceptosDeExtrasOrdenados() { return GetOpcion(38); }
bool OptFacturasConOperador() { return GetOpcion(39); }
bool OptColoresPorHabitacion() { return GetOpcion(40); }
bool OptLibroDeCaja() { return GetOpcion(41); }
bool OptRestauranteSeparado() { return GetOpcion(42); }
bool OptConexionDatafono() { return GetOpcion(43); }
bool OptFacturaParcialCredito() { return GetOpcion(44); }
bool OptEntradaSalidaEnRack() { return GetOpcion(45); }
bool OptMemoEnRedodids() { return GetOpcion(47); }
bool OptFacturasEnCaja() { return GetOpcion(48); }
bool OptActProcedencia() { return GetOpcion(49); }
bool OptActTipoCliente() { return GetOpcion(50); }
bool OptHabConNombre() { return GetOpcion(51); }
bool OptVisualizarIntermediario() { return GetOpcion(52); }
bool OptFacturasPorPantalla() { return GetOpcion(53); }
bool OptUsarCupos() { return GetOpcion(54); }
bool OptVisualizarTarifa() { return GetOpcion(55); }
bool OptMostrarCuposDisp() { return GetOpcion(56); }
bool OptColoresResSinConf() { return GetOpcion(57); }
bool OptDesayunosDePaso() { return GetOpcion(58); }
bool OptCenasDePaso() { return GetOpcion(59); }
// Works against option 6: with 6 on, the operator form comes up at each identification unless this
// one is on.
bool OptIdentOperadorUnica() { return GetOpcion(60); }
bool OptRoominglist() { return GetOpcion(61); }
bool OptGratuidadesDesdeMaxCap() { return GetOpcion(62); }
bool OptTecnicoObligatorio() { return GetOpcion(63); }
bool OptListasDeCorreo() { return GetOpcion(64); }
bool OptControlFactRecibidas() { return GetOpcion(66); }
bool OptCaracteristicasHabitaciones() { return GetOpcion(67); }
bool OptPreAsignarDiaLlegada() { return GetOpcion(68); }
bool OptNoShow() { return GetOpcion(69); }
bool OptNoAmpliarPreAsignadas() { return GetOpcion(70); }
bool OptSoloHabEnPlanning() { return GetOpcion(71); }
bool OptListadosConClave() { return GetOpcion(72); }
bool OptListadosPorOperador() { return GetOpcion(73); }
bool OptSuprimirHabEnFact() { return GetOpcion(75); }
bool OptLocalizadorDeAgencia() { return GetOpcion(76); }
bool OptNIFObligatorioEnAgencias() { return GetOpcion(77); }
bool OptNIFObligatorioEnEmpresas() { return GetOpcion(78); }
bool OptCuentaObligatoriaEnAgencias() { return GetOpcion(79); }
bool OptCuentaObligatoriaEnEmpresas() { return GetOpcion(80); }
bool OptMultiplesSociedades() { return GetOpcion(81); }
bool OptProformaRestauranteSeparada() { return GetOpcion(82); }
bool OptNoPermitirServIncl() { return GetOpcion(83); }
bool OptPrecioConServEnDocAdmision() { return GetOpcion(84); }
bool OptPermitirFullCredit() { return GetOpcion(85); }
bool OptMPConAlmuerzoEntrada() { return GetOpcion(86); }
bool OptNoFacturasSerieAltEnCaja() { return GetOpcion(87); }
bool OptNoPermitirSobrepasarCupo() { return GetOpcion(88); }
bool OptConexionTPVPaso() { return GetOpcion(89); }
bool OptModificarCupoDiario() { return GetOpcion(90); }
bool OptConexionTPVRedodid() { return GetOpcion(91); }
bool OptLocalizarPorLocalizador() { return GetOpcion(92); }
bool OptBorrarRedodidsConExtras() { return GetOpcion(93); }
bool OptMultiplesAgenciasInternas() { return GetOpcion(94); }
bool OptSistemaUSALI() { return GetOpcion(95); }
bool OptDesayunosSeparados() { return GetOpcion(96); }
bool OptCaducarClaves() { return GetOpcion(97); }
bool OptMemoEnClientes() { return GetOpcion(98); }
bool OptMemoEnEmpresas() { return GetOpcion(99); }
bool OptMemoEnAgencias() { return GetOpcion(100); }
// The general switch for WriteLogEntry: while it is off nothing is logged, whatever the LOGOP
// switches say. As a position, k = 96 gives byte 16, mask 0x10.
bool OptLogging() { return GetOpcion(101); }
bool OptUsarAsistente() { return GetOpcion(102); }
bool OptVisualizarEmpresaEnEntradas() { return GetOpcion(103); }
bool OptPedirBonoParaFacturar() { return GetOpcion(105); }
bool OptFacturacionCreditoMasiva() { return GetOpcion(106); }
bool OptFacturacionMasivaPorAgencia() { return GetOpcion(107); }
bool OptNoModFechasDespuesDeFacturar() { return GetOpcion(108); }
bool OptUsarEstanciaMinimaEnPasarela() { return GetOpcion(109); }
bool OptDuplicarNombreEnDocFactura() { return GetOpcion(110); }
bool OptGenerarFacturaPDFAutomatica() { return GetOpcion(111); }
bool OptGraficosEn2Dimensiones() { return GetOpcion(112); }
bool OptColoresDeGraficosContinuos() { return GetOpcion(113); }
bool OptUsarAgenciasUsoInterno() { return GetOpcion(114); }
bool OptEstadoInicialAgenciaContado() { return GetOpcion(115); }
bool OptModAgenciaEnRedodidFacturada() { return GetOpcion(116); }
bool OptVisualizarHistorialCliente() { return GetOpcion(117); }
bool OptTarifaDinamica() { return GetOpcion(118); }
// The highest number OpcionPosition accepts: k = 114, byte 14, mask 0x20. A further option needs
// kOpcionesCount raised first, or GetOpcion throws.
bool OptIntermediariosOrdenados() { return GetOpcion(119); }
