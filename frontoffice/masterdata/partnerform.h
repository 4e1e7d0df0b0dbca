// TPartnerForm: what the maintenance forms of partners (clients, companies, suppliers,
// intermediaries) share: the group box "Datos generales" with one label and one control per field
// of a caption table, the "Opciones" button box, the exit bar, browsing and editing, the number
// check on leaving the number field, the change events for the opener and the deletion's
// confirmation. The forms derive from it and add their record, checks and save.
#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/foundation/windows/altaincierta.h"
#include "frontoffice/foundation/windows/qform.h"

struct CX_RECORD;
class TButtonBox;
class TListasDeCorreoForm;
class TSelectedListasDeCorreoBox;
class TExitBar;
class TLabel;
class TNEdit;
class TQEdit;
class TQGroupBox;

// One row of a form's caption table. A caption beginning with "-" continues the previous row to
// its right; "#" puts an alternative control in the place of the previous one; the prefix is not
// shown. Length is the maximum of a plain text edit, 0 for other controls.
struct TPartnerField {
    const char* Caption;
    int16_t Length;
};

// The accounting settings (CONTAUX record 1); zero-filled while there is none.
CX_RECORD ReadContaux();

class TPartnerForm : public TQForm {
public:
    explicit TPartnerForm(TComponent* owner);
    // Rows stacked upwards from the bottom of "Datos generales", last field lowest; below it the
    // controls of Below (bottom first) and the exit bar; "Opciones" right of the group box.
    void Resize() override;

    // Browsing (exit shown, "Opciones" enabled where OptionsAllowed) or editing (accept and cancel).
    virtual void SetEditing(bool editing);
    bool Editing() const;
    // A change of a control: editing, unless the form is loading.
    void Changed(TObject* sender);
    // Leaving the number field: a number other than the loaded one that another record holds is
    // refused with "Número ya existe", the loaded number comes back and keeps the focus.
    void CheckNumero(TObject* sender);
    // The "Opciones" box's click: Button := the pressed number, then ButtonClick.
    void OptionsClick(TObject* sender);
    // The mailing-lists chooser on Listas's set; a set changed there (ListsChanged, when the
    // chooser closes) goes into Listas and enters editing.
    void ListsButtonClick(TObject* sender);
    void ListsChanged(TListasDeCorreoForm& form);

    int32_t Button = 0;
    std::function<void(TObject*)> OnButton, OnNumeroChanged, OnNombreChanged, OnCifChanged;
    bool Choosing = false;  // kept for the lists that open the form to choose

    bool Loading = false;      // the record is being shown: change handlers do nothing
    int32_t LoadedNumero = 0;  // the stored record is located by it
    bool Nuevo = false;        // the record is not stored yet
    bool Arranging = false;

