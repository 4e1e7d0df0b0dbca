/*
 * Pairs a country box with a community box that is shown only while the home country is selected.
 * Selections in both boxes arrive at Changed, which adjusts the community box and then passes the
 * event on with the panel as sender.
 */
#include "frontoffice/masterdata/paiscomunidad.h"

#include <algorithm>

#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/masterdata/codeboxmembers.h"
#include "libraries/scanner/geography.h"

TNacionComunidad::TNacionComunidad(TComponent* owner) : TQPanel(owner) {}

void TNacionComunidad::SetupComponent()
{
    TQPanel::SetupComponent();
    Nacion = Create<TNacionBox>(this);
    Comunidad = Create<TComunidadBox>(this);
    for (TTdBox* box : std::initializer_list<TTdBox*>{Nacion, Comunidad}) {
        box->SetParent(this);
        box->SetBottom(0);
        box->OnItemSelect = [this](TObject* sender, int index) { Changed(sender, index); };
    }
    // Hidden until a selection of the home country shows it.
    Comunidad->Hide();
    Resize();
}

void TNacionComunidad::Resize()
{
    TQPanel::Resize();
    if (arranging_ || !Comunidad) return;
    arranging_ = true;
    Nacion->SetLeft(0);
    Comunidad->SetLeft(RightPlusGap(*Nacion));
    // The width counts the community box even while hidden, so the panel keeps its size when the
    // country changes.
    SetWidth(Comunidad->Left() + Comunidad->Width());
    SetHeight(std::max(Nacion->Height(), Comunidad->Height()));
    arranging_ = false;
}

void TNacionComunidad::SetNacion(int32_t code) { Nacion->SetCode(code); }

void TNacionComunidad::SetComunidad(int32_t code) { Comunidad->SetCode(code); }

int32_t TNacionComunidad::GetNacion() { return Nacion->GetCode(); }

int32_t TNacionComunidad::GetComunidad() { return Comunidad->GetCode(); }

void TNacionComunidad::Changed(TObject* sender, int index)
{
    if (sender == Nacion) {
        const bool home = Nacion->GetCode() == HomeCountryNumber();
        Comunidad->SetVisible(home);
        // This selection runs through Changed again with the community box as sender, so OnChange
        // is raised for it before the country's own report below.
        if (!home) Comunidad->SetCode(0);
    }
    if (OnChange) OnChange(this, index);
}
