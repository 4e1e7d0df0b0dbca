// The start cases of the master-data lists: agencies, clients, owners, companies and suppliers.
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "frontoffice/foundation/windows/threadmanager.h"
#include "frontoffice/listings/engine/emailclientes.h"
#include "frontoffice/listings/engine/etiquetalist.h"
#include "frontoffice/listings/engine/maestroslist.h"
#include "frontoffice/listings/engine/preciolist.h"
#include "frontoffice/listings/liststart.h"
#include "platform/classlib/tthread.h"

namespace {

// Row numbers of the box, not in numeric order. Rows 31 and 71 are read by agencies, clients and
// labels alike, so a change there reaches all of them.
enum : int32_t {
    kParamFechaStartmaestros = 1,
    kParamDesdeAgencia = 5,
    kParamHastaAgencia = 6,
    kParamAgrupadoCif = 23,
    kParamEstado = 31,
    kParamDatosFiscales = 54,
    kParamTipoCliente = 65,
    kParamCarta = 70,
    kParamProcedencia = 66,
    kParamMailing = 71,
    kParamFechaActividad = 81,
    kParamPropiedades = 89,
    kParamTipoAgencia = 103,
};

// Writes Temp.EML on a thread of the thread manager; owns the mailing's addresses.
class TSendEmailThread : public TThread {
public:
    // Passing true creates the thread suspended, so Execute can't run before envio_ has been moved
    // into place. The constructor doesn't start the thread.
    explicit TSendEmailThread(std::unique_ptr<TSendEmailFile> envio) : TThread(true), envio_(std::move(envio)) {}

protected:
    // Runs on the new thread. It uses only envio_, which no one else holds after the move.
    void Execute() override { envio_->Execute(); }

private:
    // Sole owner of the mailing, which therefore lives exactly as long as the thread object.
    std::unique_ptr<TSendEmailFile> envio_;
};

// An option list's index, 0 when nothing is chosen.
int32_t Indice(const TListStartValues& v, int32_t param) { return v.Value(param, 0) < 0 ? 0 : v.Value(param); }

// Three menu entries share this function and differ only in the order letter, which the
// registration passes in; it isn't read from the box.
std::unique_ptr<TListThread> Agencias(const TListStartValues& v, char orden)
{
    auto l = std::make_unique<TAgList>();
    l->Orden = orden;
    l->DesdeAgencia = static_cast<int16_t>(v.Value(kParamDesdeAgencia));
    l->HastaAgencia = static_cast<int16_t>(v.Value(kParamHastaAgencia));
    l->AgrupadoCIF = v.Checked(kParamAgrupadoCif);
    // Indice turns a negative index into 0, so a list with no choice behaves like its first
    // option. Mailing below is copied raw and can keep a negative value.
    l->Estado = Indice(v, kParamEstado);
    l->DatosFiscales = v.Checked(kParamDatosFiscales);
    l->Mailing = v.Value(kParamMailing);
    l->TipoAgencia = Indice(v, kParamTipoAgencia);
    return l;
}

// Serves both the clients and the owners. The flag comes from the registration, not from the box,
// and is stored as SoloPropietarios.
std::unique_ptr<TListThread> Clientes(const TListStartValues& v, bool propietarios)
{
    auto l = std::make_unique<TClList>();
    l->Orden = v.OrderLetter();
    l->Estado = Indice(v, kParamEstado);
    l->TipoCliente = v.Value(kParamTipoCliente);
    l->Procedencia = v.Value(kParamProcedencia);
    l->Mailing = v.Value(kParamMailing);
    l->SoloPropietarios = propietarios;
    // Row 89 counts only for owners. In the clients listing the left side is false, so the row
    // isn't even read and the field is false.
    l->Propiedades = propietarios && v.Checked(kParamPropiedades);
    return l;
}

// One body for the three label listings, which set the same fields; the class is chosen when each
// is registered.
template <class L> std::unique_ptr<TListThread> Etiquetas(const TListStartValues& v)
{
    auto l = std::make_unique<L>();
    l->Orden = v.OrderLetter();
    l->Estado = Indice(v, kParamEstado);
    l->Mailing = v.Value(kParamMailing);
    l->FechaActividad = static_cast<uint16_t>(v.Value(kParamFechaActividad));
    // This has to be decided at compile time. With a plain if, the two assignments would also be
    // compiled for agencies and companies, whose label classes would then need these fields.
    if constexpr (std::is_same_v<L, TEtiquetasClientes>) {
        l->TipoCliente = v.Value(kParamTipoCliente);
        l->Procedencia = v.Value(kParamProcedencia);
    }
    return l;
}

}  // namespace

// Besides registering the listings, this installs the mail sender at its end. The sender wraps
// each mailing it is given in a TSendEmailThread and hands that to the thread manager.
void RegisterMaestroStarts()
{
    AddListStart(kListadoAgenciasNumero, [](const TListStartValues& v) { return Agencias(v, 'U'); });
    AddListStart(kListadoAgenciasNombre, [](const TListStartValues& v) { return Agencias(v, 'O'); });
    AddListStart(kListadoAgenciasCif, [](const TListStartValues& v) { return Agencias(v, 'D'); });
    AddListStart(kListadoClientes, [](const TListStartValues& v) { return Clientes(v, false); });
    AddListStart(kListadoPropietarios, [](const TListStartValues& v) { return Clientes(v, true); });
    // The return type is spelled out because the lambda would otherwise deduce a pointer to
    // TEmList. The agency and client lambdas above don't need it, as their functions already
    // return the base pointer.
    AddListStart(kListadoEmpresas, [](const TListStartValues& v) -> std::unique_ptr<TListThread> {
        auto l = std::make_unique<TEmList>();
        l->Orden = v.OrderLetter();
        l->Mailing = v.Value(kParamMailing);
        return l;
    });
    AddListStart(kListadoProveedores, [](const TListStartValues& v) -> std::unique_ptr<TListThread> {
        auto l = std::make_unique<TPvList>();
        l->Orden = v.OrderLetter();
        return l;
    });
    AddListStart(kListadoEtiquetasClientes, Etiquetas<TEtiquetasClientes>);
    AddListStart(kListadoEtiquetasAgencias, Etiquetas<TEtiquetasAgencias>);
    AddListStart(kListadoEtiquetasEmpresas, Etiquetas<TEtiquetasEmpresas>);
    AddListStart(kListadoPreciosHabitacion, [](const TListStartValues& v) -> std::unique_ptr<TListThread> {
        auto l = std::make_unique<THabPreciosList>();
        l->Fecha = static_cast<uint16_t>(v.Value(kParamFechaStartmaestros));
        return l;
    });
    AddListStart(kListadoEnviarCorreo, [](const TListStartValues& v) -> std::unique_ptr<TListThread> {
        auto l = std::make_unique<TEmailClientes>();
        l->Mailing = v.Value(kParamMailing);
        // The box supplies the letter as text, and EmailLetterFile turns it into the value kept as
        // the template.
        l->Plantilla = EmailLetterFile(v.Text(kParamCarta));
        return l;
    });
    (void)SetEmailSender([](std::unique_ptr<TSendEmailFile> envio) {
        (void)ThreadManager().AddThread(new TSendEmailThread(std::move(envio)), "Crear correo");
    });
}
