/*
 * Checks the individual master data boxes: which items each one lists, how an item index turns
 * into a code and back, and what remains selected when a code has no item. Records are stored
 * before the box that lists them is made, because most tests read its items straight after
 * creation. The codes come from different places, such as the position in a fixed list, a number
 * kept beside the item or a lookup by text, so index and code often differ. One longer test
 * changes the tables under an open box, also from a second workstation, and follows its choice.
 */
#include "frontoffice/masterdata/codeboxmembers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "codeboxtest.h"
#include "frontoffice/client/records/bancos.h"
#include "frontoffice/client/records/ccont.h"
#include "frontoffice/client/records/defcent.h"
#include "frontoffice/client/records/descuent.h"
#include "frontoffice/client/records/exthotel.h"
#include "frontoffice/client/records/gcuentas.h"
#include "frontoffice/client/records/habdef.h"
#include "frontoffice/client/records/mailing.h"
#include "frontoffice/client/records/sociedad.h"
#include "frontoffice/client/records/tarjeta.h"
#include "frontoffice/client/records/tiva.h"
#include "frontoffice/client/workstation.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/helpers/texts.h"
#include "libraries/scanner/geography.h"

using ::testing::ElementsAre;
using ::testing::StartsWith;

namespace {

constexpr int kOptIndicarHabLimpiaSucia = 13;
// Switches the extras box from table order with bare names to sorted items that also describe the
// VAT.
constexpr int kOptConceptosDeExtrasOrdenados = 38;

class CodeBoxMembersTest : public MasterDataTest {
protected:
    // "(none)" sets a box with no selection, index -1, apart from one whose empty first item is
    // chosen.
    std::string Chosen(TComboBox& box) { return box.ItemIndex() < 0 ? "(none)" : box.Items().Strings(box.ItemIndex()); }