    TQGroupBox* Datos = nullptr;
    TButtonBox* Opciones = nullptr;
    TExitBar* ExitBar = nullptr;
    TNEdit* NumeroEdit = nullptr;       // field 1
    std::vector<std::string> Captions;  // as in the table, prefixes included
    std::vector<TLabel*> Labels;
    std::vector<TControl*> Fields;                 // field n at n - 1
    std::vector<bool> RowVisible;                  // per field; a hidden row takes no place
    std::vector<TControl*> Below;                  // between the exit bar and the group box, bottom first
    TSelectedListasDeCorreoBox* Listas = nullptr;  // the form's mailing lists, when it has them
    bool ListasModificadas = false;                // the chooser changed them since the load

protected:
    // Caption, "Datos generales" with its fields, "Opciones" and the exit bar. Make builds the
    // control of field n (1-based) when it is not a plain text edit; it returns nullptr for one.
    void BuildFields(const std::string& caption, std::span<const TPartnerField> table, int numberDigits,
                     const std::function<TControl*(int n)>& make);
    // One label and one control per row of the table inside box (a plain text edit where make
    // gives nullptr, its changes calling Changed), appended to the vectors.
    void BuildRows(TQGroupBox* box, std::span<const TPartnerField> table, const std::function<TControl*(int n)>& make,
                   std::vector<std::string>& captions, std::vector<TLabel*>& labels, std::vector<TControl*>& fields,
                   std::vector<bool>& visible);
    // Rows stacked upwards from the bottom of box, the first row on top; the box fits them.
    static void ArrangeRows(TQGroupBox* box, const std::vector<std::string>& captions, const std::vector<TLabel*>& labels,
                            const std::vector<TControl*>& fields, const std::vector<bool>& visible);
    // An account with anything but digits is refused ("Cuenta contable sólo admite cifras: …").
    // With obligatoria: an empty account is refused with "Cuenta contable obligatoria", one whose
    // length is not CONTAUX's account length (when that is not 0) with "Cuenta tiene que tener N
    // digitos". False after a refusal.
    static bool CheckCuenta(bool obligatoria, const std::string& cuenta);
    // A Spanish tax id typed (other than the stored one) with a check character that does not
    // correspond (IdFiscalError) is refused, the focus on its field; a foreign one passes. False
    // after a refusal.
    static bool CheckIdFiscal(TControl& field, const std::string& stored);
    // A name field (number n) left blank is refused with "Falta el nombre", the focus on it. False
    // after a refusal.
    bool CheckNombre(int n);
    // After a write that failed with rc (reported), watched by `watch` made before it: a refusal,
    // also of a record changed at another workstation meanwhile, keeps what was typed and the form
    // in editing ("Cancelar" then shows what is stored); a write a lost server cut off (its
    // outcome unknown) shows the stored record through ReloadStored and says so (a read that
    // fails is said, and the form stays as it was). A new record has nothing stored to show and
    // stays as typed, its number kept when the save added it (Alta): the next accept looks for it.
    void AfterFailedSave(int rc, const TAltaIncierta::TGuardia& guardia);
    // Before a save: a new record whose last save a lost server cut off is looked for first. False
    // when nothing is to be written now: it could not be read (said), or it is stored (`record`
    // := it as stored, `grabado` shows it as after a save, then kAltaYaGrabada is said).
    template <typename R> bool AltaPorGrabar(R& record, const std::function<void()>& grabado)
    {
        if (!Nuevo) return true;
        const TAltaIncierta::TAntes antes = Alta.Antes();
        if (antes != TAltaIncierta::TAntes::Grabada) return antes == TAltaIncierta::TAntes::Grabar;
        record = Alta.Registro<R>();
        grabado();
        AltaYaGrabada();
        return false;
    }
    void AltaYaGrabada();
    TAltaIncierta Alta{""};  // the data file a new record is added to, set by the form
    // The record as stored now shown, out of editing; false when it could not be read (or is gone).
    virtual bool ReloadStored() = 0;
    // The record numbered `numero` as `index` finds it now, into `record`; false, `record` as it
    // was, when it cannot be read (or is gone).
    template <typename R> static bool ReadStored(const char* index, int32_t numero, R& record)
    {
        OwnCursor ix(index);
        ix->Clear();
        ix->Rec<R>().Numero = static_cast<decltype(R::Numero)>(numero);
        if (!ix->Find()) return false;
        record = ix->Rec<R>();
        return true;
    }
    // Asks "¿Está seguro?" with no question above it.
    bool ConfirmDelete() { return Confirm(""); }
    // Error box with the text (the beep before it).
    static void Refuse(const std::string& text);

    virtual bool OptionsAllowed() const { return true; }
    virtual bool NumeroExists(int32_t numero) = 0;
    virtual void ButtonClick();  // the buttons the form does not handle: OnButton
    virtual void Save(TObject* sender) = 0;
    // The record as stored now, out of editing (a new one: as it was before the typing); when it
    // cannot be read, said, and the form stays in editing with what was typed.
    virtual void Cancel(TObject* sender);
    virtual void ShowRecord() = 0;
};
