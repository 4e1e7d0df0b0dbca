// The parameter panel of the listing menu: every listing's rows with their captions and controls,
// the default date, the months and invoice kinds offered, the layout editors as the only row, the
// rules as the chosen values change, the extra accounts' check, listing 40's period, and the rows'
// places (images of listings 12 and 18 kept for a look by eye).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/listings/entradadef.h"
#include "frontoffice/listings/listmenuform.h"
#include "frontoffice/listings/printbutton.h"
#include "frontoffice/listings/tests/listmenutest.h"
#include "frontoffice/testkit/boxlines.h"
#include "frontoffice/testkit/keepimage.h"
#include "frontoffice/testkit/userinput.h"
#include "frontoffice/testkit/windowchecks.h"

using testing::ElementsAre;

namespace {

// Checks the listing menu's parameter rows: which rows a listing number builds, what values they
// start with, and how they show, hide and line up as values change. The expected rows stand in a
// table, turned by two helpers into "caption:class" texts and compared with what the menu has
// built. The tests pick a listing by a click on its button or by a direct BuildParams call, then
// reach a control by its parameter number. Menu() deletes the menu it made before, so references
// to that menu and its controls end there, and options have to be set before the call.
struct TParamLayout {
    int32_t listing;
    const char* captions;  // "|" between rows
    // One control kind per row, in the captions' order. Its length is the row count the test
    // expects: listing 57 has no captions but one kind, so it stands for one row.
    std::vector<int32_t> kinds;
};

// Every listing's rows: captions and control kinds as the parameter tables give them.
const TParamLayout kParamLayouts[] = {
    {1, "Fecha|Selección|Orden|Detallado|Sólo anuladas|Sólo no-show|Habitaciones|Apaisado", {1, 4, 11, 12, 12, 12, 12, 12}},
    {2, "Fecha|Apaisado|Entradas|Salidas", {1, 12, 12, 12}},
    {3, "Fecha", {1}},
    {4, "Columnas", {14}},
    {5, "Fecha", {1}},
    {6,
     "Emisor|Selección|Fecha|Orden|Desde factura|Hasta factura|Detallar tarjetas|Incluir cobros|Fecha cobros|Apaisado",
     {32, 31, 1, 3, 2, 2, 12, 12, 1, 12}},
    {7, "", {}},
    {8, "Desde agencia|Hasta agencia|Estado|Datos fiscales|Lista de correo|Tipo de agencia", {8, 8, 23, 12, 44, 60}},
    {9, "Agrupados por C.I.F.|Estado|Lista de correo|Tipo de agencia", {12, 23, 44, 60}},
    {10, "Fecha|Cuenta de extra", {1, 20}},
    {11, "Fecha|Apaisado", {1, 12}},
    {12,
     "Emisor|Tipo|Estado|Orden|Fecha|Desde fecha|Hasta fecha|Acumulado|Desde agencia|Hasta agencia|Agrupados por C.I.F.|Facturas "
     "de abono",
     {32, 5, 6, 7, 1, 1, 1, 12, 8, 8, 12, 12}},
    {13,
     "Orden|Estado|Límite|Fecha|Desde fecha|Hasta fecha|Agrupados por C.I.F.|Acumulado|Detallado",
     {9, 6, 10, 1, 1, 1, 12, 12, 12}},
    {14, "Desde fecha|Hasta fecha|Detalle habitaciones", {1, 1, 12}},
    {15,
     "Desde fecha|Hasta fecha|Agencia|Banco|Orden|Detallado|Descuadrados|Forma de cobro|Apaisado",
     {1, 1, 8, 28, 27, 12, 12, 40, 12}},
    {16, "Emisor|Desde fecha|Hasta fecha|Tipo|Tipo de I.V.A.|Apaisado", {32, 1, 1, 5, 16, 12}},
    {17,
     "Desde fecha|Hasta fecha|Agencia|Orden|Orden|Sólo anuladas|Prepagos|Tipo de redodids|Sólo redodids con descuento paq.|Sólo "
     "redodids con serv. incl.",
     {1, 1, 8, 9, 33, 12, 12, 59, 12, 12}},
    {18,
     "Emisor|Tipo|Fecha|Desde fecha|Hasta fecha|Acumulado|Detallado|Agrupado por cuenta contable|Apaisado",
     {32, 13, 1, 1, 1, 12, 12, 12, 12}},
    {19, "Desde fecha|Hasta fecha|Tipo", {1, 1, 15}},
    {20, "Desde fecha|Hasta fecha|Tipo", {1, 1, 15}},
    {21, "Desde fecha|Hasta fecha|Tipo", {1, 1, 15}},
    {22,
     "Emisor|Selección|Tipo|Fecha|Desde fecha|Hasta fecha|Acumulado|Desde factura|Hasta factura|Agrupado por cuenta "
     "contable|Apaisado",
     {32, 31, 13, 1, 1, 1, 12, 2, 2, 12, 12}},
    {23, "Fecha|Acumulado", {1, 12}},
    {24, "Desde fecha|Hasta fecha", {1, 1}},
    {25, "Fecha|Situación", {1, 25}},
    {26, "Fecha|Hasta fecha|Agencia|Agrupados por C.I.F.", {1, 1, 8, 12}},
    {27, "Emisor|Fecha|Desde fecha|Hasta fecha|Agencia|Agrupados por C.I.F.", {32, 1, 1, 1, 8, 12}},
    {28, "Desde fecha|Hasta fecha", {1, 1}},
    {29, "Desde fecha|Hasta fecha", {1, 1}},
    {30, "Orden|Detallado|Agrupados por C.I.F.|Tipo|Antigüedad", {9, 12, 12, 35, 45}},
    {31, "Estado|Datos fiscales|Lista de correo|Tipo de agencia", {23, 12, 44, 60}},
    {32, "Orden|Desde fecha|Hasta fecha|Desde agencia|Hasta agencia|Agrupados por C.I.F.|C.I.F.", {9, 1, 1, 8, 8, 12, 29}},
    {33, "Desde fecha|Hasta fecha|Detallado|Orden|Origen|Tipo|Extensión", {1, 1, 12, 17, 53, 18, 54}},
    {34, "Desde fecha|Hasta fecha|Agencia|Mensual|Excluir uso interno", {1, 1, 8, 12, 12}},
    {35, "Desde fecha|Hasta fecha|Tipo", {1, 1, 5}},
    {36, "Tipo|Mes|Desde fecha|Hasta fecha", {15, 19, 1, 1}},
    {37, "Desde fecha|Hasta fecha|Cuenta de extra", {1, 1, 20}},
    {38, "Tipo|Mes|Fecha|Sólo entradas", {15, 19, 1, 12}},
    {39, "Acumulado|Fecha|Desde fecha|Hasta fecha|Crear archivo|Enviar archivo|Apaisado", {12, 1, 1, 1, 12, 12, 12}},
    {40, "Desde fecha|Hasta fecha|Excluir uso interno", {1, 1, 12}},
    {41, "Tipo|Desde fecha|Hasta fecha|Orden|Técnico|Ubic / Habit", {21, 1, 1, 34, 42, 50}},
    {42, "Desde fecha|Hasta fecha|Orden|Intermediario", {1, 1, 22, 41}},
    {43, "Emisor|Desde fecha|Hasta fecha|Orden|Intermediario|Empresa|Cliente|Noches hab.", {48, 1, 1, 22, 41, 47, 37, 12}},
    {44, "Agrupado por cuenta contable", {12}},
    {45, "Desde fecha|Hasta fecha", {1, 1}},
    {46, "Orden|Estado|Tipo cliente|Procedencia|Lista de correo", {9, 23, 38, 39, 44}},
    {47, "Orden|Estado|Tipo cliente|Procedencia|Lista de correo|Fecha actividad", {9, 23, 38, 39, 44, 1}},
    {48, "Definición de etiqueta", {24}},
    {49, "Orden|Estado|Lista de correo|Fecha actividad", {9, 23, 44, 1}},
    {50, "Orden|Lista de correo", {9, 44}},
    {51, "Orden|Estado|Lista de correo|Fecha actividad", {9, 23, 44, 1}},
    {52, "", {}},
    {53, "Desde fecha|Hasta fecha|Sólo redodids con desc. en redodid|Agencia", {1, 1, 12, 8}},
    {54, "Fecha|Acumulado|Hab. sin cargos", {1, 12, 12}},
    {55, "Hasta fecha", {1}},
    {56, "", {}},
    {57, "", {30}},
    {58, "Desde fecha|Hasta fecha|Orden", {1, 1, 36}},
    {59, "Tipo|Desde fecha|Hasta fecha|Meses historia", {49, 1, 1, 26}},
    {60,
     "Desde fecha|Hasta fecha|Cliente|Orden|Orden|Sólo anuladas|Prepagos|Tipo de redodids|Sólo redodids con descuento paq.|Sólo "
     "redodids con serv. incl.",
     {1, 1, 37, 9, 33, 12, 12, 59, 12, 12}},
    {61, "", {}},
    {62, "", {}},
    {63, "", {}},
    {64, "Fecha", {1}},
    {65, "", {}},
    {66, "", {}},
    {67, "", {}},
    {68, "Lista de correo|Carta", {44, 43}},
    {69, "Emisor|Desde fecha|Hasta fecha|Detallar tarjetas|Incluir cobros|Apaisado", {32, 1, 1, 12, 12, 12}},
    {70, "", {46}},
    {71, "Desde fecha|Hasta fecha|Proveedor|Por proveedor|Sólo pendientes|Apaisado", {1, 1, 58, 12, 12, 12}},
    {72, "Desde fecha|Hasta fecha|Orden", {1, 1, 9}},
    {73, "", {}},
    {74, "Desde fecha|Hasta fecha", {1, 1}},
    {75,
     "Desde fecha|Hasta fecha|Empresa|Orden|Orden|Sólo anuladas|Prepagos|Tipo de redodids|Sólo redodids con descuento paq.|Sólo "
     "redodids con serv. incl.",
     {1, 1, 47, 9, 33, 12, 12, 59, 12, 12}},
    {76, "", {}},
    {77, "Fecha actividad", {1}},
    {78, "", {}},
    {79, "Desde fecha|Hasta fecha", {1, 1}},
    {80, "", {}},
    {81, "", {}},
    {82, "Desde fecha|Hasta fecha|Sólo redodids correctas", {1, 1, 12}},
    {83, "Desde fecha|Hasta fecha", {1, 1}},
    {84, "", {}},
    {85, "Desde fecha|Hasta fecha|Tipo", {1, 1, 5}},
    {86, "Orden|Estado|Lista de correo|Propiedades", {9, 23, 44, 12}},
    {87, "Desde apartamento|Hasta apartamento|Periodo", {2, 2, 2}},
    {88, "Orden|Desde fecha|Hasta fecha|Sólo pendientes|Tipo", {51, 1, 1, 12, 52}},
    {89, "Orden", {9}},
    {90, "Desde fecha|Hasta fecha", {1, 1}},
    {91, "Fecha", {1}},
    {92, "Desde fecha|Hasta fecha|Orden|Propietario", {1, 1, 56, 55}},
    {93, "Orden", {57}},
};

// The control each kind is made of.
std::string ParamKindClass(int32_t kind)
{
    // A kind that is not listed here is expected to be a TQComboBox, so a new kind with a control
    // class of its own needs an entry. Two kinds may share a class: 30 and 46 are both
    // TEntradaDef, 37 and 55 both TIdentCl.
    static const std::map<int32_t, std::string> special = {
        {1, "TDEdit"},
        {2, "TNEdit"},
        {8, "TAgNamePanel"},
        {10, "TNEdit"},
        {12, "TQCheckBox"},
        {20, "TCuentaExtraBox"},
        {24, "TEtiquetaDef"},
        {28, "TBancoBox"},
        {29, "TQEdit"},
        {30, "TEntradaDef"},
        {37, "TIdentCl"},
        {38, "TTipoClienteBox"},
        {39, "TProcedenciaBox"},
        {40, "TTarjetaBox"},
        {41, "TIntermediarioBox"},
        {42, "TTecnicoBox"},
        {43, "TEmailSelect"},
        {44, "TListaDeCorreoBox"},
        {45, "TAntiguedadBox"},
        {46, "TEntradaDef"},
        {47, "TIdentEm"},
        {50, "TUbicGroup"},
        {53, "TOrigenLLamadaBox"},
        {54, "TExtensionBox"},
        {55, "TIdentCl"},
        {58, "TIdentPv"},
    };
    // Kind 12 is found and gives "TQCheckBox"; kind 5 is not in the map and falls back to
    // "TQComboBox".
    const auto it = special.find(kind);
    return it == special.end() ? "TQComboBox" : it->second;  // the option lists
}

// Cuts the text at the bars: "Fecha|Apaisado" gives two captions. An empty text gives an empty
// list, not one empty caption, because the first getline already fails; the listings without rows
// depend on that.
std::vector<std::string> SplitCaptions(const char* text)
{
    std::vector<std::string> out;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, '|');) out.push_back(part);
    return out;
}