    void Card(int32_t number, const char* name, uint8_t cancelled = 0)
    {
        TC_RECORD r{};
        r.Numero = number;
        ASSERT_TRUE(r.Nombre.SetText(name));
        r.Anulada = cancelled;
        Store("TARJETA", r);
    }
    void Discount(int32_t number, int16_t nights, const char* name)
    {
        DS_RECORD r{};
        r.Numero = number;
        r.Noches = nights;
        ASSERT_TRUE(r.Descripcion.SetText(name));
        Store("DESCUENT", r);
    }
    // The VAT class is 0 for none; otherwise class n takes its rate from Porcentaje[n - 1] of the
    // TIVA record.
    void Extra(int32_t number, const char* name, int16_t vatClass, uint8_t included, uint8_t commission)
    {
        CE_RECORD r{};
        r.Numero = number;
        ASSERT_TRUE(r.Descripcion.SetText(name));
        r.ClaseIva = vatClass;
        r.IvaIncluido = included;
        r.Comisionable = commission;
        Store("CEXTRA", r);
    }
};

// The cancelled card 2 leaves a gap, so MASTERCARD is item 2 but code 3. Cash holds item 0 with
// code 0, in the place where other boxes have an empty item.
TEST_F(CodeBoxMembersTest, TheCardBoxStartsWithCashAndLeavesOutCardsNotOffered)
{
    Card(1, "VISA");
    Card(2, "DINERS", 1);
    Card(3, "MASTERCARD");
    auto* box = Put<TTarjetaBox>();
    EXPECT_THAT(box->Items().Items(), ElementsAre("Efectivo", "VISA", "MASTERCARD"));
    box->SetItemIndex(0);
    EXPECT_EQ(box->GetCode(), 0);
    box->SetCode(3);
    EXPECT_EQ(Chosen(*box), "MASTERCARD");
    // Selecting by code also leaves the table on the chosen card, so a caller can read the record
    // without another Find.
    EXPECT_EQ(int32_t{SyncCatalog().Table("TARJETA").Rec<TC_RECORD>().Numero}, 3);
    box->SetCode(0);  // cash is a choice of its own here
    EXPECT_EQ(Chosen(*box), "Efectivo");
    box->SetCode(2);  // not offered: no choice
    EXPECT_EQ(box->ItemIndex(), -1);
    // Code 0 means cash and also no choice in this box; only the item index tells them apart.
    EXPECT_EQ(box->GetCode(), 0);
    EXPECT_GE(box->Width(), TextWidth("MASTERCARD") + 2 * GapWidth());
}

TEST_F(CodeBoxMembersTest, FixedListsGiveTheirCodes)
{
    auto* vat = Put<TTipoIvaBox>();
    EXPECT_THAT(vat->Items().Items(), ElementsAre("Sin I.V.A.", "Reducida", "Baja", "Normal", "Alta"));
    vat->SetItemIndex(0);
    EXPECT_EQ(vat->GetCode(), 0);
    vat->SetItemIndex(4);
    EXPECT_EQ(vat->GetCode(), 4);
    vat->SetCode(2);
    EXPECT_EQ(Chosen(*vat), "Baja");

    auto* age = Put<TAntiguedadBox>();
    EXPECT_EQ(age->Items().Count(), 5);
    EXPECT_EQ(Chosen(*age), "Todos");
    EXPECT_EQ(age->GetCode(), 0);

    auto* sex = Put<TSexoBox>();
    sex->SetCode(2);
    EXPECT_EQ(Chosen(*sex), "Femenino");

    auto* voucher = Put<TTalonarioBox>();
    voucher->SetCode(9);
    EXPECT_EQ(Chosen(*voucher), "Talonario, precio variable, cliente paga I.V.A.");
    EXPECT_EQ(voucher->GetCode(), 9);
    voucher->SetCode(7);  // no item carries 7
    EXPECT_EQ(voucher->ItemIndex(), -1);
    // The failed SetCode clears the selection but leaves the former code 9 in place, so GetCode
    // does not tell that nothing is selected.
    EXPECT_EQ(voucher->GetCode(), 9);
    voucher->SetItemIndex(2);
    // The voucher codes are not item positions: item 2 carries code 3.
    EXPECT_EQ(voucher->GetCode(), 3);

    auto* kind = Put<TTipoEstablecimientoBox>();
    EXPECT_EQ(kind->Items().Strings(1), GetTipoEstablecimiento(1));
    EXPECT_GT(kind->Items().Count(), 2);
}

// GetCode gives the item's position, which shifts with the connections set up, while GetOrigen
// gives a number that stays with the connection. With only the T.P.V. present it is item 1 but
// origin 2; with exchange, pay TV and room state, items 2 and 3 are origins 3 and 4.
TEST_F(CodeBoxMembersTest, TheCallOriginBoxOffersOnlyTheConnectionsSetUp)
{
    struct Case {
        int32_t exchange, pos, payTv;
        bool roomState;
        std::vector<std::string> items;
        int chosen;
        int32_t origin;
    };
    const std::vector<Case> cases{
        {0, 2, 0, false, {"Todos", "T.P.V."}, 1, 2},
        {1, 0, 1, true, {"Todos", "Centralita", "T.V. de pago", "Cambio de estado"}, 2, 3},
        {1, 0, 1, true, {"Todos", "Centralita", "T.V. de pago", "Cambio de estado"}, 3, 4},
        {0, 0, 0, false, {"Todos"}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        DC_RECORD settings{};
        settings.Numero = 1;
        settings.Modelo = c.exchange;
        settings.TipoTpv = c.pos;
        settings.PayTvSistema = c.payTv;
        Store("DEFCENT", settings);
        // Set in every turn, also to false, so that the room state of an earlier case does not
        // carry over.
        SetOption(kOptIndicarHabLimpiaSucia, c.roomState);
        auto* box = Put<TOrigenLLamadaBox>();
        EXPECT_EQ(box->Items().Items(), c.items);
        box->SetItemIndex(c.chosen);
        EXPECT_EQ(box->GetOrigen(), c.origin);
        EXPECT_EQ(box->GetCode(), c.chosen);
    }
}

// A discount fits only a stay of exactly its own number of nights. A refusal shows one message,
// caught in boxes_, and puts the previous choice back.
TEST_F(CodeBoxMembersTest, TheDiscountBoxRefusesADiscountForAnotherStayAndGoesBack)
{
    Discount(1, 7, "Semana");
    Discount(2, 3, "Puente");
    auto* box = Put<TDeBox>();
    int accepted = 0;
    box->OnItemSelect = [&](TObject*, int) { ++accepted; };
    box->Noches = 7;
    box->SetItemIndex(1);  // as a click would
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(box->GetCode(), 1);
    box->SetItemIndex(2);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], "Estancia es de 7 noches");
    EXPECT_EQ(Chosen(*box), "Semana");
    EXPECT_EQ(box->GetCode(), 1);

