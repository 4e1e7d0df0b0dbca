/*
 * Lays out a window around a list-and-detail panel and passes on to it the room, booking, header
 * record or invoice it is given. SetupComponent has to run first, as the other methods use the
 * title and the panel without a check; the strip and the invoice box are made when first needed.
 * The calls that show a record hand it to the panel, renew the title and end in Resize. Invoicing
 * goes through the booking object, and its callback gives the buttons back.
 */
#include "frontoffice/stay/extraform.h"

#include <algorithm>
#include <memory>

#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/listingruns.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qpanel.h"
#include "frontoffice/masterdata/bevels.h"
#include "frontoffice/masterdata/resheader.h"
#include "frontoffice/redodidtion/redodid.h"
#include "frontoffice/stay/extramodel.h"
#include "frontoffice/stay/extrapanel.h"
#include "platform/classlib/stdctrls.h"

TExtraForm::TExtraForm(TComponent* owner) : TQForm(owner) {}

void TExtraForm::SetupComponent()
{
    TQForm::SetupComponent();
    SetCaption("Extras");
    ExitButton = Create<TExitButton>(this);
    ExitButton->SetParent(this);
    ExitButton->XOnClick = [this](TObject*) { Close(); };
    ImprimirButton = Create<TQButton>(this);
    ImprimirButton->SetParent(this);
    ImprimirButton->SetCaption("Imprimir");
    ImprimirButton->OnClick = [this](TObject*) { (void)Imprimir(); };
    Title = Create<TLabel>(this);
    Title->SetParent(this);
    Box = Create<TQGroupBox>(this);
    Box->SetParent(this);
    Box->SetCaption("Extras");
    Panel = Create<TExtraPanel>(Box);
    Panel->SetParent(Box);
    Panel->ExitButton = ExitButton;
    // The box's caption follows the panel as it switches between the list and the detail of one
    // extra.
    Panel->OnSetVisible = [this](bool list) { Box->SetCaption(list ? "Extras" : "Detalle de extras"); };
    Resize();
}

void TExtraForm::SetModo(char modo)
{
    modo_ = modo;
    // Made once: a second call with 'H' finds the button there, and a later change to another mode
    // leaves it in place.
    if (modo == 'H' && !FacturarButton) {
        FacturarButton = Create<TQButton>(this);
        FacturarButton->SetParent(this);
        FacturarButton->SetCaption("Facturar");
        FacturarButton->OnClick = [this](TObject*) { Facturar(); };
    }
    Panel->SetModo(modo);
    ShowTitle();
    Resize();
}

void TExtraForm::SetHabitacion(int32_t habitacion)
{
    habitacion_ = habitacion;
    Panel->SetHabitacion(habitacion);
}

void TExtraForm::ShowRedodid(TRedodid* redodid)
{
    redodid_ = redodid;
    if (!Header) {
        Header = Create<TResHeader>(this);
        Header->SetParent(this);
    }
    Header->SetAgencia(redodid->GetAgRecord());
    // A copy: the listing prints the number and name as they were when shown, whatever the booking
    // object goes through later.
    eg_ = redodid->GetEgRecord();
    Header->SetRedodid(eg_);
    Panel->ShowRedodid(redodid);
    ShowTitle();
    Resize();
}

void TExtraForm::EnsureHeader()
{
    if (Header) return;
    Header = Create<TResHeader>(this);
    Header->SetParent(this);
}

// May come before or after ShowEgRecord, as whichever is first creates the strip. Nothing is laid
// out here, so a strip made by this call gets its place at the next Resize.
void TExtraForm::SetAgRecord(const AG_RECORD& agencia)
{
    EnsureHeader();
    Header->SetAgencia(agencia);
}

void TExtraForm::ShowEgRecord(const EG_RECORD& eg)
{
    eg_ = eg;
    EnsureHeader();
    Header->SetRedodid(eg);
    Panel->SetRedodid(eg);
    ShowTitle();
    Resize();
}