// Adds two ways to look into the menu's slots: Built lists what was made, hidden rows included,
// while the base fixture's Rows lists what is shown.
class TListParamsPanelTest : public TListMenuTestBase {
protected:
    // The slots built, as caption and control class.
    static std::vector<std::string> Built(const TListMenu& menu)
    {
        std::vector<std::string> out;
        // Controls and labels are parallel lists with one index per slot. A slot without a control
        // belongs to no row of the current listing and is passed over; visibility plays no part.
        for (size_t j = 0; j < menu.ParamControls.size(); ++j)
            if (menu.ParamControls[j]) out.push_back(menu.ParamLabels[j]->Caption() + ":" + menu.ParamControls[j]->ClassName());
        return out;
    }
    // Finds a control by its parameter number, which is not the kind used in the table: "Tipo" of
    // listing 12 is parameter 9 here and kind 5 there. The listing on show must have the
    // parameter, and C must be a class the control really has, since the cast to a reference
    // throws otherwise.
    template <class C> static C& Control(const TListMenu& menu, int32_t param)
    {
        // FindParam counts slots from 1, the lists from 0: slot 1 is ParamControls[0].
        const int slot = menu.FindParam(param);
        EXPECT_GT(slot, 0) << param;
        return dynamic_cast<C&>(*menu.ParamControls[static_cast<size_t>(slot - 1)]);
    }
};

}  // namespace

