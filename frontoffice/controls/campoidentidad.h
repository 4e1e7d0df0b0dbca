// A field that stores an identity document or a tax id, judged when its text is taken.
#pragma once
#include "frontoffice/helpers/identidad.h"

class TEdit;

// The text of field judged by the kind it stores (JuzgarIdentidad): refused with its reason (beep
// and message, the focus back on the field; false), or taken, the field then showing what is
// stored (a Spanish id normalised; a foreign one as typed).
bool AceptarIdentidad(TEdit& field, TipoIdentidad tipo);
