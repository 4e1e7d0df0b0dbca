/*
 * Runs two small modal dialogs that pass what the user chose or typed to an identification model
 * and act on its answer. SetupComponent creates the controls, Resize places them through Arrange,
 * and Accept hands the input to the model and its result to Apply, which closes the form, warns or
 * halts the program. The model decides and the forms only carry out, so they keep no rule of their
 * own about who may be identified. The functions at the end give the helpers a lambda that creates
 * the form, shows it and frees it.
 */
#include "frontoffice/controls/identificar.h"

#include <algorithm>
#include <string>

#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/helpers/operador.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/tbutton.h"
#include "platform/classlib/tedit.h"
#include "platform/classlib/tlistbox.h"
#include "platform/classlib/types.h"

namespace {

// Enter alone in the choice accepts, as the accept button does.
template <typename F> void EnterAccepts(TControl* control, F accept)
{
    // The key is tested in two parts: the bits under CodeMask must be Return and the bits outside
    // it must all be zero. Enter with any other bit set is left untouched.
    control->OnScan = [accept](TObject* sender, int& key) {
        if ((key & vk::CodeMask) != vk::Return || (key & ~vk::CodeMask) != 0) return;
        // Cleared through the reference before accept runs, so the caller no longer sees the
        // Enter, whatever accept does to the form.
        key = 0;
        accept(sender);
    };
}

// The buttons of both forms.
void CreateButtons(TQForm* form, TButton*& accept, TButton*& cancel)
{
    accept = Create<TButton>(form);
    accept->SetParent(form);
    accept->SetCaption("Aceptar");
    cancel = Create<TButton>(form);
    cancel->SetParent(form);
    cancel->SetCaption("Cancelar");
}

TEdit* CreatePassword(TQForm* form)
{
    TEdit* edit = Create<TEdit>(form);
    edit->SetParent(form);
    edit->SetPassword(true);
    edit->SetBounds(0, 0, CharWidths(15), edit->Height());
    return edit;
}

// Label and choice on one line, the buttons below aligned right; the form around them, centred.
void Arrange(TQForm& form, TLabel& label, TControl& choice, TButton& accept, TButton& cancel)
{
    // Placed from the bottom up: the buttons stand one gap above the lower edge, and the top of
    // the accept button plus a gap gives the bottom of label and choice. The order matters, as
    // each step reads a position set before it.
    const int gap = GapWidth();
    cancel.SetBottom(gap);
    accept.SetBottom(gap);
    const int row = TopPlusGap(accept);
    label.SetBottom(row);
    label.SetLeft(gap);
    choice.SetBottom(row);
    choice.SetLeft(RightPlusGap(label));
    // The wider of the two lines wins. With a gap of 8, buttons 80 wide and a choice ending at
    // 300, the lines need 308 and 184, so right is 308, cancel starts at 220 and accept at 132.
    const int right = std::max(RightPlusGap(choice), gap + accept.Width() + gap + cancel.Width() + gap);
    cancel.SetLeft(right - gap - cancel.Width());
    accept.SetLeft(cancel.Left() - gap - accept.Width());
    // The form is fitted to the control that reaches further right. When the choice line is the
    // wider one both end at the same place and the choice is taken; otherwise it is the cancel
    // button.
    form.FitWidth(choice.Left() + choice.Width() >= cancel.Left() + cancel.Width() ? choice : cancel);
    form.FitHeight(choice);
    form.Center();
}

// What an accept does to the form: closes it, warns and keeps it open, or ends the program.
void Apply(TForm& form, ResultadoIdentificacion r, const std::string& mensaje)
{
    switch (r) {
    case ResultadoIdentificacion::Cerrar: form.SetModalResult(mrOk); break;
    // An empty message leaves the form open without a word.
    case ResultadoIdentificacion::Seguir:
        if (!mensaje.empty()) ShowWarning(mensaje);
        break;
    case ResultadoIdentificacion::Terminar: Application->Halt(0);
    }
}

}  // namespace

TIdentificar::TIdentificar(TComponent* owner) : TQForm(owner) {}