// Calls BuildParams directly, without the buttons, so one menu on group 2 can go through all the
// table's listings. The whole list is compared each time, so a row left over from the listing
// before fails as surely as a missing one.
TEST_F(TListParamsPanelTest, EachListingBuildsExactlyItsRowsInOrder)
{
    TListMenu& menu = Menu(2);
    for (const TParamLayout& l : kParamLayouts) {
        SCOPED_TRACE(l.listing);
        menu.BuildParams(l.listing);
        auto captions = SplitCaptions(l.captions);
        captions.resize(l.kinds.size());  // 57 and 70: one row without caption
        std::vector<std::string> expected;
        // The second entry of listing 2 becomes "Apaisado:TQCheckBox"; the single row of listing
        // 57 becomes ":TEntradaDef".
        for (size_t i = 0; i < captions.size(); ++i) expected.push_back(captions[i] + ":" + ParamKindClass(l.kinds[i]));
        EXPECT_EQ(Built(menu), expected);
        // Listing 7 has no rows and comes right after listing 6 with its ten, so a row that
        // outlived the change would show up here.
        if (expected.empty()) { EXPECT_THAT(Rows(menu), testing::IsEmpty()); }
    }
}

TEST_F(TListParamsPanelTest, DatesMonthsAndInvoiceKindsStartAsTheMenuOffersThem)
{
    TListMenu& menu = Menu(1);
    Choose(menu, "Cocina");
    EXPECT_EQ(Control<TDEdit>(menu, 1).Date(), 0);  // no default date: empty
    EXPECT_EQ(Control<TDEdit>(menu, 1).Text(), "");
    // Set before the next listing is chosen, whose new "Fecha" row must then start with this date;
    // the rows of "Cocina" were built while there was none.
    menu.SetFecha(Day(16, 12, 2026));
    Choose(menu, "Resumen facturación");
    EXPECT_EQ(Control<TDEdit>(menu, 1).Date(), Day(16, 12, 2026));

    Choose(menu, "Restaurante");
    EXPECT_THAT(Lines(Control<TQComboBox>(menu, 19)), ElementsAre("1", "2", "3"));
    EXPECT_EQ(Control<TQComboBox>(menu, 19).ItemIndex(), 1);  // "Columnas": the second item

    // The option has to be in place before the menu is made, so a second menu is needed. Making it
    // deletes the first one, and the reference "menu" must not be used from here on.
    SetOpciones({16});  // "Pre-asignación": "Planning" offered
    TListMenu& planning = Menu(1);
    Choose(planning, "Planning");
    // Nine months in a row that run over the end of the year: December 2026 is item 0 and August
    // 2027 item 8.
    EXPECT_THAT(Lines(Control<TQComboBox>(planning, 26)),
                ElementsAre("Diciembre 2026", "Enero 2027", "Febrero 2027", "Marzo 2027", "Abril 2027", "Mayo 2027", "Junio 2027",
                            "Julio 2027", "Agosto 2027"));
    EXPECT_EQ(Control<TQComboBox>(planning, 26).ItemIndex(), 0);

    // "Tipo" of the invoices: the same items for every operator ("Prepagos" with its option).
    for (bool prepagos : {false, true}) {
        // A bare braced list cannot be an operand of the conditional operator, so both sides name
        // their type.
        SetOpciones(prepagos ? std::initializer_list<int>{37} : std::initializer_list<int>{});
        TListMenu& facturas = Menu(3);
        Choose(facturas, "Facturas");
        std::vector<std::string> items = {"Cont. - Cred.", "Contados", "Créditos", "Númeración alternativa", "Todos"};
        if (prepagos) items.insert(items.begin() + 3, "Prepagos");
        EXPECT_EQ(Lines(Control<TQComboBox>(facturas, 9)), items);
        EXPECT_EQ(Control<TQComboBox>(facturas, 9).ItemIndex(), 0);
    }
}

