/*
 * Stacks the agency, client and company boxes, plus intermediary, nationality and history boxes
 * when wanted, and decides whether a partner chosen in them may stay. The boxes made by MakeBox
 * report to BoxChange, which hands agency, client and company to their own check of the account
 * state. The accepted numbers are what a refused choice falls back to. The setters write them
 * before touching the box, so that a client or company event they cause finds its number already
 * accepted. Taking a client also brings in its company and history.
 */
#include "frontoffice/masterdata/identpanel.h"

#include <algorithm>
#include <vector>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/masterdata/historiaclientebox.h"
#include "frontoffice/masterdata/identag.h"
#include "frontoffice/masterdata/identcl.h"
#include "frontoffice/masterdata/identcs.h"
#include "frontoffice/masterdata/identem.h"
#include "frontoffice/masterdata/identna.h"

namespace {

// Account states of partners that the panel acts on.
constexpr int kPrepagoIdentpanel = 1;
constexpr int kMoroso = 2;
constexpr int kInactivo = 3;

// The warning or refusal texts of one kind of partner, by state 1, 2, 3.
struct Avisos {
    const char* Prepago;
    const char* Moroso;
    const char* Inactivo;
};

// Shows the state's message; true when the partner may be taken.
bool Aceptable(int estado, const Avisos& avisos)
{
    // Only states 2 and 3 turn a partner away: 1 warns and accepts, and other values pass in
    // silence.
    switch (estado) {
    case kPrepagoIdentpanel: (void)ShowMessageBox(avisos.Prepago, 2, 4); return true;
    case kMoroso: (void)ShowMessageBox(avisos.Moroso, 2, 4); return false;
    case kInactivo: (void)ShowMessageBox(avisos.Inactivo, 2, 4); return false;
    default: return true;
    }
}

int EstadoAgencia(int32_t numero)
{
    // 0 and 40000, for example, return here without opening the table and are accepted.
    if (numero < 1 || numero > 32767) return 0;  // no AGTABLA entry: normal
    OwnTable t("AGTABLA");
    return t->Find(numero) ? t->Rec<AT_RECORD>().EstadoCuenta : 0;
}

template <class B> B* MakeBox(TIdentPanel* panel)
{
    B* box = Create<B>(panel);
    box->SetParent(panel);
    box->OnChange = [panel](TObject* sender) { panel->BoxChange(sender); };
    return box;
}

}  // namespace

TIdentPanel::TIdentPanel(TComponent* owner) : TQPanel(owner) {}

void TIdentPanel::SetupComponent()
{
    TQPanel::SetupComponent();
    Agencia = MakeBox<TIdentAg>(this);
    Cliente = MakeBox<TIdentCl>(this);
    Empresa = MakeBox<TIdentEm>(this);
    if (OptIntermediarios()) Intermediario = MakeBox<TIdentCs>(this);
    if (OptVisualizarHistorialCliente()) {
        Historia = Create<THistoriaClienteBox>(this);
        Historia->SetParent(this);
    }
    Resize();
}

void TIdentPanel::SetConNacion(bool flag)
{
    if (!flag || Nacion) return;
    Nacion = MakeBox<TIdentNa>(this);
    Resize();
}

