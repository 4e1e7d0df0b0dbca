// Spanish texts of the accounting export's result codes.
#include "frontoffice/accounting/resultadoscontables.h"

// Maps a result number of the accounting export to one fixed Spanish sentence through a stateless
// switch, so a caller can put the text in a message or look for it inside one, as
// asientoa3_test.cpp does with kContableFueraDeRango.
std::string TextoContable(int codigo)
{
    switch (codigo) {
    case kExportacionAbierta: return "Ya hay una exportación contable abierta en este puesto";
    case kExportacionOcupada:
        return "Otro puesto o proceso está exportando la contabilidad; espere a que termine e inténtelo de nuevo";
    case kExportacionConErrores: return "La exportación contable ha tenido errores: no se ha guardado ninguno de sus ficheros";
    case kContableFueraDeRango: return "Un importe de la exportación contable no cabe en 32 bits";
    case kSociedadSinFicheros: return "No hay ficheros de contabilidad para la sociedad";
    case kProgramaSinEscritor: return "No se pueden escribir los ficheros de esta contabilidad externa";
    case kTablaApuntesLlena: return "El asiento tiene demasiados apuntes";
    case kSinExportacion: return "No hay ninguna exportación contable abierta";
    case kCarpetaContableVacia: return "No hay carpeta de contabilidad";
    case kMarcasNoGuardadas:
        return "Se han generado los ficheros de apuntes, pero los documentos no se han marcado como traspasados";
    case kSinProgramaContable:
        return "Elija antes el programa de contabilidad en \"Contabilidad externa\": no se ha generado ni marcado nada";
    // A number without a case of its own, 0 included, still gives a text: 1234 becomes "Error
    // 1234". A new constant therefore needs its case here, or the user sees only its number.
    default: return "Error " + std::to_string(codigo);
    }
}