// Uses the real menu form instead of Menu(), whose host is a plain form: the exit bar that an
// editor switches belongs to TListMenuForm.
TEST_F(TListParamsPanelTest, TheDefinitionListingsShowTheirEditorAloneWithTheFormsExitBar)
{
    auto object = ClassRegistry().Create("TListMenuForm");
    auto& form = dynamic_cast<TListMenuForm&>(*object);
    form.ShowGroup(2);
    form.Show();
    TListMenu& menu = *form.Menu;
    struct Case {
        const char* name;
        int32_t docType;  // 0: the label sheet
    };
    for (const Case& c :
         {Case{"Definir etiquetas", 0}, Case{"Definir parte de entrada viajeros", 3}, Case{"Definir documento de admisión", 4}}) {
        SCOPED_TRACE(c.name);
        Choose(menu, c.name);
        EXPECT_EQ(Rows(menu).size(), 1u);
        // With an editor as the only row there is nothing to print, so no entry of Shown may be
        // true.
        EXPECT_EQ(std::count(menu.PrintButton->Shown.begin(), menu.PrintButton->Shown.end(), true), 0);
        if (c.docType == 0) {
            EXPECT_EQ(menu.ParamControls[0]->ClassName(), "TEtiquetaDef");
            // The label sheet has an editor of another class, which the cast below would reject
            // with an exception.
            continue;
        }
        // Both remaining listings use the same editor class; the document type is what tells them
        // apart.
        auto& editor = dynamic_cast<TEntradaDef&>(*menu.ParamControls[0]);
        EXPECT_EQ(editor.DocType(), c.docType);
        TypeField(*editor.Lineas[0], "5");
        EXPECT_TRUE(form.ExitBar->Editing());  // the form's bar, switched by the first change
    }
    Choose(menu, "Clientes");  // the editor goes: the bar is back to "Salir"
    EXPECT_FALSE(form.ExitBar->Editing());
    // The handler must be empty again too, since one left behind by an editor could be called
    // after that editor is gone.
    EXPECT_FALSE(form.ExitBar->OnAccept);
}