void TExtraForm::ShowFactura(const FA_RECORD& fa)
{
    if (!FacturaBox) {
        FacturaBox = Create<TFhBevel>(this);
        FacturaBox->SetParent(this);
    }
    FacturaBox->SetFaRecord(fa);
    modo_ = 'F';
    Panel->SetFactura(fa);
    ShowTitle();
    Resize();
}

void TExtraForm::ShowTitle() { Title->SetCaption(TituloExtras(modo_)); }

bool TExtraForm::Imprimir()
{
    auto run = CreateListingOrSay("TExtraList");
    if (!run) return false;
    // The values must be set before StartListing, which takes the run over. The room stays 0
    // unless SetHabitacion was called.
    run->SetValue("habitacion", habitacion_);
    run->SetValue("localizador", eg_.Localizador);
    run->SetText("nombre", eg_.Nombre.Text());
    run->SetPreview(true);
    StartListing(std::move(run));
    return true;
}

// Does nothing unless ShowRedodid gave a booking object; a header shown through ShowEgRecord is
// not enough. The handler is set and the buttons are locked before the call, so that an invoicing
// that ends inside it still reaches FacturaTerminada and leaves them unlocked.
void TExtraForm::Facturar()
{
    if (!redodid_ || !FacturarButton) return;
    redodid_->opcionesFactura.Habitacion = habitacion_;
    redodid_->OnFactura = [this](TRedodid*) { FacturaTerminada(); };
    ExitButton->SetInactive(true);
    FacturarButton->SetEnabled(false);
    redodid_->Facturar('R');
}

void TExtraForm::FacturaTerminada()
{
    ExitButton->SetInactive(false);
    if (FacturarButton) FacturarButton->SetEnabled(true);
    ImprimirButton->SetEnabled(true);
}

void TExtraForm::Resize()
{
    // Until SetupComponent has made the panel there is nothing to arrange. The title and
    // "Imprimir" need no test, being created before the panel.
    if (!Panel || !ExitButton || !Box) return TQForm::Resize();
    // Setting the client width or fitting the height can lead back here; the flag sends such a
    // nested call straight to the base class.
    if (!arranging_) {
        arranging_ = true;
        const int gap = GapWidth();
        Panel->Resize();
        // Taken after the panel has sized itself. With a gap of 8, a panel of 400 and a strip of
        // 500, width is 500, the client area 532 and the box 516, which leaves 8 on either side of
        // the box and of its content.
        const int width = std::max(Panel->Width(), Header ? Header->Width() : 0);
        SetClientWidth(width + 4 * gap);
        // y-up: the buttons at the bottom, the panel's box, the title, the strip or invoice box on top.
        ExitButton->SetBounds(gap, gap, CharWidths(10), ExitButton->Height());
        ImprimirButton->SetBounds(RightPlusGap(*ExitButton), gap, CharWidths(10), ExitButton->Height());
        if (FacturarButton) FacturarButton->SetBounds(RightPlusGap(*ImprimirButton), gap, CharWidths(10), ExitButton->Height());
        Box->SetBounds(gap, TopPlusGap(*ExitButton), width + 2 * gap, Panel->Height() + CharHeights(1) + gap);
        Panel->SetBounds(gap, gap, Panel->Width(), Panel->Height());
        Title->SetBounds(gap, TopPlusGap(*Box), width, ExitButton->Height());
        // Follows the highest control placed so far, so the window's height fits whether the
        // strip, the invoice box, both or neither exist.
        TControl* top = Title;
        if (Header) {
            Header->SetBounds(gap, TopPlusGap(*Title), width, Header->Height());
            top = Header;
        }
        if (FacturaBox) {
            FacturaBox->SetBounds(gap, TopPlusGap(*top), width, FacturaBox->Height());
            top = FacturaBox;
        }
        FitHeight(*top);
        Center();
        arranging_ = false;
    }
    TQForm::Resize();
}
