// The program as main() starts it, in a fresh data folder: its set-up, PrepareRedodid with the
// program's hooks, the main window with its real start-up thread opening the database. Modal
// windows are answered in turn by the scripted handlers; message boxes get Yes/Ok. A hotel's first
// day is driven through the windows the menu opens; each step checks the stored records.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "frontoffice/foundation/windows/redodidstart.h"
#include "frontoffice/testkit/frontofficetest.h"
#include "platform/classlib/tform.h"

class TButtonBox;
class TComboBox;
class TControl;
class TFijosForm;
class TForm;
class TFeDetPanel;
class TFeMenuForm;
class TGePanel;
class TMain;
class TNewResForm;
class TMenuItem;
class TQPopupMenu;

class ProgramTest : public FrontOfficeTest {
protected:
    ProgramTest() : FrontOfficeTest(Opener::Program) {}
    void SetUp() override;
    void TearDown() override;

    TMain& MainWindow() const;
    // The program ended as its exit ends it and started again on the same data folder: the
    // start-up's conversions and the feeds it starts run again.
    void RestartProgram();
    // Clicks menu button n of the main window; the modal windows it opens are answered by the
    // handlers queued with OnModal, in the order they come up.
    void ClickMenu(int n);
    // The handler of the next modal window (nested windows take the next ones). A window with no
    // handler left is recorded and closed with mrCancel.
    void OnModal(std::function<void(TForm&)> handler);
    // Every queued handler ran, and no window came up unanswered.
    void ExpectScriptDone();
    // The message boxes shown since the last call (texts), then forgotten.
    std::vector<std::string> TakeMessages();
    // No English text and no line about a thread without its connection in any message box shown,
    // nor in the debug log.
    void ExpectOnlySpanish() const;
    static std::string DebugFil();

    // The business date the scenario starts on.
    static uint16_t Hoy();

    // The steps of the first day.
    void ConfigureHotel();
    void ListingRights();
    void DefineDocumentLayout();
    // The ledger account, the bar's extra concept (3, on that account) and the cash account of
    // "Otras cuentas", kept on the accounting pages.
    void KeepAccounts();
    void AddAgencyAndClient();
    int32_t NewBooking();  // the locator
    // A booking of one double room for two from today for `noches` nights at `precio` the night,
    // entered from the day menu's arrivals; `quien` fills whom it is for. Its locator.
    int32_t EnterBooking(const std::function<void(TNewResForm&)>& quien, int noches, const std::string& precio);
    // The day menu ("Redodids"), opened at the first call; it stays open beside the main window.
    TFeMenuForm& FeMenu();
    // The day menu closed by its close box: the main window's menu is back.
    void CloseDayMenu();
    // Its button with that caption, once its view has read.
    void ClickFeMenu(const std::string& caption);
    // Its arrivals list, read.
    TFeDetPanel& Entradas();
    void AssignRoomAndCheckIn(int32_t localizador);
    void ChargeExtra(int32_t localizador);
    void ForecastFromTheListings();
    // The stay invoiced in cash on the PDF printer, its collection in the cash book, then the
    // cash closing.
    void InvoiceAndCollect(int32_t localizador);
    void CloseCash();
    // "Contabilidad externa" set to ContaPlus into a folder of the data folder, then "Generar
    // apuntes" confirmed: the journal file written there.
    void GenerateEntries();
    // The next morning the day detail's "Cambio de fecha" brings the hotel to the new day.
    void ChangeDate(int32_t localizador);
    void StaleSaveIsRefused(int32_t localizador);
    // Support asks for the agencies' initial state: "rec~Uperar", task 33, "Salir".
    void RecoverAgencyState();
    // The back office writes the claim letters' texts on the page "Textos de cartas", made by its
    // class name as the invoicing menu makes it.
    void LetterTexts();
    // The back office's credit run on the page "Facturar créditos", made by its class name: the
    // walk-in is not invoiced and the last credit-invoicing date becomes the to date.
    void CreditInvoicing();
    // The back-office menus from the main window: a payment letter's text on "Facturación", the
    // graphs of "Estadísticas".
    void BackOfficeMenus();
    // "lo~G" (shown once "Logging" was on at start-up): the log, then a logging switch stored.
    void OpenLogging();
    // "Salones" switched on and a hall entered in "Datos fijos"; the day menu's "Oc. Salones"
    // enters a hall booking for today and tomorrow (its locator in salonLocalizador_), and its
    // window books the hall in the morning.
    void NewHallBooking();
    // The day menu's "Res. Salones" invoices that hall booking in cash on the PDF printer.
    void InvoiceHall();
    // Its row chosen there and "Facturar" pressed; the invoice options answered (cash, the PDF
    // printer) when `dialogo`; back once the hall print thread has ended.
    void PressInvoiceHall(bool dialogo);
    // The client keeps room 105 in period 3 of next year; the multi-property generation page in
    // its owners' bookings mode blocks it for him.
    void OwnersBookings();
    // The commission and a fixed charge kind stored on their pages, the settlements of that period
    // generated, and the owner's settlement collected from its collections form.
    void OwnerSettlementCollected();
    // The owner's settlements in "Liquidaciones": "~Imprimir" previews the settlement document; the
    // form closed first, the preview's print prints that settlement on the PDF printer.
    void SettlementPrinted();

    std::deque<std::function<void(TForm&)>> script_;
    std::vector<std::string> unanswered_;  // captions of windows no handler answered
    std::vector<std::string> allMessages_;
    size_t seen_ = 0;
    int32_t clienteNumero_ = 0;
    int32_t salonLocalizador_ = 0;
    TFeMenuForm* feMenu_ = nullptr;  // owned by the main window

private:
    void StartProgram();  // as main() starts it, up to the main window ready
    void EndProgram();    // as main() ends it, the database closed

    TRedodidHooks hooks_;
    std::unique_ptr<TForm> main_;
    std::function<void(const std::string&)> savedException_;
};

// A window's menu button with that caption clicked: only while shown and enabled.
void ChooseMenuButton(TButtonBox& opciones, const std::string& caption);
// Chooses the line of the box whose text contains `text`, clicked in its opened list; false when
// none does or the box cannot be opened (hidden, disabled).
bool ChooseLine(TComboBox& box, const std::string& text);
// The page of kind `kind` of "Datos fijos", its tab chosen; throws when no page was made.
TControl& FijosTab(TFijosForm& fijos, int kind);
// The general data page's option flags ticked with the mouse, each in its category.
void SwitchOn(TGePanel& general, std::initializer_list<int> opciones);
// "Aceptar" of "Datos fijos"; the page stored its record when the window left editing.
void AcceptFijos(TFijosForm& fijos);
// The question "Pedir conformidad" answered "Si".
void AnswerYes(TForm& form);
// The invoice options: cash, the general data's layout, to the PDF printer.
void CashToThePdf(TForm& form);
