/*
 * Runs a modal search for a booking in one of three ways. Buscar takes the kind from the combo
 * box, whose item positions are the kind numbers, and either opens the list by name or fills a key
 * in a cursor's record, finds the header and hands it to ShowRedodid. SetTipo swaps the controls
 * of the three kinds, which share one place in the window. The accept button and Return in the
 * locator and name edits all lead to Buscar.
 */
#include "frontoffice/booking/localizar.h"

#include <algorithm>
#include <memory>

#include "frontoffice/booking/redodidform.h"
#include "frontoffice/booking/resventanas.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/masterdata/identag.h"
#include "frontoffice/redodidtion/redodid.h"
#include "platform/classlib/tform.h"
#include "platform/classlib/types.h"

namespace {

// Widths in characters. The agency locator's 15 is also the length limit of its edit and the cut
// Buscar makes before the lookup; the 25 of the name limits its edit too.
constexpr int kCeldasNombre = 25;
constexpr int kCeldasLocAgencia = 15;
constexpr int kCeldasLocalizador = 12;
// Shared by every dialog and rewritten at each set-up, so TipoLocalizarDefecto answers "by name"
// until a first dialog has been set up.
int g_tipoDefecto = TLocalizar::kPorNombre;

}  // namespace

TLocalizar::TLocalizar(TComponent* owner) : TQForm(owner) {}

int TLocalizar::TipoLocalizarDefecto() { return g_tipoDefecto; }

void TLocalizar::SetupComponent()
{
    TQForm::SetupComponent();
    SetCaption("Localizar redodid");
    g_tipoDefecto = OptLocalizarPorLocalizador() ? kPorLocalizador : kPorNombre;
    conAgencia_ = OptLocalizadorDeAgencia();
    // The order of the items is a rule: position 0, 1 and 2 must equal kPorLocalizador, kPorNombre
    // and kPorAgencia, since the index is passed on as the kind.
    TipoBox = Create<TQComboBox>(this);
    TipoBox->SetParent(this);
    TipoBox->Items().Add("Localizador");
    TipoBox->Items().Add("Nombre");
    if (conAgencia_) TipoBox->Items().Add("Agencia / localizador");
    TipoBox->OnChange = [this](TObject*) { SetTipo(TipoBox->ItemIndex()); };
    LocalizadorEdit = Create<TNEdit>(this);
    LocalizadorEdit->SetParent(this);
    LocalizadorEdit->SetEType('L');
    LocalizadorEdit->SetEMask("ZZZZZZZZZ9");
    LocalizadorEdit->OnScan = [this](TObject* sender, int& key) { EditKey(sender, key); };
    NombreEdit = Create<TQEdit>(this);
    NombreEdit->SetParent(this);
    NombreEdit->SetMaxLength(kCeldasNombre);
    NombreEdit->OnScan = [this](TObject* sender, int& key) { EditKey(sender, key); };
    AgenciaBox = Create<TIdentAg>(this);
    AgenciaBox->SetParent(this);
    AgenciaBox->SetVisible(conAgencia_);
    LocAgenciaEdit = Create<TQEdit>(this);
    LocAgenciaEdit->SetParent(this);
    LocAgenciaEdit->SetMaxLength(kCeldasLocAgencia);
    LocAgenciaEdit->SetVisible(conAgencia_);
    AceptarButton = Create<TAcceptButton>(this);
    AceptarButton->SetParent(this);
    AceptarButton->SetVisible(true);
    AceptarButton->OnClick = [this](TObject*) { (void)Buscar(); };
    CancelarButton = Create<TCancelButton>(this);
    CancelarButton->SetParent(this);
    CancelarButton->SetVisible(true);
    CancelarButton->OnClick = [this](TObject*) { CloseDialog(); };
    // Left until all the controls exist, because SetTipo touches each kind's edits without
    // checking them for null.
    TipoBox->SetItemIndex(g_tipoDefecto);  // its change handler shows the kind's controls
    Resize();
}

void TLocalizar::Resize()
{
    // CancelarButton is the last control created, so once it is set the others exist as well. The
    // flag stops the size changes made below from starting the layout again.
    if (inResize_ || !CancelarButton) return TQForm::Resize();
    inResize_ = true;
    const int gap = GapWidth();
    const int alto = CharHeights(1) + gap;
    const int boton = TExitBar::ButtonHeight();
    // y up: the buttons, the agency's locator, the agency box, then the top row: the kind box
    // beside the locator or the name edit (the agency controls only with "Localizador de agencia").
    int ancho = 0;
    for (int i = 0; i < TipoBox->Items().Count(); ++i) ancho = std::max(ancho, TextWidth(TipoBox->Items()[i]));
    // Placed at the bottom for the moment, just to fix its width: the left edge of the second
    // column is measured from it, and the real row is known only after the agency box is placed.
    TipoBox->SetBounds(gap, 0, ancho + CharWidths(4), alto);
    const int left = RightPlusGap(*TipoBox);
    LocAgenciaEdit->SetBounds(left, 2 * gap + boton, CharWidths(kCeldasLocAgencia), alto);
    AgenciaBox->SetBounds(left, TopPlusGap(*LocAgenciaEdit), AgenciaBox->Width(), AgenciaBox->Height());
    // With the agency controls the row's top is level with the agency box's top; without them it
    // sits right above the buttons, at gap + button + gap.
    const int fila = conAgencia_ ? AgenciaBox->Top() - alto : 2 * gap + boton;
    TipoBox->SetBounds(gap, fila, TipoBox->Width(), alto);
    LocalizadorEdit->SetBounds(left, fila, CharWidths(kCeldasLocalizador), alto);
    NombreEdit->SetBounds(left, fila, CharWidths(kCeldasNombre), alto);
    const int right = std::max({RightPlusGap(*NombreEdit), conAgencia_ ? RightPlusGap(*AgenciaBox) : 0});
    SetClientWidth(right);
    // The buttons are placed from the right edge inwards, so cancel must get its bounds before
    // accept is measured from it.
    CancelarButton->SetBounds(right - CancelarButton->Width() - gap, gap, CancelarButton->Width(), boton);
    AceptarButton->SetBounds(CancelarButton->Left() - AceptarButton->Width() - gap, gap, AceptarButton->Width(), boton);
    FitHeight(*TipoBox);
    Center();
    inResize_ = false;
    TQForm::Resize();
}

