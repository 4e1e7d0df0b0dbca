// TEntradaDef: the document layout editor.
#include "frontoffice/listings/entradadef.h"

#include <algorithm>

#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/messagetexts.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "libraries/recordstore/resultcodes.h"
#include "platform/classlib/stdctrls.h"

namespace {

using TCaptions = std::array<const char*, TEntradaDef::kFilas>;

// Index r captions element r + 1, the number stored in the record, so the order is fixed. An empty
// string hides its row in SetDocType. A list shorter than kFilas would end in null pointers, from
// which SetDocType cannot build a std::string.
constexpr TCaptions kViajeros = {
    "Nº de documento",
    "Tipo documento",
    "Fecha expedición",
    "Primer apellido",
    "Segundo apellido",
    "Nombre",
    "Sexo",
    "Fecha nacimiento",
    "Nacionalidad",
    "Fecha entrada",
    "Día",
    "Mes",
    "Año",
    "Copias por página",
    "Col. salto",
    "N.I.F. establecimiento",
    "Nombre establecimiento",
    "Municipio",
    "Provincia",
    "Categoría",
    "Número de orden",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "Ajuste tamaño font",
    "Fichero de fondo",
    "Fichero de logotipo",
};

constexpr TCaptions kAdmision = {
    "NIF establecimiento",
    "Nombre establecimiento",
    "Categoría",
    "Nº inscripción",
    "Municipio",
    "Provincia",
    "Primer apellido",
    "Segundo apellido",
    "Nombre",
    "Fecha de entrada",
    "Fecha de salida",
    "Nº de personas",
    "Régimen alimenticio",
    "Precio de alojamiento",
    "Nº alojamiento",
    "Primer apellido (2)",
    "Segundo apellido (2)",
    "Nombre (2)",
    "Nº habitación",
    "Nº de personas (2)",
    "Fecha de entrada (2)",
    "Fecha de salida (2)",
    "D.N.I. cliente",
    "Régimen",
    "Nº tarjeta de crédito",
    "Tipo tarjeta",
    "Titular",
    "Expiración",
    "CVV/CVC",
    "D.N.I. cliente (2)",
    "Precio de alojamiento (2)",
    "Ajuste tamaño font",
    "Fichero de fondo",
    "Fichero de logotipo",
};

// Elements stored with a line and no column.
constexpr bool SinColumna(int elemento) { return elemento == 14 || elemento == 15 || elemento == 30 || elemento == 32; }

// The first value is a signed byte as shown; a typed 128..255 is the same byte.
constexpr int kNoCabe = -1;  // Save's result for a value refused before writing
// Typing 200 stores byte 200, and the next Load shows it as 200 - 256 = -56.
constexpr int32_t kLineaMin = -128, kLineaMax = 255, kColumnaMin = 0, kColumnaMax = 255;

// Null for any other type, which makes SetDocType return and leave the editor as it was.
const TCaptions* CaptionsOf(int32_t docType)
{
    if (docType == 3) return &kViajeros;
    if (docType == 4) return &kAdmision;
    return nullptr;
}

// A number edit for one byte: a value typed outside lo..hi is refused when the edit is left,
// with the number edit's own message, and the value it had on entering comes back.
class TByteEdit : public TNEdit {
public:
    TByteEdit(TComponent* owner, int32_t lo, int32_t hi) : TNEdit(owner), lo_(lo), hi_(hi) {}
    bool Fits() const { return GetELongInt() >= lo_ && GetELongInt() <= hi_; }
    // Puts the value back and tells the user; false when it did not fit.
    bool Check()
    {
        if (Fits()) return true;
        // The old value goes back at once, but the warning and the focus change are posted: Check
        // also runs from Exit, while the edit is being left.
        SetValue(entered_);
        PostLater([this] {
            ShowWarning(kInvalidNumber);
            SetFocus();
        });
        return false;
    }
    void Enter() override
    {
        // Kept before any typing, as the value Check falls back to.
        entered_ = GetELongInt();
        TNEdit::Enter();
    }
    void Exit() override
    {
        (void)Check();
        // Runs after Check, so the base class leaves the edit with a value that fits.
        TNEdit::Exit();
    }
    void Shown(int32_t value)
    {
        // Sets the fallback too: Save checks edits the user never entered, and those must return
        // to the loaded value, not to that of an earlier layout.
        SetValue(value);
        entered_ = value;
    }

private:
    int32_t lo_, hi_;
    int32_t entered_ = 0;
};

// The cast is unchecked. It holds because SetupComponent fills Lineas and Columnas with TByteEdit
// objects only.
TByteEdit& Byte(TNEdit* edit) { return static_cast<TByteEdit&>(*edit); }

}  // namespace