// Chooses values one after another in listing 12, then in listing 39, and checks which rows stay
// visible. The steps build on each other, so their order matters.
TEST_F(TListParamsPanelTest, RulesFollowTheChosenValues)
{
    TListMenu& menu = Menu(3);
    Choose(menu, "Facturas");
    // Items count from 0, so this picks "Contados". It is there to be overruled: choosing
    // "Pendientes" next must move "Tipo" on to item 2.
    ASSERT_TRUE(testhelp::ChooseItem(Control<TQComboBox>(menu, 9), 1));
    ASSERT_TRUE(testhelp::ChooseItem(Control<TQComboBox>(menu, 10), 1));  // "Pendientes"
    EXPECT_EQ(Control<TQComboBox>(menu, 9).ItemIndex(), 2);               // "Créditos"
    // Eight of the listing's twelve rows remain: "Emisor", the two period dates and "Agrupados por
    // C.I.F." are hidden.
    EXPECT_THAT(Rows(menu), ElementsAre("Tipo", "Estado", "Orden", "Fecha", "Acumulado", "Desde agencia", "Hasta agencia",
                                        "Facturas de abono"));
    // Back to the first state, so that the rows now follow the order by date: the period replaces
    // "Fecha" and "Acumulado", and the agency range goes.
    ASSERT_TRUE(testhelp::ChooseItem(Control<TQComboBox>(menu, 10), 0));
    ASSERT_TRUE(testhelp::ChooseItem(Control<TQComboBox>(menu, 11), 2));  // "Por fecha"
    EXPECT_THAT(Rows(menu), ElementsAre("Tipo", "Estado", "Orden", "Desde fecha", "Hasta fecha", "Facturas de abono"));

    // Listing 39: "Enviar archivo" follows "Crear archivo".
    TListMenu& fechas = Menu(1);
    Choose(fechas, "Listado de policía - guardia civil");
    auto& crear = Control<TQCheckBox>(fechas, 40);
    // The row can be fetched while it is hidden, because hidden rows are built as well.
    auto& enviar = Control<TQCheckBox>(fechas, 80);
    EXPECT_FALSE(enviar.Visible());
    testhelp::Click(crear);
    EXPECT_TRUE(enviar.Checked());
    EXPECT_TRUE(enviar.Visible());
    testhelp::Click(crear);
    // The tick has to go together with the row; otherwise a hidden "Enviar archivo" would still be
    // on.
    EXPECT_FALSE(enviar.Checked());
    EXPECT_FALSE(enviar.Visible());
}

