/*
 * Pages through client records and shows them as grid rows. A search or a company choice becomes a
 * start key or a mode, Browse starts a reading, and the reader thread built by NewReader picks the
 * index and key range from the order, owner flag and mode. The list's ReadIndex and the thread's
 * NewSelection must name the same index for the same settings, because a key laid out for one
 * index has no meaning in another. The letters they share are 'D' for document, 'U' for number,
 * name for any other order, and mode 'M' for a company.
 */
#include "frontoffice/masterdata/clscroll.h"

#include <climits>
#include <cstring>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/masterdata/clform.h"
#include "platform/classlib/tform.h"

namespace {

const TReKind kClKind{'D', "CLNOMBRE", "CLDNI", "CLNUMERO", 40, 1, 'L', "ZZZZZ9", 8, 14, 0, sizeof(CL_RECORD), false};

// A surname field filled with 0xFF: above every stored surname.
template <class Z> void Highest(Z& field) { std::memset(field.Chars, 0xFF, sizeof field.Chars - 1); }

// The record is cleared first, so key fields the callback does not set hold their cleared value.
// The key is taken through the cursor's index, which is why NewSelection calls SetIndex before it.
template <class Fill> TUbp::TKey KeyOf(TDbIndex& ix, Fill fill)
{
    ix.Clear();
    fill(ix.Rec<CL_RECORD>());
    TUbp::TKey key{};
    ix.RecKey(key);
    return key;
}

std::string TrimRight(std::string s)
{
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

std::string TrimLeft(std::string s)
{
    const size_t first = s.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : s.substr(first);
}

}  // namespace

TApellidos SplitNombreBuscado(const std::string& text)
{
    // The last character is not counted, so a blank just typed at the end does not split. "Garcia
    // Lopez" has one blank and splits in two; "De la Fuente" has two and stays whole unless a "+"
    // marks the place.
    size_t blanks = 0;
    for (size_t i = 0; i + 1 < text.size(); ++i) blanks += text[i] == ' ';
    size_t split = text.find('+');
    if (split == std::string::npos && blanks == 1) split = text.find(' ');
    if (split == std::string::npos) return {text, ""};
    return {text.substr(0, split), text.substr(split + 1)};
}

TApellidos SplitNombreCaja(const std::string& text)
{
    // Any blank splits here, however many there are: "De la Fuente" gives "De" and "la Fuente",
    // and "Garcia + Lopez" gives "Garcia" and "Lopez". A leading blank leaves the first surname
    // empty.
    size_t split = text.find('+');
    if (split == std::string::npos) split = text.find(' ');
    if (split == std::string::npos) return {text, ""};
    return {TrimRight(text.substr(0, split)), TrimLeft(text.substr(split + 1))};
}

TClThread::TClThread(char order, bool propietario, char mode, int32_t empresa)
    : TReScrollThread(kClKind, order), propietario_(propietario), mode_(mode), empresa_(empresa)
{}

void TClThread::NewSelection(TUbp& pages)
{
    // The document and company selections below do not narrow their range by owner, so in those
    // lists this filter alone keeps the other clients out.
    if (propietario_)
        pages.OnValidate = [](const uint8_t* main, const uint8_t*) {
            return main[offsetof(CL_RECORD, Propietario)] != 0;  // the owner flag
        };
    // Zeros up to 0xFF span the whole index; a branch that narrows the selection replaces both
    // bounds.
    TUbp::TKey from{}, to{};
    to.fill(0xFF);
    const TUbp::TKey* start = nullptr;
    const uint8_t flag = propietario_ ? 1 : 0;
    if (mode_ == 'M') {  // the company's clients, whatever the order
        pages.SetIndex(DbCatalog().Index("CLEMNO"));
        // Both bounds carry the same company number, and only the surnames run from cleared to
        // highest, which keeps the range inside one company.
        from = KeyOf(pages.Cursor, [&](CL_RECORD& cl) { cl.Empresa = empresa_; });
        to = KeyOf(pages.Cursor, [&](CL_RECORD& cl) {
            cl.Empresa = empresa_;
            Highest(cl.Apellido1);
            Highest(cl.Apellido2);
        });
    } else if (Order == 'D') {
        pages.SetIndex(DbCatalog().Index("CLDNI"));
    } else if (Order == 'U') {
        pages.SetIndex(DbCatalog().Index(propietario_ ? "CLPRNU" : "CLNUMERO"));
        if (propietario_) {
            from = KeyOf(pages.Cursor, [&](CL_RECORD& cl) { cl.Propietario = flag; });
            to = KeyOf(pages.Cursor, [&](CL_RECORD& cl) {
                cl.Propietario = flag;
                cl.Numero = INT32_MAX;
            });
        }
    } else {
        pages.SetIndex(DbCatalog().Index(propietario_ ? "CLPRNO" : "CLNOMBRE"));
        if (propietario_) {
            from = KeyOf(pages.Cursor, [&](CL_RECORD& cl) { cl.Propietario = flag; });
            to = KeyOf(pages.Cursor, [&](CL_RECORD& cl) {
                cl.Propietario = flag;
                Highest(cl.Apellido1);
                Highest(cl.Apellido2);
            });
        }
        // StartKey is passed on only in the name orders and only when one of its bytes is set;
        // otherwise Select gets a null start.
        const bool keyed = std::any_of(StartKey.begin(), StartKey.end(), [](uint8_t b) { return b != 0; });
        if (keyed) start = &StartKey;
    }
    pages.Select(from, to, start);
}

TClScroll::TClScroll(TComponent* owner) : TReScroll(owner, kClKind) {}

// The thread takes the settings by value, so Propietario, Mode and Empresa must be set before a
// reading starts; later changes do not reach a running reader.
TListReadThread* TClScroll::NewReader(char order) { return new TClThread(order, Propietario, Mode, Empresa.Numero); }

// Mirrors the choices of NewSelection, mode before order; change both together.
const char* TClScroll::ReadIndex(char order) const
{
    if (Mode == 'M') return "CLEMNO";
    if (order == 'D') return "CLDNI";
    if (order == 'U') return Propietario ? "CLPRNU" : "CLNUMERO";
    return Propietario ? "CLPRNO" : "CLNOMBRE";
}

void TClScroll::ShowRow(int row)
{
    CL_RECORD cl;
    std::memcpy(&cl, MainRecord, sizeof cl);
    TQPageGrid* grid = Grid();
    grid->SetFieldValue(0, row, cl.Documento.Text());
    grid->SetFieldValue(1, row, cl.Numero);
    grid->SetFieldValue(2, row, GetNombreCliente(cl));
    grid->SetFieldValue(3, row, cl.Poblacion.Text());
    grid->SetFieldValue(4, row, cl.EstadoCuenta < 1 ? std::string() : GetEstadoText(cl.EstadoCuenta));
}

// Expects a cleared record and fills just the fields the order searches by, plus the owner flag
// and, in mode 'M', the company. Order 'U' ignores the text, and the others ignore the number.
void TClScroll::SetKeyField(TDbIndex& ix, char order, const std::string& text, int32_t numero)
{
    CL_RECORD& cl = ix.Rec<CL_RECORD>();
    cl.Propietario = Propietario ? 1 : 0;
    if (Mode == 'M') cl.Empresa = Empresa.Numero;
    if (order == 'U') {
        cl.Numero = numero;
    } else if (order == 'D') {
        cl.Documento.SetTextCut(text);
    } else {
        const TApellidos split = SplitNombreCaja(text);
        cl.Apellido1.SetTextCut(split.Apellido1);
        cl.Apellido2.SetTextCut(split.Apellido2);
    }
}

void TClScroll::Buscar()
{
    // A search asked for while a reading is running is dropped, not queued.
    if (Reading()) return;
    const char order = Mode == 'M' ? 'O' : Order;  // a company's list is read by name
    OwnCursor ix(ReadIndex(order));
    ix->Clear();
    if (order == 'U') {
        NumberBox->Validate();
        SetKeyField(*ix, 'U', "", NumberBox->GetELongInt());
    } else {
        SetKeyField(*ix, order, SearchBox->Caption(), 0);
    }
    TUbp::TKey key{};
    ix->RecKey(key);
    Browse(&key, 'U');
}

void TClScroll::BuscarNombre(const std::string& text)
{
    if (Reading()) return;
    TextoBuscado = text;
    // Mode and order are set before ReadIndex is called, since in mode 'M' it would answer with
    // the company index.
    Mode = 'E';
    Order = 'O';
    // SetKeyField is not used here because it splits the way the search box does: "De la Fuente"
    // is looked up whole here, but as "De" and "la Fuente" there.
    const TApellidos split = SplitNombreBuscado(text);
    OwnCursor ix(ReadIndex('O'));
    ix->Clear();
    CL_RECORD& cl = ix->Rec<CL_RECORD>();
    cl.Propietario = Propietario ? 1 : 0;
    cl.Apellido1.SetTextCut(split.Apellido1);
    cl.Apellido2.SetTextCut(split.Apellido2);
    TUbp::TKey key{};
    ix->RecKey(key);
    Browse(&key, 'S');
}

void TClScroll::SetEmRecord(const EM_RECORD& em)
{
    if (TForm* host = ParentForm()) {
        host->SetCaption("Clientes de empresa");
        SetupFormWindow(*host);
    }
    Mode = 'M';
    Empresa = em;
    OrderButton1->SetVisible(false);
    OrderButton2->SetVisible(false);
    Browse(nullptr, 'S');
}

void TClScroll::AfterRead()
{
    // The base runs first, so whatever it does with the order buttons, a company list ends with
    // them hidden.
    TReScroll::AfterRead();
    if (Mode != 'M') return;
    OrderButton1->SetVisible(false);
    OrderButton2->SetVisible(false);
}

void TClScroll::OpenForm(uint8_t* record) { OpenMemberForm<TClForm, CL_RECORD>(record, Copia, &TClForm::SetClRecord, true); }