TEntradaDef::TEntradaDef(TComponent* owner) : TQPanel(owner) {}

TEntradaDef::~TEntradaDef()
{
    if (!exitBar_) return;
    if (editing_) exitBar_->SetEditing(false);
    // The handlers capture this editor, so they must not stay on a bar that outlives it.
    exitBar_->OnAccept = nullptr;
    exitBar_->OnCancel = nullptr;
}

void TEntradaDef::SetupComponent()
{
    TQPanel::SetupComponent();
    const auto changed = [this](TObject* sender) { ValueChange(sender); };
    for (auto& caption : Captions) {
        caption = Create<TLabel>(this);
        caption->SetParent(this);
    }
    const auto byteEdit = [this, &changed](int32_t lo, int32_t hi, const char* picture) {
        auto* edit = Create<TByteEdit>(this, lo, hi);
        edit->SetParent(this);
        edit->SetEType('L');
        edit->SetEMask(picture);
        edit->SetWidth(CharWidths(5));
        edit->OnChange = changed;
        return edit;
    };
    for (int e = 1; e <= kElementos; ++e) {
        Lineas[static_cast<size_t>(e - 1)] = byteEdit(kLineaMin, kLineaMax, e == 22 ? "-Z9" : "-ZZ9");
        Columnas[static_cast<size_t>(e - 1)] = byteEdit(kColumnaMin, kColumnaMax, "ZZ9");
    }
    for (TQEdit** file : {&Fondo, &Logo}) {
        *file = Create<TQEdit>(this);
        (*file)->SetParent(this);
        (*file)->SetMaxLength(25);
        (*file)->SetWidth(CharWidths(25));
        (*file)->OnChange = changed;
    }
}

void TEntradaDef::SetDocType(int32_t docType)
{
    const TCaptions* captions = CaptionsOf(docType);
    if (!captions) return;
    docType_ = docType;
    // Rows 32 and 33 are the file names; they have captions but no line and column edits, hence
    // the size test.
    for (size_t row = 0; row < Captions.size(); ++row) {
        const std::string text = (*captions)[row];
        Captions[row]->SetCaption(text);
        Captions[row]->SetVisible(!text.empty());
        if (row < Lineas.size()) {
            Lineas[row]->SetVisible(!text.empty());
            Columnas[row]->SetVisible(!text.empty());
        }
    }
    // Elements 14 and 15 are page settings without a column only in type 3; in type 4 they are
    // printed texts and keep theirs. Element 32, the font adjustment, has no column in either
    // type.
    for (int e : {14, 15, 32})
        if (docType == 3 || e == 32) Columnas[static_cast<size_t>(e - 1)]->SetVisible(false);
    Load();
    // The new captions have other widths, so the columns are laid out again.
    Resize();
}

void TEntradaDef::Load()
{
    // Filling the edits fires their OnChange; this flag keeps ValueChange from taking that for
    // typing and starting edit mode.
    loading_ = true;
    {
        OwnTable t("DOCDEF");
        // With no stored record an empty one stands in, whose stamp 0 makes Save treat it as new.
        record_ = t->Find(docType_) ? t->Rec<DD_RECORD>() : DD_RECORD{};
    }
    // Cleared first, because elements missing from the record would otherwise keep the previous
    // values.
    for (size_t i = 0; i < Lineas.size(); ++i) {
        Byte(Lineas[i]).Shown(0);
        Byte(Columnas[i]).Shown(0);
    }
    for (int n = 0; n < kElementos; ++n) {
        const DdElemento entry = record_.Elementos[n];
        // Entries are placed by their element number, not by their slot. Unused slots hold 0 and
        // are skipped, as is any number that would index past the arrays.
        if (entry.Elemento < 1 || entry.Elemento > kElementos) continue;
        const auto e = static_cast<size_t>(entry.Elemento - 1);
        // Sign restored from the byte: 251 is shown as -5.
        Byte(Lineas[e]).Shown(static_cast<int8_t>(entry.Linea));
        Byte(Columnas[e]).Shown(entry.Columna);
    }
    Fondo->SetText(record_.Fondo.Text());
    Logo->SetText(record_.Logo.Text());
    loading_ = false;
}