TEST_F(TListParamsPanelTest, GroupingByAccountNeedsEveryExtraAccountsAccountingLine)
{
    AddCuentaExtra(1, "Bar", 0);
    AddCuentaExtra(2, "Minibar", 4);
    AddCuentaExtra(3, "Garaje", 30);
    TListMenu& menu = Menu(3);
    Choose(menu, "Producción");
    auto& agrupado = Control<TQCheckBox>(menu, 18);
    testhelp::Click(agrupado);
    // Lets whatever the click has queued run before the messages and the tick are read.
    testhelp::ProcessEvents();
    EXPECT_THAT(boxes_, ElementsAre("Cuenta de extra 1 Bar\r\nno tiene cuenta contable asociada",
                                    "Cuenta de extra 3 Garaje\r\nno tiene cuenta contable asociada"));
    EXPECT_FALSE(agrupado.Checked());
    // The same menu stays open, so the second click must check the accounts as they are now and
    // not rely on what the first click found.
    AddCuentaExtra(1, "Bar", 2);
    AddCuentaExtra(3, "Garaje", 20);
    boxes_.clear();
    testhelp::Click(agrupado);
    EXPECT_TRUE(agrupado.Checked());
    EXPECT_TRUE(boxes_.empty());
}

// The period may touch at most twelve calendar months. The date typed last stands, and the other
// one moves if the period would become too long.
TEST_F(TListParamsPanelTest, ListingFortysPeriodFollowsEitherDate)
{
    TListMenu& menu = Menu(5);
    Choose(menu, "Estadística de ventas");
    auto& desde = Control<TDEdit>(menu, 2);
    auto& hasta = Control<TDEdit>(menu, 3);
    TypeField(hasta, ShowDate(Day(20, 6, 2027)));
    TypeField(desde, "15-03-2026");
    // March 2026 to June 2027 would be sixteen months, so the end is drawn back to the last day of
    // the twelfth, 28-02-2027.
    EXPECT_EQ(hasta.Date(), Day(28, 2, 2027));
    // January 2027 is the eleventh month from March 2026, within the limit, so the start must stay
    // where it is.
    TypeField(hasta, ShowDate(Day(1, 1, 2027)));
    ASSERT_EQ(desde.Date(), Day(15, 3, 2026));
    TypeField(hasta, "20-06-2027");
    // With June 2027 as the twelfth month the first is July 2026, and the start goes to its first
    // day.
    EXPECT_EQ(desde.Date(), Day(1, 7, 2026));
}

