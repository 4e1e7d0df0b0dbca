// The start entries of the bookings by agency, client and company: the panel's values copied
// field by field, the order from the "Orden" of all parties or from that of one; the bookings by
// intermediary; the internet requests; the calls, whose origin the menu reads as the box's origin
// code.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "frontoffice/listings/engine/csredodidlist.h"
#include "frontoffice/listings/engine/inetlist.h"
#include "frontoffice/listings/engine/llamadalist.h"
#include "frontoffice/listings/engine/partyredodidlist.h"
#include "frontoffice/listings/liststart.h"
#include "frontoffice/listings/tests/listmenutest.h"
#include "frontoffice/listings/tests/liststarttest.h"
#include "frontoffice/masterdata/codeboxmembers.h"

namespace {

// Checks the starts of the booking, internet and call listings by feeding them panel values and
// reading the fields back. The three party listings share one case table, one builder of values
// and one comparison, and differ in the parameter that carries the party and in the field that
// receives it. The other listings are checked on their own, with the same period. The last test
// takes its values from a real menu instead, to cover the step from a box's chosen item to the
// stored code.
constexpr uint16_t kStartPartesDesde = 17500;
constexpr uint16_t kStartPartesHasta = 17530;

// One panel setting with the order it should produce. Both order boxes are filled in every case,
// so a start that reads the wrong one gives a different number.
struct StartPartesCaso {
    int32_t parte, ordenTodas, ordenUna, anuladas, prepagos, tipo, paquete, servicios;
    int32_t orden;  // what the listing gets
};

// The listing's values: the party's parameter and the rows every member shares.
std::vector<std::pair<int32_t, int32_t>> StartPartesValores(int32_t parParte, const StartPartesCaso& c)
{
    // Both order parameters, 13 for all parties and 52 for one, are sent together, which leaves
    // the choice to the start. It has to decide by the party value alone.
    return {{2, kStartPartesDesde}, {3, kStartPartesHasta}, {parParte, c.parte}, {13, c.ordenTodas}, {52, c.ordenUna},
            {34, c.anuladas},       {36, c.prepagos},       {101, c.tipo},       {57, c.paquete},    {84, c.servicios}};
}

// Compares the fields the three party listings inherit from their common base; the caller checks
// the party field, whose name differs by type. The checks are not fatal, so one wrong field does
// not hide the others.
void ExpectStartPartes(const TPartyRedodidList& l, const StartPartesCaso& c)
{
    EXPECT_EQ(l.DesdeFecha, kStartPartesDesde);
    EXPECT_EQ(l.HastaFecha, kStartPartesHasta);
    EXPECT_EQ(l.Orden, c.orden) << c.parte;
    EXPECT_EQ(l.SoloAnuladas, c.anuladas);
    EXPECT_EQ(l.Prepagos, c.prepagos);
    EXPECT_EQ(l.TipoRedodid, c.tipo);
    EXPECT_EQ(l.DescuentoPaquete, c.paquete);
    EXPECT_EQ(l.ServiciosIncluidos, c.servicios);
}

// Party 0 means all, so the first row takes 2 from ordenTodas and not 1 from ordenUna. Party 6 has
// the same two orders and must take 1. The last row shows that -1 is not replaced by a default: it
// reaches both Orden and TipoRedodid as it is.
const StartPartesCaso kStartPartesCasos[] = {
    {0, 2, 1, 1, 0, 2, 0, 1, 2},
    {0, 1, 0, 0, 1, 1, 1, 0, 1},
    {6, 2, 1, 0, 1, 0, 0, 1, 1},
    {7, 0, -1, 1, 1, -1, 1, 1, -1},
};

// Unlike the party cases this has no expected column, since the listing must hold the same numbers
// the panel gave.
struct StartLlamadasCaso {
    int32_t detallado, orden, origen, tipo, extension;
};

// The third row uses 65535, the largest unsigned 16-bit number, so an extension cut to a signed
// 16-bit value would fail. The last row expects -1 to stay -1 in the order and the kind.
const StartLlamadasCaso kStartLlamadasCasos[] = {
    {1, 0, 0, 0, 0},
    {0, 1, 2, 1, 150},
    {1, 1, 4, 2, 65535},
    {0, -1, 3, -1, 0},
};

// Gives the menu test a suite name of its own while it keeps the setup of the shared menu fixture.
class StartPartesMenuTest : public TListMenuTestBase {};

}  // namespace

TEST(StartPartes, EachListingTakesItsPartyAndEachValueOfItsPanel)
{
    RegisterListStarts();
    for (const StartPartesCaso& c : kStartPartesCasos) {
        // The party travels in parameter 4 for agencies, 61 for clients and 77 for companies. A
        // start that read another listing's parameter would not find the party in these values.
        auto ag = StartedAs<TAgRedodidList>(StartValuesOf(kListadoRedodidsAgencia, StartPartesValores(4, c)));
        ASSERT_NE(ag, nullptr);
        EXPECT_EQ(ag->Agencia, c.parte);
        ExpectStartPartes(*ag, c);
        auto cl = StartedAs<TClRedodidList>(StartValuesOf(kListadoRedodidsCliente, StartPartesValores(61, c)));
        ASSERT_NE(cl, nullptr);
        EXPECT_EQ(cl->Cliente, c.parte);
        ExpectStartPartes(*cl, c);
        auto em = StartedAs<TEmRedodidList>(StartValuesOf(kListadoRedodidsEmpresa, StartPartesValores(77, c)));
        ASSERT_NE(em, nullptr);
        EXPECT_EQ(em->Empresa, c.parte);
        ExpectStartPartes(*em, c);
    }
}

