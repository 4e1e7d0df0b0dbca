/*
 * Checks where each numbered option flag lives in the general data record and what the Opt
 * accessors make of it. Some tests look at the bytes of a GD_RECORD directly; the others store the
 * record and read it back through GetOpcion or an accessor. Setting a flag in a local record has
 * no effect on those readers until StoreGendat is called. Several accessors also depend on a
 * second flag, an ini entry or a DOCDEF record, so the tests must arrange these as well.
 */
#include "frontoffice/helpers/options.h"

#include <cstring>
#include <stdexcept>
#include <string>

#include "frontoffice/client/records/docdef.h"
#include "frontoffice/client/workstation.h"
#include "frontoffice/foundation/settingskeys.h"
#include "helperstest.h"

class OptionsTest : public HelpersTest {};

namespace {
// Where flag n is stored, written out independently of OpcionPosition.
void ExpectedPlace(int n, std::size_t& offset, uint8_t& value)
{
    // The first four flags take a whole byte each, and their offsets are not consecutive (223 is
    // followed by 228), hence a table instead of a formula.
    const std::size_t whole[] = {221, 222, 223, 228};
    if (n <= 4) {
        offset = whole[n - 1];
        value = 1;
        return;
    }
    // From flag 5 on, flags share the 20 bytes 229 to 248. Consecutive numbers go to consecutive
    // bytes, and the bit moves up one after every 20 flags. Flag 119 gives 114, so the offset is
    // 229 + 14 = 243 and the bit is 114 / 20 = 5, value 32.
    offset = 229 + (n - 5) % 20;
    value = static_cast<uint8_t>(1 << ((n - 5) / 20));
}
}  // namespace

// Every flag sets exactly its own byte and bit, and reads back through the stored GENDAT alone.
TEST_F(OptionsTest, EveryFlagRoundTripsThroughItsByteAndBit)
{
    for (int n = 1; n <= kOpcionesCount; ++n) {
        SCOPED_TRACE(n);
        GD_RECORD gd{};
        SetOpcion(gd, n, true);
        std::size_t offset = 0;
        uint8_t value = 0;
        ExpectedPlace(n, offset, value);
        const auto* bytes = reinterpret_cast<const uint8_t*>(&gd);
        // Looks at the whole record, not just the expected byte, so a flag that also touches a
        // neighbouring field is caught. ASSERT stops at the first wrong byte instead of reporting
        // hundreds.
        for (std::size_t i = 0; i < sizeof gd; ++i) ASSERT_EQ(bytes[i], i == offset ? value : 0) << "byte " << i;
        StoreGendat(gd);
        for (int m = 1; m <= kOpcionesCount; ++m) ASSERT_EQ(GetOpcion(m), m == n) << "flag " << m;

        // Cleared among all the others set: only its own bit goes.
        GD_RECORD all{};
        // Catches a clear that wipes the shared byte instead of one bit: with flag 25 cleared,
        // flags 5, 45, 65, 85 and 105, which also live in byte 229, must stay on.
        for (int m = 1; m <= kOpcionesCount; ++m) SetOpcion(all, m, true);
        SetOpcion(all, n, false);
        for (int m = 1; m <= kOpcionesCount; ++m) ASSERT_EQ(OpcionEnRecord(all, m), m != n) << "flag " << m;
    }
}

TEST_F(OptionsTest, PlacesNamedForTheConfigurationPage)
{
    // 105 - 5 = 100 leaves remainder 0 and quotient 5, so it is the first shared byte with bit 5,
    // value 32.
    EXPECT_EQ(OpcionPosition(105).offset, 229u);
    EXPECT_EQ(OpcionPosition(105).mask, 32);
    // Flags 24 and 25 sit on either side of the wrap: 24 is the last shared byte with the first
    // bit, 25 returns to the first byte with the second bit.
    EXPECT_EQ(OpcionPosition(24).offset, 248u);
    EXPECT_EQ(OpcionPosition(24).mask, 1);
    EXPECT_EQ(OpcionPosition(25).offset, 229u);
    EXPECT_EQ(OpcionPosition(25).mask, 2);
    // 0 and 120 are the numbers just outside the valid range; they must throw rather than yield a
    // position in some unrelated field.
    EXPECT_THROW(OpcionPosition(0), std::out_of_range);
    EXPECT_THROW(OpcionPosition(120), std::out_of_range);
    GD_RECORD gd{};
    gd.Opciones4 = 7;  // any non-zero byte is on
    EXPECT_TRUE(OpcionEnRecord(gd, 4));
    EXPECT_FALSE(GetOpcion(101));  // no general data yet: everything off
}