// Vertical positions grow upwards here: a control's upper edge is Bottom() + Height(), and a lower
// row has smaller numbers.
TEST_F(TListParamsPanelTest, ShownRowsStackFromTheTopOneGapApartWithTheirCaptionsAligned)
{
    SetOpciones({42});  // "Restaurante separado": "Emisor" shown
    for (const char* name : {"Facturas", "Producción"}) {
        SCOPED_TRACE(name);
        TListMenu& menu = Menu(3);
        Choose(menu, name);
        testhelp::ProcessEvents();
        const int gap = GapWidth();
        // -1 means that no shown row has been met yet; the first one sets the two left edges that
        // the later rows must share.
        int top = -1, left = -1, controlsLeft = -1;
        for (size_t j = 0; j < menu.ParamControls.size(); ++j) {
            TControl* c = menu.ParamControls[j];
            if (!c) continue;
            // A hidden row takes up no space. "top" is left alone, so the next shown row is
            // measured against the last shown one.
            if (!menu.ParamShown[j]) {
                EXPECT_FALSE(c->Visible());
                EXPECT_FALSE(menu.ParamLabels[j]->Visible());
                continue;
            }
            // Label and control may differ in height, so the row reaches from the higher upper
            // edge to the lower bottom edge of the two.
            const int rowTop = std::max(c->Bottom() + c->Height(), menu.ParamLabels[j]->Bottom() + menu.ParamLabels[j]->Height());
            const int rowBottom = std::min(c->Bottom(), menu.ParamLabels[j]->Bottom());
            // "top" still holds the bottom edge of the row above: if that is 100 and the gap 4,
            // this row must begin at 96.
            if (top >= 0) { EXPECT_EQ(top - rowTop, gap) << menu.ParamLabels[j]->Caption(); }
            top = rowBottom;
            if (left < 0) left = menu.ParamLabels[j]->Left(), controlsLeft = c->Left();
            EXPECT_EQ(menu.ParamLabels[j]->Left(), left);
            EXPECT_EQ(c->Left(), controlsLeft);
            EXPECT_EQ(menu.ParamLabels[j]->Bottom() + menu.ParamLabels[j]->Height(), c->Bottom() + c->Height());
            // The control column must clear the longest caption as well, so the gap is checked row
            // by row.
            EXPECT_GE(c->Left(), menu.ParamLabels[j]->Left() + menu.ParamLabels[j]->Width() + gap);
        }
        ExpectInsideParents(menu);
        // "Facturas" is listing 12 and "Producción" listing 18; the first letter is enough to tell
        // them apart.
        KeepImage(menu, std::string("listmenu_") + (name[0] == 'F' ? "12" : "18"));
    }
}