    // The stay changed: the earlier choice no longer fits either, so the box empties instead
    // of refusing its own restoring for ever.
    box->Noches = 3;
    // Item 1 needs 7 nights and the stay now has 3, so it is refused. The choice to go back to is
    // the same item, and the box falls to the empty item 0 with just one more message, the second
    // in all.
    box->SetItemIndex(1);
    EXPECT_EQ(boxes_.size(), 2u);
    EXPECT_EQ(box->ItemIndex(), 0);
    EXPECT_EQ(box->GetCode(), 0);
    // Puente is for 3 nights and fits, so the message count stays at 2.
    box->SetItemIndex(2);
    EXPECT_EQ(box->GetCode(), 2);
    EXPECT_EQ(boxes_.size(), 2u);
}

TEST_F(CodeBoxMembersTest, AnExtraAccountShowsItsVatWhileItsOptionIsOn)
{
    // The rates are emptied first so that the single record stored below decides the percentage
    // shown.
    SyncCatalog().Table("TIVA").Zap();
    TV_RECORD vat{};
    vat.Numero = 1;
    vat.UltimoDia = 65535;
    // Index 1 serves VAT class 2, which is how Minibar and Cena come to show 10%.
    vat.Porcentaje[1] = 10.0;
    Store("TIVA", vat);
    Extra(1, "Minibar", 2, 1, 1);
    Extra(2, "Almohada", 0, 0, 0);
    Extra(3, "Cena", 2, 0, 0);

    CE_RECORD minibar{};
    ASSERT_TRUE(minibar.Descripcion.SetText("Minibar"));
    minibar.ClaseIva = 2;
    minibar.IvaIncluido = 1;
    minibar.Comisionable = 1;
    EXPECT_EQ(CuentaExtraText(minibar), "Minibar");
    // This box is made while the option is still off, so it lists the accounts in table order by
    // name alone.
    auto* plain = Put<TCuentaExtraBox>();
    EXPECT_THAT(plain->Items().Items(), ElementsAre("", "Minibar", "Almohada", "Cena"));
    plain->SetCode(3);
    EXPECT_EQ(Chosen(*plain), "Cena");

    SetOption(kOptConceptosDeExtrasOrdenados, true);
    const std::string text = CuentaExtraText(minibar);
    EXPECT_EQ(text, "Minibar 10,00% I.V.A. incluida, comisionable");
    auto* sorted = Put<TCuentaExtraBox>();
    ASSERT_EQ(sorted->Items().Count(), 4);
    EXPECT_EQ(sorted->Items().Strings(1), "Almohada sin I.V.A.");
    EXPECT_THAT(sorted->Items().Strings(2), StartsWith("Cena 10"));
    // Account 1 now sits at item 3, behind Almohada and Cena, so the code has to be found through
    // the sorted items and not by table position.
    sorted->SetCode(1);
    EXPECT_EQ(Chosen(*sorted), text);
    sorted->SetItemIndex(2);
    EXPECT_EQ(sorted->GetCode(), 3);
}

// Room 101 has extension 0 and is listed as 101, room 102 is listed under its extension 2102, and
// the hotel's own extension 9 comes from a second table. With the empty first item that makes
// four.
TEST_F(CodeBoxMembersTest, TheExtensionBoxListsARoomWithoutExtensionUnderItsNumber)
{
    for (const auto& [room, extension] : std::vector<std::pair<int32_t, int32_t>>{{101, 0}, {102, 2102}}) {
        HD_RECORD r{};
        r.Numero = room;
        r.Extension = extension;
        Store("HABDEF", r);
    }
    EH_RECORD own{};
    own.Extension = 9;
    Store("EXTHOTEL", own);
    auto* box = Put<TExtensionBox>();
    ASSERT_EQ(box->Items().Count(), 4);
    for (int32_t number : {101, 2102, 9}) {
        SCOPED_TRACE(number);
        box->SetCode(number);
        // Rejects both no selection and the empty item, on which std::stoi would throw.
        ASSERT_GT(box->ItemIndex(), 0);
        // std::stoi reads the leading digits only, so text after the number does not matter.
        EXPECT_EQ(std::stoi(Chosen(*box)), number);
        box->SetItemIndex(box->ItemIndex());
        EXPECT_EQ(box->GetCode(), number);
    }
}