void TLocalizar::SetTipo(int tipo)
{
    // An index of -1, or kind 2 without the agency option, falls back to the default kind.
    if (tipo < kPorLocalizador || tipo > (conAgencia_ ? kPorAgencia : kPorNombre)) tipo = g_tipoDefecto;
    LocalizadorEdit->SetVisible(tipo == kPorLocalizador);
    NombreEdit->SetVisible(tipo == kPorNombre);
    AgenciaBox->SetVisible(tipo == kPorAgencia);
    LocAgenciaEdit->SetVisible(tipo == kPorAgencia);
    TControl* primero = tipo == kPorLocalizador ? static_cast<TControl*>(LocalizadorEdit)
                        : tipo == kPorNombre    ? static_cast<TControl*>(NombreEdit)
                                                : static_cast<TControl*>(AgenciaBox->NumeroEdit);
    if (primero && primero->CanFocus()) primero->SetFocus();
}

void TLocalizar::EditKey(TObject*, int& key)
{
    if (key != vk::Return) return;
    // The key is used up before the search starts, as the search may open other windows and close
    // this one.
    key = 0;
    (void)Buscar();
}

int TLocalizar::Buscar()
{
    const int tipo = TipoBox->ItemIndex() >= 0 ? TipoBox->ItemIndex() : g_tipoDefecto;
    // The list takes over the search by name: this dialog hides, the list runs modally and is
    // destroyed, and then the dialog closes whatever was done there. The result is 0 even if no
    // name matched.
    if (tipo == kPorNombre) {
        auto lista = CreateUnique<TRedodidForm>(this);
        lista->SetNombre(NombreEdit->Text());
        const bool shown = Visible();
        if (shown) Hide();
        lista->ShowModal();
        lista.reset();
        CloseDialog();
        return 0;
    }
    if (tipo == kPorLocalizador) {
        (void)LocalizadorEdit->Validate();
        const int32_t localizador = LocalizadorEdit->GetELongInt();
        OwnCursor ix("EGRE");
        // The record is emptied before the key field is set, so nothing left over from an earlier
        // read can take part in the lookup.
        ix->Clear();
        ix->Rec<EG_RECORD>().Localizador = localizador;
        if (!ix->Find()) {
            ShowWarning("Localizador " + std::to_string(localizador) + " no existe");
            return kLocalizadorNoExiste;
        }
        ShowRedodid(ix->Rec<EG_RECORD>());
        return 0;
    }
    if (!conAgencia_) return 0;
    // Cut once here so that the key and the warning show the same text.
    const std::string texto = LocAgenciaEdit->Text().substr(0, kCeldasLocAgencia);
    OwnCursor ix("EGAGLOC");
    ix->Clear();
    ix->Rec<EG_RECORD>().Agencia = static_cast<int16_t>(AgenciaBox->Numero);
    ix->Rec<EG_RECORD>().LocalizadorAgencia.SetTextCut(texto);
    if (!ix->Find()) {
        ShowWarning("Localizador " + texto + " no existe");
        return kLocalizadorNoExiste;
    }
    ShowRedodid(ix->Rec<EG_RECORD>());
    return 0;
}

void TLocalizar::ShowRedodid(const EG_RECORD& eg)
{
    bool shown = false;
    // Salon 0 opens the room booking's detail and 1 the hall form; with another value nothing is
    // shown and the dialog stays open. It also stays open when the booking can't be loaded or its
    // window wasn't shown.
    if (eg.Salon == 0) {
        TRedodid redodid;
        if (redodid.LoadByLocalizador(eg.Localizador) != 0) return;
        shown = ShowResDet(*this, redodid, 'R', false);
    } else if (eg.Salon == 1) {
        shown = ShowSalonRes(*this, eg.Localizador, false);
    }
    if (shown) CloseDialog();
}

void TLocalizar::CloseDialog()
{
    // The modal result is mrCancel after a successful search too, so a caller can't tell from it
    // whether a booking was found.
    SetModalResult(mrCancel);
    Close();
}