TEST_F(OptionsTest, AccessorsReadTheirFlagLiveAndCombineTheSecondCondition)
{
    // This one record serves the whole test and no flag is cleared again, so each step adds to the
    // earlier ones. A check that expects false must therefore come before the step that sets its
    // flag.
    GD_RECORD gd{};
    StoreGendat(gd);
    EXPECT_FALSE(OptLogging());
    SetOpcion(gd, 101, true);
    StoreGendat(gd);
    EXPECT_TRUE(OptLogging());  // no caching: the next call sees the change

    SetOpcion(gd, 33, true);  // with a password needs the operator to be mandatory too
    StoreGendat(gd);
    EXPECT_FALSE(OptOperadorConClave());
    SetOpcion(gd, 6, true);
    StoreGendat(gd);
    EXPECT_TRUE(OptOperadorConClave());
    EXPECT_TRUE(OptOperadorObligatorio());

    // Flag 16 is not set anywhere in this test, so the later true can come only from flag 21.
    EXPECT_FALSE(OptPreAsignacion());
    SetOpcion(gd, 21, true);  // mandatory pre-assignment implies pre-assignment
    StoreGendat(gd);
    EXPECT_TRUE(OptPreAsignacion());
    EXPECT_TRUE(OptPreAsignacionObligatoria());

    // Flag 27 stays off throughout, which shows that the ini entry is enough by itself.
    EXPECT_FALSE(OptCambioDeFechaManual());
    ASSERT_EQ(SetIniEntry(inikey::nodatechange, "1"), 0);  // this workstation never changes the date
    EXPECT_TRUE(OptCambioDeFechaManual());

    // Here both conditions are needed, unlike the date change above: the flag alone gives false
    // until the ini entry is there too.
    SetOpcion(gd, 14, true);
    StoreGendat(gd);
    EXPECT_FALSE(OptMultiplesDocumentos());
    ASSERT_EQ(SetIniEntry(inikey::multiplesdocumentos, "1"), 0);
    EXPECT_TRUE(OptMultiplesDocumentos());

    // Flag 65 also depends on the document definitions: the accessor stays false until DOCDEF
    // holds record 4.
    SetOpcion(gd, 65, true);
    StoreGendat(gd);
    EXPECT_FALSE(OptCombAdmisionEntrada());
    DD_RECORD doc{};
    std::memset(&doc, 0, sizeof doc);
    doc.Numero = 4;
    StoreTableRecord("DOCDEF", doc);
    EXPECT_TRUE(OptCombAdmisionEntrada());

    EXPECT_TRUE(OptIntermediariosOrdenados() == false);
    SetOpcion(gd, 119, true);
    StoreGendat(gd);
    EXPECT_TRUE(OptIntermediariosOrdenados());
}

// A flag switched at another workstation applies here at the next call: nothing is cached.
TEST_F(OptionsTest, AFlagSwitchedAtAnotherWorkstationAppliesAtOnce)
{
    StoreGendat(GD_RECORD{});
    EXPECT_FALSE(OptNoShow());
    TWorkstation& other = SecondWorkstation();
    // This is the other workstation's own table. Find loads record 1 into its buffer, Rec gives
    // access to that buffer, and nothing is shared until Update writes it.
    TSyncTable& theirs = other.SyncCatalog().Table("GENDAT");
    ASSERT_TRUE(theirs.Find(1));
    SetOpcion(theirs.Rec<GD_RECORD>(), 69, true);
    ASSERT_EQ(theirs.Update(), 0);
    // The change reaches this workstation as a notice. Without the wait, the check below could run
    // before it arrives and still see the old flag.
    SyncCatalog().WaitForNotices();
    EXPECT_TRUE(OptNoShow());
}