int TEntradaDef::Save()
{
    // Every edit is checked before anything is built, since "Aceptar" may come while an edit has
    // not been left yet. The first misfit ends the save with nothing written.
    for (auto* edits : {&Lineas, &Columnas})
        for (TNEdit* edit : *edits)
            if (!Byte(edit).Check()) return kNoCabe;
    DD_RECORD rec = record_;  // its stamp as loaded: 0 for a new one, taken only while free
    rec.Estado = ' ';
    rec.Numero = docType_;
    // Elements are packed again from slot 0, so old entries must not remain behind the new ones.
    // At most one entry per element is added, so n stays within kElementos.
    std::fill(std::begin(rec.Elementos), std::end(rec.Elementos), DdElemento{});
    size_t n = 0;
    for (int e = 1; e <= kElementos; ++e) {
        const int32_t a = Lineas[static_cast<size_t>(e - 1)]->GetELongInt();
        const int32_t b = Columnas[static_cast<size_t>(e - 1)]->GetELongInt();
        if (a == 0 || (b == 0 && !SinColumna(e))) continue;
        rec.Elementos[n++] = {static_cast<uint8_t>(e), static_cast<uint8_t>(a), static_cast<uint8_t>(b)};
    }
    rec.Fondo.SetTextCut(Fondo->Text());
    rec.Logo.SetTextCut(Logo->Text());
    OwnTable t("DOCDEF");
    t->Rec<DD_RECORD>() = rec;
    if (const int rc = t->Update(); rc != 0) {
        // Only failures not yet reported get a message, so the user sees one and not two.
        if (!t->FailureReported()) ReportWriteFailure(rc, DbWrite::Update, "DOCDEF");
        return rc;
    }
    SyncCatalog().WaitForNotices();
    // Without this the next Save would compare against the old stamp and be refused.
    Load();  // the stored record with its new stamp
    return 0;
}

void TEntradaDef::ValueChange(TObject*)
{
    if (!loading_) SetEditing(true);
}

void TEntradaDef::SetEditing(bool on)
{
    // Each keystroke arrives here through ValueChange; only a real change of mode goes on to the
    // bar.
    if (on == editing_) return;
    editing_ = on;
    if (!exitBar_) return;
    if (on) {
        exitBar_->OnAccept = [this](TObject* sender) { AcceptClick(sender); };
        exitBar_->OnCancel = [this](TObject* sender) { CancelClick(sender); };
    }
    exitBar_->SetEditing(on);
}

void TEntradaDef::AcceptClick(TObject*)
{
    if (Save() == 0) SetEditing(false);  // a refused layout stays in edit mode with its values
}

void TEntradaDef::CancelClick(TObject*)
{
    // Reads the table again, so it also shows what another workstation stored meanwhile.
    Load();
    SetEditing(false);
}

void TEntradaDef::Resize()
{
    TQPanel::Resize();
    // Logo is created last in SetupComponent; while it is null the other controls may not exist
    // yet.
    if (!Logo) return;
    const int gap = GapWidth();
    const int row = Lineas[0]->Height();
    const auto widest = [this](size_t from, size_t to) {
        int w = 0;
        for (size_t i = from; i < to; ++i) w = std::max(w, TextWidth(Captions[i]->Caption()));
        return w;
    };
    // Row k of a column (0 at the top) of `rows` rows, bottom coordinate.
    const auto bottomOf = [gap, row](int k, int rows) { return gap + (rows - 1 - k) * (row + gap); };
    // The first column takes elements 1 to 17, the second elements 18 to 32 and the two files,
    // also 17 rows. Bottom coordinates grow upwards: with row 20 and gap 4, row 0 lies at 4 + 16 *
    // 24 = 388 and row 16 at 4.
    constexpr int kPrimera = 17;
    const int w1 = widest(0, kPrimera);
    const int edit = Lineas[0]->Width();
    const int x2 = gap + w1 + gap + edit + gap + edit + gap;
    const int w2 = widest(kPrimera, kFilas);
    for (int r = 0; r < kFilas; ++r) {
        const bool first = r < kPrimera;
        const int k = first ? r : r - kPrimera;
        const int y = bottomOf(k, kPrimera);
        const int x = first ? gap : x2;
        const int w = first ? w1 : w2;
        Captions[static_cast<size_t>(r)]->SetBounds(x, y, w, row);
        if (r < kElementos) {
            Lineas[static_cast<size_t>(r)]->SetBounds(x + w + gap, y, edit, row);
            Columnas[static_cast<size_t>(r)]->SetBounds(x + w + gap + edit + gap, y, edit, row);
        } else {
            (r == kElementos ? Fondo : Logo)->SetBounds(x + w + gap, y, Fondo->Width(), row);
        }
    }
    // The second column ends at its column edits or at the wider file edit, whichever reaches
    // further. Hidden rows keep their place, so the size does not depend on them.
    const int width = std::max(RightPlusGap(*Columnas[kElementos - 1]), RightPlusGap(*Logo));
    const int height = TopPlusGap(*Lineas[0]);
    // Set only when the size differs, so a Resize caused by SetBounds finds nothing left to do and
    // the calls end.
    if (Width() != width || Height() != height) SetBounds(Left(), Bottom(), width, height);
}
