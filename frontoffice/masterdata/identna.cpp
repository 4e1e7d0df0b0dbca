/*
 * Keeps a country and community pair in step with its chooser control. A choice arrives in
 * BoxChange, which stores both codes before telling the owner; ShowNacion goes the other way, from
 * the kept codes to the control. Filling separates the two directions.
 */
#include "frontoffice/masterdata/identna.h"

#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/masterdata/identbox.h"
#include "frontoffice/masterdata/identlayout.h"
#include "frontoffice/masterdata/paiscomunidad.h"
#include "platform/classlib/stdctrls.h"

TIdentNa::TIdentNa(TComponent* owner) : TQGroupBox(owner) {}

void TIdentNa::SetupComponent()
{
    TQGroupBox::SetupComponent();
    Label = Create<TLabel>(this);
    Label->SetParent(this);
    Label->SetCaption("Nacionalidad");
    Label->SetWidth(TextWidth("Nacionalidad"));
    Control = Create<TNacionComunidad>(this);
    Control->SetParent(this);
    Control->OnChange = [this](TObject* sender, int) { BoxChange(sender); };
    Resize();
}

void TIdentNa::Resize()
{
    TQGroupBox::Resize();
    if (arranging_ || !Control) return;
    TFlagOn arranging(arranging_);
    PlaceLabelAndControl(*this, *Label, *Control);
}

void TIdentNa::ShowNacion()
{
    // Without the flag, an event raised by SetNacion would make BoxChange read the control's old
    // community into Comunidad before the next line writes it.
    TFlagOn filling(Filling);
    Control->SetNacion(Nacion);
    Control->SetComunidad(Comunidad);
}

void TIdentNa::Store()
{
    storedNacion_ = Nacion;
    storedComunidad_ = Comunidad;
}

void TIdentNa::Restore()
{
    Nacion = storedNacion_;
    Comunidad = storedComunidad_;
    ShowNacion();
}

void TIdentNa::BoxChange(TObject*)
{
    if (Filling) return;  // the box writing its control: the codes it writes are already kept
    const int32_t nacion = Control->GetNacion(), comunidad = Control->GetComunidad();
    // Both codes are compared, since a new community within the same country is a change too.
    if (nacion == Nacion && comunidad == Comunidad) return;
    Nacion = nacion;
    Comunidad = comunidad;
    if (OnChange) OnChange(this);
}
