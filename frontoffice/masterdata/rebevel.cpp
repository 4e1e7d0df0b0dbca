/*
 * Shows a partner's identity in eight read-only fields inside a captioned frame. The base class
 * creates the fields and lays them out; each derived class then sets its caption and widths and
 * turns its record into eight texts in field order. Setup must run before a record is set, because
 * filling writes straight to the fields. A change of widths repeats the layout, since positions
 * and the frame's size derive from them.
 */
#include "frontoffice/masterdata/rebevel.h"

#include <algorithm>
#include <string>

#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/central.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/records/empresa.h"
#include "frontoffice/client/records/prove.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/qedit.h"

namespace {

// The eight texts in field order.
void Fill(TReBevel& bevel, const std::array<std::string, 8>& texts)
{
    for (size_t i = 0; i < texts.size(); ++i) bevel.Fields[i]->SetCaption(texts[i]);
}

// Works for record types that share these member names. The client record has a name in three
// parts and a document instead of a tax id, so it is filled separately.
template <typename R> void FillCommon(TReBevel& bevel, const R& r, std::string name, int32_t numero)
{
    Fill(bevel, {std::to_string(numero), std::move(name), r.Direccion.Text(), r.CodigoPostal.Text(), r.Poblacion.Text(),
                 r.Provincia.Text(), r.Telefono.Text(), r.Cif.Text()});
}

}  // namespace

TReBevel::TReBevel(TComponent* owner) : TQGroupBox(owner) {}

void TReBevel::SetupComponent()
{
    TQGroupBox::SetupComponent();
    for (TQEdit*& field : Fields) {
        field = Create<TQEdit>(this);
        field->SetParent(this);
        field->SetReadOnly(true);
        field->SetTabStop(false);
        field->SetLeft(GapWidth());
    }
    Resize();
}

void TReBevel::SetWidths(const std::array<int, 8>& cells)
{
    for (size_t i = 0; i < cells.size(); ++i) Fields[i]->SetWidth(CharWidths(cells[i]));
    Resize();
}

void TReBevel::Resize()
{
    TQGroupBox::Resize();
    // Setting the frame's size below can bring control back here, which the flag stops. The last
    // field stands for all eight: they are created in order, so while it is null the layout cannot
    // run.
    if (Busy != 0 || !Fields[7]) return;
    Busy = 1;
    const int gap = GapWidth();
    // Rows from the bottom: 8; 6 and 7; 4 and 5; 3; 1 and 2.
    const std::array<std::array<int, 2>, 5> rows = {{{7, -1}, {5, 6}, {3, 4}, {2, -1}, {0, 1}}};
    // Positions grow upwards from the lower edge, so each row's top plus a gap becomes the bottom
    // of the row above it.
    int bottom = gap;
    for (const auto& row : rows) {
        TQEdit* first = Fields[row[0]];
        first->SetLeft(gap);
        first->SetBottom(bottom);
        if (row[1] >= 0) {
            Fields[row[1]]->SetLeft(RightPlusGap(*first));
            Fields[row[1]]->SetBottom(bottom);
        }
        bottom = TopPlusGap(*first);
    }
    // Province and telephone form the widest row in the widths used here: 15 + 20 cells for an
    // agency, level with 5 + 30 for number and name, and 20 + 20 for a client against 6 + 30. The
    // frame is widened when needed but never narrowed.
    const int right = Fields[6]->Left() + Fields[6]->Width() + gap;
    if (Width() < right) SetWidth(right);
    SetHeight(Fields[0]->Top() + gap + CharHeights(1));
    Busy = 0;
}

void TAgBevel::SetupComponent()
{
    TReBevel::SetupComponent();
    SetCaption("Agencia");
    SetWidths({5, 30, 35, 7, 20, 15, 20, 15});
}

void TAgBevel::SetAgRecord(AG_RECORD ag) { FillCommon(*this, ag, ag.Nombre.Text(), ag.Numero); }

void TPvBevel::SetupComponent()
{
    TReBevel::SetupComponent();
    SetCaption("Proveedor");
    SetWidths({5, 30, 35, 7, 20, 15, 20, 15});
}

void TPvBevel::SetPvRecord(PV_RECORD pv) { FillCommon(*this, pv, pv.Nombre.Text(), pv.Numero); }

void TClBevel::SetupComponent()
{
    TReBevel::SetupComponent();
    SetCaption("Cliente");
    SetWidths({6, 30, 35, 7, 20, 20, 20, 15});
}

void TClBevel::SetClRecord(CL_RECORD cl)
{
    std::string name = cl.Apellido1.Text();
    const std::string apellido2 = cl.Apellido2.Text();
    const std::string nombre = cl.Nombre.Text();
    // Separators are added only between parts that exist: "García", "Ruiz" and "Ana" give "García
    // Ruiz, Ana", while a first name alone gives "Ana" without a leading comma.
    if (!apellido2.empty()) name = name.empty() ? apellido2 : name + " " + apellido2;
    if (!nombre.empty()) name = name.empty() ? nombre : name + ", " + nombre;
    Fill(*this, {std::to_string(cl.Numero), name, cl.Direccion.Text(), cl.CodigoPostal.Text(), cl.Poblacion.Text(),
                 cl.Provincia.Text(), cl.Telefono.Text(), cl.Documento.Text()});
}

void TClBevel::SetPropietario(bool flag)
{
    Propietario = flag ? 1 : 0;
    SetCaption(flag ? "Propietario" : "Cliente");
}

void TEmBevel::SetupComponent()
{
    TReBevel::SetupComponent();
    SetCaption("Empresa");
    SetWidths({5, 30, 35, 7, 20, 20, 20, 15});
}

void TEmBevel::SetEmRecord(EM_RECORD em) { FillCommon(*this, em, em.Nombre.Text(), em.Numero); }

void TCsBevel::SetupComponent()
{
    TReBevel::SetupComponent();
    SetCaption("Intermediario");
    SetWidths({5, 30, 35, 7, 20, 20, 20, 15});
}

void TCsBevel::SetCsRecord(CS_RECORD cs) { FillCommon(*this, cs, cs.Nombre.Text(), cs.Numero); }