void TIdentPanel::Resize()
{
    TQPanel::Resize();
    // Empresa is the last of the three required boxes to be created, so once it is set Agencia and
    // Cliente exist too.
    if (arranging_ || !Empresa) return;
    arranging_ = true;
    std::vector<TControl*> boxes{Agencia, Cliente};
    if (Historia) boxes.push_back(Historia);
    boxes.push_back(Empresa);
    if (Intermediario) boxes.push_back(Intermediario);
    if (Nacion) boxes.push_back(Nacion);
    // One width for all: the client box's, or a wider box's own when its content does not fit
    // the client's width (the nationality box's two choosers do not).
    int width = 0;
    for (TControl* b : boxes) {
        b->Resize();
        width = std::max(width, b->Width());
    }
    for (TControl* b : boxes) b->SetWidth(width);
    const int gap = GapWidth();
    int top = Height();
    for (TControl* b : boxes) {
        b->SetLeft(0);
        b->SetBottom(top - b->Height());
        top = b->Bottom() - gap;
    }
    // The boxes did not fit, so they are stacked again from the bottom and the panel grows. Four
    // boxes 80 high with gap 8 in a height of 300 get bottoms 220, 132, 44 and -44; restacked they
    // stand at 264, 176, 88 and 0, and the height becomes 264 + 80 = 344.
    if (boxes.back()->Bottom() < 0) {
        int bottom = 0;
        for (auto it = boxes.rbegin(); it != boxes.rend(); ++it) {
            (*it)->SetBottom(bottom);
            bottom = TopPlusGap(**it);
        }
        SetHeight(Agencia->Top());
    }
    if (Cliente->Left() + Cliente->Width() > Width()) SetWidth(Cliente->Left() + Cliente->Width());  // widened
    arranging_ = false;
}

// The flag reaches the agency box alone; the other boxes are left as they are.
void TIdentPanel::SetReadOnly(bool flag) { Agencia->SetReadOnly(flag); }

void TIdentPanel::SetLocked(bool flag)
{
    Locked = flag;
    Cliente->SetRequired(flag);
    Agencia->SetRequired(flag);
}

void TIdentPanel::SetAgencia(int32_t numero)
{
    AgenciaAceptada = numero;
    (void)Agencia->SetAgencia(numero);
    // Makes the preset agency the one Restore returns to.
    Agencia->Store();
}

void TIdentPanel::SetAgRecord(const AG_RECORD& record)
{
    AgenciaAceptada = record.Numero;
    Agencia->SetAgRecord(record);
    Agencia->Store();
}

void TIdentPanel::SetCliente(int32_t numero)
{
    // Must come before the box is set: ClienteChange then sees the accepted number and returns, so
    // a preset client is not judged and raises no OnClienteChange.
    ClienteAceptado = numero;
    (void)Cliente->SetCliente(numero);
    Cliente->Store();
    // The history follows the preset client too, so GetTarifaCliente never names another's.
    if (Historia) Historia->SetCliente(numero);
}

void TIdentPanel::SetClRecord(const CL_RECORD& record)
{
    ClienteAceptado = record.Numero;
    Cliente->SetClRecord(record);
    Cliente->Store();
    if (Historia) Historia->SetCliente(record.Numero);
}

void TIdentPanel::SetEmpresa(int32_t numero)
{
    EmpresaAceptada = numero;
    (void)Empresa->SetEmpresa(numero);
    Empresa->Store();
}

void TIdentPanel::SetEmRecord(const EM_RECORD& record)
{
    EmpresaAceptada = record.Numero;
    Empresa->SetEmRecord(record);
    Empresa->Store();
}

void TIdentPanel::SetIntermediario(int32_t numero)
{
    // Without the option there is no box: the call is ignored and GetIntermediario gives 0.
    if (!Intermediario) return;
    IntermediarioAceptado = numero;
    Intermediario->SetIntermediario(numero);
    Intermediario->Store();
}

int32_t TIdentPanel::GetAgencia() const { return Agencia->Numero; }
AG_RECORD TIdentPanel::GetAgRecord() const { return Agencia->Record; }
int32_t TIdentPanel::GetCliente() const { return Cliente->Numero; }
// Can be filled while GetCliente gives 0: that is a walk-in.
std::string TIdentPanel::GetNombreCliente() const { return Cliente->Nombre; }
std::string TIdentPanel::GetDniCliente() const { return Cliente->Cif; }
CL_RECORD TIdentPanel::GetClRecord() const { return Cliente->Record; }
int32_t TIdentPanel::GetEmpresa() const { return Empresa->Numero; }
EM_RECORD TIdentPanel::GetEmRecord() const { return Empresa->Record; }
int32_t TIdentPanel::GetIntermediario() const { return Intermediario ? Intermediario->Numero : 0; }
int32_t TIdentPanel::GetNacion() const { return Nacion ? Nacion->Nacion : 0; }
int32_t TIdentPanel::GetComunidad() const { return Nacion ? Nacion->Comunidad : 0; }
int32_t TIdentPanel::GetTarifaCliente() const { return Historia ? Historia->GetTarifa() : 0; }