void TIdentificar::SetupComponent()
{
    TQForm::SetupComponent();
    SetCaption("Identificar operador");
    CreateButtons(this, AcceptButton, CancelButton);
    AcceptButton->OnClick = [this](TObject* sender) { Accept(sender); };
    CancelButton->OnClick = [this](TObject* sender) { Cancel(sender); };
    Label = Create<TLabel>(this);
    Label->SetParent(this);
    // The mode is read once, here, and just one of Password and List is created. The other stays
    // null, and Resize, Accept and SetObligatorio tell the mode by that.
    if (Model.ModoClave()) {
        Label->SetCaption("Clave");
        Password = CreatePassword(this);
        EnterAccepts(Password, [this](TObject* sender) { Accept(sender); });
    } else {
        Label->SetCaption("Operador");
        List = Create<TComboBox>(this);
        List->SetParent(this);
        List->SetBounds(0, 0, CharWidths(25), List->Height());
        // The names keep the model's order because Accept sends back only the index of the chosen
        // line.
        for (const std::string& nombre : Model.Elementos()) List->Items().Add(nombre);
        EnterAccepts(List, [this](TObject* sender) { Accept(sender); });
    }
}

void TIdentificar::Resize()
{
    TControl* choice = Password ? static_cast<TControl*>(Password) : List;
    // The null tests cover a resize that comes before SetupComponent has finished. Arrange changes
    // the size of the form itself, so Arranging keeps a nested Resize from starting the layout
    // again.
    if (!Arranging && choice && Label && AcceptButton && CancelButton) {
        Arranging = true;
        Arrange(*this, *Label, *choice, *AcceptButton, *CancelButton);
        Arranging = false;
    }
    TQForm::Resize();
}

void TIdentificar::Accept(TObject*)
{
    const ResultadoIdentificacion r =
        Password ? Model.AceptarClave(Password->Caption()) : Model.AceptarElemento(List->ItemIndex());
    Apply(*this, r, Model.Mensaje());
}

void TIdentificar::Cancel(TObject*)
{
    const ResultadoIdentificacion r = Model.Cancelar();
    // Apply would close with mrOk, so a cancel that may close sets mrCancel here.
    if (r == ResultadoIdentificacion::Cerrar) SetModalResult(mrCancel);
    else Apply(*this, r, Model.Mensaje());  // mandatory and nobody: says why it stays open
}

void TIdentificar::SetObligatorio(bool obligatorio)
{
    // Only a real change may touch the list: a second call with true would delete the first real
    // name, a second with false would add another empty line. In password mode just the model
    // changes.
    const bool antes = Model.Obligatorio();
    Model.SetObligatorio(obligatorio);
    if (!List || antes == obligatorio) return;
    if (obligatorio) List->Items().Delete(0);
    else List->Items().Insert(0, "");
}

TnIdentificar::TnIdentificar(TComponent* owner) : TQForm(owner) {}

void TnIdentificar::SetupComponent()
{
    TQForm::SetupComponent();
    SetCaption("Identificar técnico");
    CreateButtons(this, AcceptButton, CancelButton);
    AcceptButton->OnClick = [this](TObject* sender) { Accept(sender); };
    CancelButton->OnClick = [this](TObject* sender) { Cancel(sender); };
    Label = Create<TLabel>(this);
    Label->SetParent(this);
    Label->SetCaption("Clave");
    Password = CreatePassword(this);
    EnterAccepts(Password, [this](TObject* sender) { Accept(sender); });
}

void TnIdentificar::Resize()
{
    if (!Arranging && Label && Password && AcceptButton && CancelButton) {
        Arranging = true;
        Arrange(*this, *Label, *Password, *AcceptButton, *CancelButton);
        Arranging = false;
    }
    TQForm::Resize();
}

void TnIdentificar::Accept(TObject*)
{
    const ResultadoIdentificacion r = Model.Aceptar(Password->Caption());
    Apply(*this, r, Model.Mensaje());
}

// The model is not asked here, unlike in TIdentificar: a technician's form can be left at any
// time.
void TnIdentificar::Cancel(TObject*) { SetModalResult(mrCancel); }

int32_t IdentificarOperador()
{
    // The lambda returns nothing, so the operator comes from the helper's own result and not from
    // the form.
    return IdentificarOperadorCon([] {
        auto form = CreateUnique<TIdentificar>(nullptr);
        form->ShowModal();
    });
}

int32_t IdentificarOperadorOAvisar()
{
    const int32_t operador = IdentificarOperador();
    if (operador == 0) BeepMessage(kNoHayOperador);
    return operador;
}

int32_t IdentificarTecnico()
{
    return IdentificarTecnicoCon([] {
        auto form = CreateUnique<TnIdentificar>(nullptr);
        form->ShowModal();
        // The technician is read while the form still exists; the form is freed as the lambda
        // returns.
        return form->Model.Tecnico();
    });
}
