// The hotel's 119 option flags, stored in the general data (GENDAT): flags 1, 2, 3 and 4 are the
// whole bytes at +221, +222, +223 and +228 (non-zero = on); flag n = 5..119 is the bit of value
// 2^((n - 5) div 20) in the byte at +229 + (n - 5) mod 20. Every accessor reads the live record
// at each call, so a change made at another workstation applies at once.
#pragma once
#include <cstddef>
#include <cstdint>

#include "frontoffice/client/records/gendat.h"

constexpr int kOpcionesCount = 119;

// Where flag n (1..119) lives: its byte's offset in GD_RECORD and the mask in that byte (0xFF for
// the whole-byte flags 1..4). A number outside 1..119 is a programming error (std::out_of_range).
struct OpcionPos {
    std::size_t offset;
    uint8_t mask;
};
OpcionPos OpcionPosition(int n);

// Flag n of a record, and setting or clearing it (the configuration page's check boxes).
bool OpcionEnRecord(const GD_RECORD& rec, int n);
void SetOpcion(GD_RECORD& rec, int n, bool on);

// Flag n of the live GENDAT record; off when the table holds no record.
bool GetOpcion(int n);

// One accessor per flag; flags 1..5, 46, 74 and 104 have none (GetOpcion). Where a comment names a
// second condition, the accessor combines it.
bool OptOperadorObligatorio();           // 6
bool OptEntradaPCConAlmuerzo();          // 7
bool OptNoIncluirExtrasAlCredito();      // 8
bool OptHabilitarTarifas();              // 9
bool OptIntermediarios();                // 10
bool OptCartasDePagoSinClave();          // 11
bool OptCombinarConceptosFactura();      // 12
bool OptIndicarHabLimpiaSucia();         // 13
bool OptMultiplesDocumentos();           // 14, and settings key `multiplesdocumentos` set
bool OptRackHistorico();                 // 15
bool OptPreAsignacion();                 // 16 or 21
bool OptPrincipalAutomatica();           // 17
bool OptSalones();                       // 18
bool OptCambioLenceria();                // 19
bool OptNoDescontarBloqueosDeLibres();   // 20
bool OptPreAsignacionObligatoria();      // 21
bool OptComisionVariable();              // 22
bool OptOcupacionMultiple();             // 23
bool OptModificarGratuidades();          // 24
bool OptServIncluidos();                 // 25
bool OptAlojYDesayuno();                 // 26
bool OptCambioDeFechaManual();           // 27, or settings key `nodatechange` set
bool OptNoCambiarEstadoEstancias();      // 28
bool OptNoMostrarHabSuciasEnDisp();      // 29
bool OptIntroducirSeries();              // 30
bool OptMostrarSalidasAnuladas();        // 31
bool OptSenalarVIP();                    // 32
bool OptOperadorConClave();              // 33 and 6
bool OptIndicarDescuadreAsignacion();    // 34
bool OptMultiplesExtras();               // 35
bool OptControlLimpieza();               // 36
bool OptFacturasDePrepagos();            // 37
bool OptConceptosDeExtrasOrdenados();    // 38
bool OptFacturasConOperador();           // 39
bool OptColoresPorHabitacion();          // 40
bool OptLibroDeCaja();                   // 41
bool OptRestauranteSeparado();           // 42
bool OptConexionDatafono();              // 43
bool OptFacturaParcialCredito();         // 44
bool OptEntradaSalidaEnRack();           // 45
bool OptMemoEnRedodids();                // 47
bool OptFacturasEnCaja();                // 48
bool OptActProcedencia();                // 49
bool OptActTipoCliente();                // 50
bool OptHabConNombre();                  // 51
bool OptVisualizarIntermediario();       // 52
bool OptFacturasPorPantalla();           // 53
bool OptUsarCupos();                     // 54
bool OptVisualizarTarifa();              // 55
bool OptMostrarCuposDisp();              // 56
bool OptColoresResSinConf();             // 57
bool OptDesayunosDePaso();               // 58
bool OptCenasDePaso();                   // 59
bool OptIdentOperadorUnica();            // 60
bool OptRoominglist();                   // 61
bool OptGratuidadesDesdeMaxCap();        // 62
bool OptTecnicoObligatorio();            // 63
bool OptListasDeCorreo();                // 64
bool OptCombAdmisionEntrada();           // 65 and a DOCDEF record with key 4
bool OptControlFactRecibidas();          // 66
bool OptCaracteristicasHabitaciones();   // 67
bool OptPreAsignarDiaLlegada();          // 68
bool OptNoShow();                        // 69
bool OptNoAmpliarPreAsignadas();         // 70
bool OptSoloHabEnPlanning();             // 71
bool OptListadosConClave();              // 72
bool OptListadosPorOperador();           // 73
bool OptSuprimirHabEnFact();             // 75
bool OptLocalizadorDeAgencia();          // 76
bool OptNIFObligatorioEnAgencias();      // 77
bool OptNIFObligatorioEnEmpresas();      // 78
bool OptCuentaObligatoriaEnAgencias();   // 79
bool OptCuentaObligatoriaEnEmpresas();   // 80
bool OptMultiplesSociedades();           // 81
bool OptProformaRestauranteSeparada();   // 82
bool OptNoPermitirServIncl();            // 83
bool OptPrecioConServEnDocAdmision();    // 84
bool OptPermitirFullCredit();            // 85
bool OptMPConAlmuerzoEntrada();          // 86
bool OptNoFacturasSerieAltEnCaja();      // 87
bool OptNoPermitirSobrepasarCupo();      // 88
bool OptConexionTPVPaso();               // 89
bool OptModificarCupoDiario();           // 90
bool OptConexionTPVRedodid();            // 91
bool OptLocalizarPorLocalizador();       // 92
bool OptBorrarRedodidsConExtras();       // 93
bool OptMultiplesAgenciasInternas();     // 94
bool OptSistemaUSALI();                  // 95
bool OptDesayunosSeparados();            // 96
bool OptCaducarClaves();                 // 97
bool OptMemoEnClientes();                // 98
bool OptMemoEnEmpresas();                // 99
bool OptMemoEnAgencias();                // 100
bool OptLogging();                       // 101
bool OptUsarAsistente();                 // 102
bool OptVisualizarEmpresaEnEntradas();   // 103
bool OptPedirBonoParaFacturar();         // 105
bool OptFacturacionCreditoMasiva();      // 106
bool OptFacturacionMasivaPorAgencia();   // 107
bool OptNoModFechasDespuesDeFacturar();  // 108
bool OptUsarEstanciaMinimaEnPasarela();  // 109
bool OptDuplicarNombreEnDocFactura();    // 110
bool OptGenerarFacturaPDFAutomatica();   // 111
bool OptGraficosEn2Dimensiones();        // 112
bool OptColoresDeGraficosContinuos();    // 113
bool OptUsarAgenciasUsoInterno();        // 114
bool OptEstadoInicialAgenciaContado();   // 115
bool OptModAgenciaEnRedodidFacturada();  // 116
bool OptVisualizarHistorialCliente();    // 117
bool OptTarifaDinamica();                // 118
bool OptIntermediariosOrdenados();       // 119