TEST(StartPartes, TheIntermediaryListingTakesItsPeriodOrderAndIntermediary)
{
    RegisterListStarts();
    // The pair type is written out because a loop over a braced list needs elements whose type can
    // be deduced. The order is expected unchanged, -1 included, and does not depend on whether the
    // intermediary is 0.
    for (const auto& [orden, intermediario] : {std::pair{1, 0}, std::pair{0, 12}, std::pair{-1, 3}}) {
        auto l = StartedAs<TCsRedodidList>(StartValuesOf(
            kListadoRedodidsIntermediario, {{2, kStartPartesDesde}, {3, kStartPartesHasta}, {30, orden}, {68, intermediario}}));
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->DesdeFecha, kStartPartesDesde);
        EXPECT_EQ(l->HastaFecha, kStartPartesHasta);
        EXPECT_EQ(l->Orden, orden);
        EXPECT_EQ(l->Intermediario, intermediario);
    }
}

TEST(StartPartes, TheInternetListingsTakeTheirPeriodAndOption)
{
    RegisterListStarts();
    // Both states are tried, so neither a fixed value nor a field left at its default can pass.
    for (const int32_t correctas : {0, 1}) {
        auto l = StartedAs<TInetRedodidsList>(
            StartValuesOf(kListadoRedodidsInternet, {{2, kStartPartesDesde}, {3, kStartPartesHasta}, {85, correctas}}));
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->DesdeFecha, kStartPartesDesde);
        EXPECT_EQ(l->HastaFecha, kStartPartesHasta);
        EXPECT_EQ(l->SoloCorrectas, correctas);
    }
    auto cobros =
        StartedAs<TInetCobrosList>(StartValuesOf(kListadoCobrosInternet, {{2, kStartPartesDesde}, {3, kStartPartesHasta}}));
    ASSERT_NE(cobros, nullptr);
    EXPECT_EQ(cobros->DesdeFecha, kStartPartesDesde);
    EXPECT_EQ(cobros->HastaFecha, kStartPartesHasta);
}

TEST(StartPartes, TheCallsListingTakesItsPeriodDetailOrderOriginKindAndExtension)
{
    RegisterListStarts();
    for (const StartLlamadasCaso& c : kStartLlamadasCasos) {
        auto l = StartedAs<TLLamadaList>(StartValuesOf(kListadoLlamadas, {{2, kStartPartesDesde},
                                                                          {3, kStartPartesHasta},
                                                                          {15, c.detallado},
                                                                          {24, c.orden},
                                                                          {93, c.origen},
                                                                          {25, c.tipo},
                                                                          {94, c.extension}}));
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->DesdeFecha, kStartPartesDesde);
        EXPECT_EQ(l->HastaFecha, kStartPartesHasta);
        EXPECT_EQ(l->Detallado, c.detallado);
        EXPECT_EQ(l->Orden, c.orden);
        EXPECT_EQ(l->Origen, c.origen);
        EXPECT_EQ(l->TipoExtension, c.tipo);
        EXPECT_EQ(l->Extension, c.extension);
    }
}

// With only the point of sale connected the box offers "Todos" and "T.P.V.": its second item is
// origin 2, not 1 (the exchange).
TEST_F(StartPartesMenuTest, TheCallsOriginIsTheOriginBoxsCodeNotItsItem)
{
    SetTipoTpv(1);
    TListMenu& menu = Menu(2);
    Choose(menu, "Llamadas");
    // FindParam counts slots from 1 here, so the assertion rules out 0 and the control is read at
    // slot - 1. Without the subtraction the test would take the control of the next row.
    const int slot = menu.FindParam(93);
    ASSERT_GT(slot, 0);
    // The cast gives null if the row holds another kind of control, and the assertion then ends
    // the test before the box is used.
    auto* origen = dynamic_cast<TOrigenLLamadaBox*>(menu.ParamControls[static_cast<size_t>(slot - 1)]);
    ASSERT_NE(origen, nullptr);
    // Confirms the short list of two items. With more items, index 1 could be a different origin
    // and the final check would prove nothing about codes against positions.
    ASSERT_EQ(origen->Items().Count(), 2);
    origen->SetItemIndex(1);
    auto l = StartedAs<TLLamadaList>(menu.StartValues());
    ASSERT_NE(l, nullptr);
    // The chosen position is 1 and the code is 2, so a start fed with the item index would fail
    // here.
    EXPECT_EQ(l->Origen, 2);
}