// Sorting puts Agua before Luz, so item 2 is account 1. The cancelled Gas is not listed, yet its
// code survives in the box, so a record that refers to it does not lose the account merely by
// being shown.
TEST_F(CodeBoxMembersTest, ExpenseAccountsAreSortedAndAnAccountLeftOutKeepsItsCode)
{
    for (const auto& [number, name, cancelled] :
         std::vector<std::tuple<int32_t, const char*, uint8_t>>{{1, "Luz", 0}, {2, "Agua", 0}, {3, "Gas", 1}}) {
        GU_RECORD r{};
        r.Numero = number;
        ASSERT_TRUE(r.Descripcion.SetText(name));
        r.Anulada = cancelled;
        Store("GCUENTAS", r);
    }
    auto* box = Put<TCuentaGastoBox>();
    EXPECT_THAT(box->Items().Items(), ElementsAre("", "Agua", "Luz"));
    box->SetItemIndex(2);
    EXPECT_EQ(box->GetCode(), 1);
    box->SetCode(3);  // its text is not listed
    EXPECT_EQ(box->ItemIndex(), -1);
    EXPECT_EQ(box->GetCode(), 3);
}

TEST_F(CodeBoxMembersTest, CountriesAreSortedAndMappedByName)
{
    auto* box = Put<TNacionBox>();
    box->SetCode(HomeCountryNumber());
    EXPECT_EQ(Chosen(*box), CountryName(HomeCountryNumber()));
    EXPECT_EQ(box->GetCode(), HomeCountryNumber());
    EXPECT_EQ(box->Items().Strings(0), "");
    box->SetCode(0);
    // Code 0 selects the empty first item here, where some other boxes select nothing.
    EXPECT_EQ(box->ItemIndex(), 0);
    EXPECT_EQ(box->GetCode(), 0);
}

// List n belongs to bit n - 1 of the mask. 0x80000002 has bits 1 and 31 set and so shows lists 2
// and 32; bits without a stored list add nothing.
TEST_F(CodeBoxMembersTest, TheChosenMailingListsBoxShowsOnlyTheListsOfItsMask)
{
    for (const auto& [number, name] :
         std::vector<std::pair<int32_t, const char*>>{{1, "Prensa"}, {2, "Clientes"}, {32, "Todos"}}) {
        ML_RECORD r{};
        r.Numero = number;
        ASSERT_TRUE(r.Nombre.SetText(name));
        Store("MAILING", r);
    }
    auto* box = Put<TSelectedListasDeCorreoBox>();
    struct Case {
        uint32_t mask;
        std::vector<std::string> items;
    };
    for (const Case& c : {Case{0, {}}, Case{0b1, {"Prensa"}}, Case{0x80000002u, {"Clientes", "Todos"}},
                          Case{~0u, {"Prensa", "Clientes", "Todos"}}}) {
        SCOPED_TRACE(c.mask);
        // The same box is used for all the masks, so each call must replace the earlier items. The
        // first item is then selected, or none when the list is empty.
        box->SetMask(c.mask);
        EXPECT_EQ(box->Items().Items(), c.items);
        EXPECT_EQ(box->ItemIndex(), c.items.empty() ? -1 : 0);
    }
}

using Guardar = std::function<void(TSyncTable& table, int32_t numero, const std::string& nombre)>;

// Stores record `numero` named `nombre` through the table given (a workstation's own).
template <class R, class Texto> Guardar Nombrado(Texto R::*campo)
{
    // The lambda returns void, as the ASSERT macros require, and a failure inside it leaves only
    // the lambda and not the calling test. Numbers already present are stored again with a new
    // name, which Add must accept as a replacement.
    return [campo](TSyncTable& table, int32_t numero, const std::string& nombre) {
        R r{};
        r.Estado = ' ';
        r.Numero = static_cast<decltype(r.Numero)>(numero);
        ASSERT_TRUE((r.*campo).SetText(nombre));
        table.Rec<R>() = r;
        ASSERT_EQ(table.Add(), 0) << numero;
    };
}