// Every accessor reads its own flag and no other: the table gives each accessor the number of the
// flag it is named after, with the second conditions of the combined ones met.
TEST_F(OptionsTest, EachAccessorReadsTheFlagItIsNamedAfter)
{
    // Pairs a flag number with a plain function pointer, so that one loop can call all the
    // accessors. Flags 1 to 5, 46, 74 and 104 have no row; when one of them is the flag set, every
    // accessor in the table must return false.
    struct Accessor {
        int flag;
        bool (*read)();
    };
    const Accessor kAccessors[] = {
        {6, OptOperadorObligatorio},
        {7, OptEntradaPCConAlmuerzo},
        {8, OptNoIncluirExtrasAlCredito},
        {9, OptHabilitarTarifas},
        {10, OptIntermediarios},
        {11, OptCartasDePagoSinClave},
        {12, OptCombinarConceptosFactura},
        {13, OptIndicarHabLimpiaSucia},
        {14, OptMultiplesDocumentos},
        {15, OptRackHistorico},
        {16, OptPreAsignacion},
        {17, OptPrincipalAutomatica},
        {18, OptSalones},
        {19, OptCambioLenceria},
        {20, OptNoDescontarBloqueosDeLibres},
        {21, OptPreAsignacionObligatoria},
        {22, OptComisionVariable},
        {23, OptOcupacionMultiple},
        {24, OptModificarGratuidades},
        {25, OptServIncluidos},
        {26, OptAlojYDesayuno},
        {27, OptCambioDeFechaManual},
        {28, OptNoCambiarEstadoEstancias},
        {29, OptNoMostrarHabSuciasEnDisp},
        {30, OptIntroducirSeries},
        {31, OptMostrarSalidasAnuladas},
        {32, OptSenalarVIP},
        {33, OptOperadorConClave},
        {34, OptIndicarDescuadreAsignacion},
        {35, OptMultiplesExtras},
        {36, OptControlLimpieza},
        {37, OptFacturasDePrepagos},
        {38, OptConceptosDeExtrasOrdenados},
        {39, OptFacturasConOperador},
        {40, OptColoresPorHabitacion},
        {41, OptLibroDeCaja},
        {42, OptRestauranteSeparado},
        {43, OptConexionDatafono},
        {44, OptFacturaParcialCredito},
        {45, OptEntradaSalidaEnRack},
        {47, OptMemoEnRedodids},
        {48, OptFacturasEnCaja},
        {49, OptActProcedencia},
        {50, OptActTipoCliente},
        {51, OptHabConNombre},
        {52, OptVisualizarIntermediario},
        {53, OptFacturasPorPantalla},
        {54, OptUsarCupos},
        {55, OptVisualizarTarifa},
        {56, OptMostrarCuposDisp},
        {57, OptColoresResSinConf},
        {58, OptDesayunosDePaso},
        {59, OptCenasDePaso},
        {60, OptIdentOperadorUnica},
        {61, OptRoominglist},
        {62, OptGratuidadesDesdeMaxCap},
        {63, OptTecnicoObligatorio},
        {64, OptListasDeCorreo},
        {65, OptCombAdmisionEntrada},
        {66, OptControlFactRecibidas},
        {67, OptCaracteristicasHabitaciones},
        {68, OptPreAsignarDiaLlegada},
        {69, OptNoShow},
        {70, OptNoAmpliarPreAsignadas},
        {71, OptSoloHabEnPlanning},
        {72, OptListadosConClave},
        {73, OptListadosPorOperador},
        {75, OptSuprimirHabEnFact},
        {76, OptLocalizadorDeAgencia},
        {77, OptNIFObligatorioEnAgencias},
        {78, OptNIFObligatorioEnEmpresas},
        {79, OptCuentaObligatoriaEnAgencias},
        {80, OptCuentaObligatoriaEnEmpresas},
        {81, OptMultiplesSociedades},
        {82, OptProformaRestauranteSeparada},
        {83, OptNoPermitirServIncl},
        {84, OptPrecioConServEnDocAdmision},
        {85, OptPermitirFullCredit},
        {86, OptMPConAlmuerzoEntrada},
        {87, OptNoFacturasSerieAltEnCaja},
        {88, OptNoPermitirSobrepasarCupo},
        {89, OptConexionTPVPaso},
        {90, OptModificarCupoDiario},
        {91, OptConexionTPVRedodid},
        {92, OptLocalizarPorLocalizador},
        {93, OptBorrarRedodidsConExtras},
        {94, OptMultiplesAgenciasInternas},
        {95, OptSistemaUSALI},
        {96, OptDesayunosSeparados},
        {97, OptCaducarClaves},
        {98, OptMemoEnClientes},
        {99, OptMemoEnEmpresas},
        {100, OptMemoEnAgencias},
        {101, OptLogging},
        {102, OptUsarAsistente},
        {103, OptVisualizarEmpresaEnEntradas},
        {105, OptPedirBonoParaFacturar},
        {106, OptFacturacionCreditoMasiva},
        {107, OptFacturacionMasivaPorAgencia},
        {108, OptNoModFechasDespuesDeFacturar},
        {109, OptUsarEstanciaMinimaEnPasarela},
        {110, OptDuplicarNombreEnDocFactura},
        {111, OptGenerarFacturaPDFAutomatica},
        {112, OptGraficosEn2Dimensiones},
        {113, OptColoresDeGraficosContinuos},
        {114, OptUsarAgenciasUsoInterno},
        {115, OptEstadoInicialAgenciaContado},
        {116, OptModAgenciaEnRedodidFacturada},
        {117, OptVisualizarHistorialCliente},
        {118, OptTarifaDinamica},
        {119, OptIntermediariosOrdenados},
    };
    // Meets the second conditions of flags 14 and 65 beforehand, otherwise their accessors would
    // stay false in their own round. The nodatechange entry is deliberately not set: it would make
    // OptCambioDeFechaManual true in every round.
    ASSERT_EQ(SetIniEntry(inikey::multiplesdocumentos, "1"), 0);
    DD_RECORD doc{};
    doc.Numero = 4;
    StoreTableRecord("DOCDEF", doc);
    for (int n = 1; n <= kOpcionesCount; ++n) {
        SCOPED_TRACE("flag " + std::to_string(n));
        // A new record each round, so the flag of the previous round does not linger.
        GD_RECORD gd{};
        SetOpcion(gd, n, true);
        if (n == 33) SetOpcion(gd, 6, true);  // with a password only counts with the operator mandatory
        StoreGendat(gd);
        for (const Accessor& a : kAccessors) {
            // Two accessors are true outside their own round. With n = 21, the accessors of both
            // 16 and 21 return true, because mandatory pre-assignment includes pre-assignment.
            // With n = 33, the accessor of 6 is true only because this loop set flag 6 as well. A
            // new accessor that depends on another flag needs its exception here.
            const bool implied = (a.flag == 16 && n == 21) || (a.flag == 6 && n == 33);
            EXPECT_EQ(a.read(), a.flag == n || implied) << "accessor of flag " << a.flag;
        }
    }
}
