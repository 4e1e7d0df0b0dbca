/*
 * Turns the gathered values of a new booking into its header record, without reading tables,
 * options or controls, so the same input gives the same bytes.
 */
#include "frontoffice/booking/newresdatos.h"

#include <cstring>

EG_RECORD BuildNewResHeader(const TNewResDatos& d)
{
    EG_RECORD h;
    // Clears the padding as well as the fields.
    std::memset(&h, 0, sizeof h);
    char titular = d.AgenciaPropia || d.AgenciaTitular ? 'C' : 'A';
    h.Documento.SetTextCut(d.Documento);
    h.Agencia = d.Agencia;
    h.Nombre.SetTextCut(d.Nombre);
    h.Llegada = d.Llegada;
    h.Salida = d.Salida;
    h.Cliente = d.Cliente;
    h.Empresa = d.Empresa;
    h.Nacionalidad = d.ClRecord.Nacionalidad;  // sign-extended
    if (d.Intermediarios) h.Intermediario = d.Intermediario;
    // The panel's nationality and community count only when the client's record has no
    // nationality.
    if (h.Nacionalidad == 0) {
        h.Nacionalidad = d.NacionPanel;
        h.Nacionalidad2 = d.ComunidadPanel;
    }
    // An agency that is not the holder gives 'A'; otherwise the company is the holder if there is
    // one ('E'), else the client ('C').
    if (titular != 'A') titular = d.Empresa != 0 ? 'E' : 'C';
    h.Titular = titular;
    h.TipoTarifa = d.TipoTarifa;
    if (d.HabilitarTarifas && d.PrecioModo == 0) h.Tarifa = d.Tarifa;
    if (d.ModificarTarifa) h.Temporada = static_cast<uint8_t>(d.Temporada);
    h.Cupo = d.Cupo && d.AgenciaConCupo ? 1 : 0;
    h.Bono.SetTextCut(d.Bono);
    h.LocalizadorAgencia.SetTextCut(d.LocAgencia);
    h.PrepagoPedido = d.Prepago ? 1 : 0;
    h.Prepago = d.ImportePrepago;
    h.ObsRecepcion.SetTextCut(d.ObsRecepcion);
    h.ObsCocina.SetTextCut(d.ObsCocina);
    h.ObsPisos.SetTextCut(d.ObsGobernanta);
    h.FormaPago = d.AgenciaPropia || d.EstadoCuenta == 4 ? 'O' : 'R';
    h.ExtrasPrincipal = d.ExtrasPrincipal;
    h.Tarjeta = d.ClRecord.Tarjeta;
    h.Tarjeta.CodigoSeguridad = 0;  // never stored
    // Included services need at least one night: arrival equal to departure gives 0.
    h.ServiciosIncluidos = d.ServiciosIncluidos && d.Llegada != d.Salida ? 1 : 0;
    h.Regimen = d.Servicios;
    h.ComidaEntradaSalida = d.OpcionComida;
    return h;
}