// A record a box's table gains, loses or renames, here or at the second workstation, shows in
// the open box at once: positions may move, the choice stays by its code and the owner hears
// nothing (an account made on "Definición cuentas" was offered only to a box made after it).
TEST_F(CodeBoxMembersTest, AnOpenBoxFollowsItsTableAndKeepsItsChoice)
{
    struct Case {
        const char* tabla;
        // A function and not a finished box, because the box must be made after the first two
        // records are stored.
        std::function<TTdBox*()> poner;
        Guardar guardar;
        std::string primero;  // item 0
    };
    const std::vector<Case> cases = {
        {"CCONT", [this] { return Put<TCuentaBox>(); }, Nombrado(&CC_RECORD::Descripcion), ""},  // positions
        {"BANCOS", [this] { return Put<TBancoBox>(); }, Nombrado(&BaRecord::Banco), ""},
        {"TARJETA", [this] { return Put<TTarjetaBox>(); }, Nombrado(&TC_RECORD::Nombre), "Efectivo"},  // own codes
        {"SOCIEDAD", [this] { return Put<TSociedadBox>(); }, Nombrado(&SO_RECORD::Nombre), ""},        // sorted by name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tabla);
        TSyncTable& aqui = SyncCatalog().Table(c.tabla);
        c.guardar(aqui, 2, "Beta");
        c.guardar(aqui, 4, "Delta");
        TTdBox* box = c.poner();
        // The choice is made before OnItemSelect is attached, so it is not counted among the
        // notices to the owner.
        box->SetCode(4);
        int avisos = 0;
        box->OnItemSelect = [&avisos](TObject*, int) { ++avisos; };

        c.guardar(aqui, 1, "Alfa");  // before the chosen one
        // Stores number 4 again under a new name: the chosen item has to change from Delta to
        // Omega while its code stays 4.
        c.guardar(aqui, 4, "Omega");
        // The change reaches the box through notices and events, so both are worked off before the
        // items are compared.
        SyncCatalog().WaitForNotices();
        testhelp::ProcessEvents();
        EXPECT_THAT(box->Items().Items(), ElementsAre(c.primero, "Alfa", "Beta", "Omega"));
        EXPECT_EQ(Chosen(*box), "Omega");
        EXPECT_EQ(box->GetCode(), 4);

        // Written through the other workstation's own catalog, so this box can learn of it only by
        // notice. Gamma lands before the chosen item and moves it from index 3 to 4.
        c.guardar(SecondWorkstation().SyncCatalog().Table(c.tabla), 3, "Gamma");
        SyncCatalog().WaitForNotices();
        testhelp::ProcessEvents();
        EXPECT_THAT(box->Items().Items(), ElementsAre(c.primero, "Alfa", "Beta", "Gamma", "Omega"));
        EXPECT_EQ(box->GetCode(), 4);
        EXPECT_EQ(avisos, 0);

        // Delete works on the current record, so Find has to place the table on the chosen one
        // first.
        ASSERT_TRUE(aqui.Find(4));
        ASSERT_EQ(aqui.Delete(), 0);
        SyncCatalog().WaitForNotices();
        testhelp::ProcessEvents();
        EXPECT_THAT(box->Items().Items(), ElementsAre(c.primero, "Alfa", "Beta", "Gamma"));
        // With its record gone the choice drops to code 0, and even this raises no selection
        // event.
        EXPECT_EQ(box->GetCode(), 0);
        EXPECT_EQ(avisos, 0);
        // The event handler refers to the local counter, so the box goes before the counter leaves
        // scope.
        delete box;
    }
}

// Both boxes ignore a kind they do not have: 'X' leaves 'G' selected, and unit kind 3 leaves 2,
// without clearing the choice.
TEST_F(CodeBoxMembersTest, ThePlainChoiceBoxesKeepTheirKinds)
{
    auto* group = Put<TPartGrupoBox>();
    EXPECT_EQ(group->GetTipo(), 'P');
    group->SetTipo('G');
    EXPECT_EQ(group->ItemIndex(), 1);
    group->SetTipo('X');
    EXPECT_EQ(group->ItemIndex(), 1);
    EXPECT_EQ(group->GetTipo(), 'G');

    auto* unit = Put<THabTituloBox>();
    EXPECT_EQ(unit->GetTipo(), 0);
    unit->SetTipo(2);
    EXPECT_EQ(unit->GetTipo(), 2);
    unit->SetTipo(3);
    EXPECT_EQ(unit->GetTipo(), 2);
    EXPECT_EQ(unit->Items().Strings(1), GetTipoUnidad(1));
}

}  // namespace