void TIdentPanel::Store()
{
    Agencia->Store();
    Cliente->Store();
    Empresa->Store();
    if (Intermediario) Intermediario->Store();
    if (Nacion) Nacion->Store();
}

void TIdentPanel::Restore()
{
    Agencia->Restore();
    Cliente->Restore();
    Empresa->Restore();
    if (Intermediario) Intermediario->Restore();
    if (Nacion) Nacion->Restore();
}

void TIdentPanel::Fire(const std::function<void(TObject*)>& event, TObject* sender)
{
    if (event) event(sender);
}

// The state comes from AGTABLA, not from the agency's record. A refused agency leaves
// AgenciaAceptada alone, so the previous one can be put back.
void TIdentPanel::AgenciaChange()
{
    const int32_t numero = Agencia->Numero;
    if (Aceptable(EstadoAgencia(numero), {"Agencia con prepago", "Agencia morosa", "Agencia inactiva"})) {
        AgenciaAceptada = numero;
        Fire(OnAgenciaChange, this);
    } else {
        (void)Agencia->SetAgencia(AgenciaAceptada);
    }
}

void TIdentPanel::ClienteChange()
{
    const int32_t numero = Cliente->Numero;
    // An accepted number is not judged twice. Number 0 with a name goes on, though, because each
    // change to a walk-in's texts has to reach OnClienteChange.
    if (numero == ClienteAceptado && (numero != 0 || Cliente->Nombre.empty())) return;
    const bool ok =
        numero == 0 || Aceptable(Cliente->Record.EstadoCuenta, {"Cliente con prepago", "Cliente moroso", "Cliente inactivo"});
    // With 12 accepted and 40 chosen in state 2, SetCliente(12) raises the box's event again; that
    // inner call finds 12 already accepted and returns, so OnClienteChange is not raised.
    if (!ok) {
        (void)Cliente->SetCliente(ClienteAceptado);
        return;
    }
    ClienteAceptado = numero;
    // A copy, because the calls below can change the box's own record before it is put back.
    const CL_RECORD record = Cliente->Record;
    // Set before SetEmpresa so that the company's event finds it accepted: a client with company 7
    // brings in 7 without a state check or OnEmpresaChange.
    EmpresaAceptada = record.Empresa;
    if (Historia) Historia->SetCliente(numero);
    (void)Empresa->SetEmpresa(EmpresaAceptada);
    if (const std::string notas = record.Observaciones.Text(); !notas.empty()) {
        (void)ShowMessageBox(notas, 2, 4);
        Cliente->SetClRecord(record);  // whatever the message box set off, the client stays
    }
    Fire(OnClienteChange, this);
}

void TIdentPanel::EmpresaChange()
{
    const int32_t numero = Empresa->Numero;
    if (numero == EmpresaAceptada && (numero != 0 || Empresa->Nombre.empty())) return;
    const bool ok =
        numero == 0 || Aceptable(Empresa->Record.EstadoCuenta, {"Empresa con prepago", "Empresa morosa", "Empresa inactiva"});
    // As with the client, the accepted number is still the old one here, so putting it back is not
    // judged again.
    if (!ok) {
        (void)Empresa->SetEmpresa(EmpresaAceptada);
        return;
    }
    EmpresaAceptada = numero;
    Fire(OnEmpresaChange, this);
}

void TIdentPanel::BoxChange(TObject* sender)
{
    // Compares pointers, so each box must pass itself as sender.
    if (sender == Agencia) AgenciaChange();
    else if (sender == Cliente) ClienteChange();
    else if (sender == Empresa) EmpresaChange();
    else if (Intermediario && sender == Intermediario) Fire(OnIntermediarioChange, this);
    // Raised for a refused choice as well, and the only event for the nationality box.
    Fire(OnChange, this);
}
