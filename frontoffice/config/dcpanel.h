// TDcPanel: the connection page "Centralita de teléfono". The hotel's exchange model, its port
// (a serial port or the call file "Archivo"), the account calls are charged under, how they are
// priced, and whether the exchange is wired to this workstation (settings keys `centralita` and
// `centralitafile`). In debug mode also the line layouts of the exchange models (TCtBox for call
// lines, TClBox for room-status lines), each storing at once only its own fields of the model,
// and "Importar", which reads the call file "cent.txt" of the local data folder into an empty
// LLAMADAS (ImportCallFile).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "frontoffice/client/records/centtel.h"
#include "frontoffice/client/records/defcent.h"
#include "frontoffice/config/xepanel.h"
#include "frontoffice/foundation/windows/qform.h"

class TQButton;

// What an import of "cent.txt" did.
struct TCallImport {
    int Result = 0;     // 0, or the failure that stopped it (reported)
    bool Done = false;  // false: nothing read (the call file holds records, or no file)
    int Lines = 0;      // non-empty lines read
    int Calls = 0;      // calls stored in LLAMADAS (and charged when they carry an amount)
    int States = 0;     // rooms marked clean
    int Skipped = 0;    // records that gave no event, or a call kept neither by amount nor by DEFCENT byte 84
    std::string Text;   // the closing message
};

// The file the import reads: the local data folder (`localdata`, else the data folder) joined
// with "cent.txt".
std::string CallFilePath();
// Reads the call file with model's line layout (multi-line records when its minimum length is
// below its furthest field start), each line parsed with the settings taken at start
// (ParseLlamada): a room-status event marks the extension's rack row clean; a call with an
// amount, or any call when DEFCENT byte 84 is set, is charged and stored in LLAMADAS in one write
// group. Nothing is read while LLAMADAS holds records.
TCallImport ImportCallFile(const CT_RECORD& model, const std::string& path);

// One field of a layout box: its caption (TModBevel syntax), the CENTTEL bytes it edits and how.
struct TLayoutField {
    const char* Caption;
    int Offset;
    char Type;  // 'n' 16-bit position or length, 'N' the model name, 'c' one character, 'b' byte flag, '1'/'2' bit of byte 86
};

// A box of the exchange model's line layout: a working copy of one CENTTEL record, its own
// "Aceptar"/"Cancelar" after a change, and on accept only its own fields written onto the stored
// model, so accepting one box never undoes the other's stored change. Its window left with the
// box's edits not yet accepted asks whether to save them.
class TLayoutBox : public TQGroupBox, public TPendingEdits {
public:
    TLayoutBox(TComponent* owner, std::vector<TLayoutField> fields);
    void SetupComponent() override;
    void Resize() override;

    void Fill(const CT_RECORD& record);  // the working copy and the controls
    void ShowFields();
    void ReadFields();
    // 0, or the failure (reported; a box without a model is refused with a message).
    [[nodiscard]] int Accept();
    void CancelEdit();
    void FieldChange(TObject* sender);
    void ShowButtons(bool visible);
    bool ButtonsShown() const;

    bool HasPendingEdits() const override { return ButtonsShown(); }
    bool SavePendingEdits() override { return Accept() == 0; }
    void DropPendingEdits() override { CancelEdit(); }

    TControl* Field(int n) const;  // 1-based, in the order of the field table
    CT_RECORD Record{};
    TModBevel* EditPanel = nullptr;
    bool Filling = false;

private:
    std::vector<TLayoutField> table_;
    std::vector<std::string> captions_;
    std::vector<int32_t> kinds_, lengths_;
    std::vector<TControl*> fields_;
};

class TCtBox : public TLayoutBox {
public:
    explicit TCtBox(TComponent* owner);
};

class TClBox : public TLayoutBox {
public:
    explicit TClBox(TComponent* owner);
};

class TDcPanel : public TConnectionPage {
public:
    enum Row : int {
        rCentralita = 1,
        rComport,
        rCuenta,
        rPrecio,
        rPrecioMinimo,
        rAplicarSiempre,
        rDias,
        rImprimirNumero,
        rPesetas,
        rBaud,
        rDatabits,
        rStopbits,
        rParidad,
        rConectado,
        rBidireccional,
        rSinImporte,
        rTarificar,
        rArchivo,
    };
    static constexpr int kFilePort = 8;  // "Archivo"

    using TConnectionPage::TConnectionPage;
    void SetupComponent() override;
    void Resize() override;
    void ShowRecord() override;
    [[nodiscard]] int Save() override;
    void SetReadOnly(bool flag) override;  // also no import: it writes

    void ToggleLayout(TObject* sender);
    void ImportClick(TObject* sender);
    void FillCallLayout(const CT_RECORD& record);
    void FillStatusLayout(const CT_RECORD& record);

    DC_RECORD Record{};
    TQButton* LayoutButton = nullptr;  // "Llamadas / Estado", debug mode only
    TQButton* ImportButton = nullptr;  // "Importar", debug mode only
    TCtBox* CallLayout = nullptr;
    TClBox* StatusLayout = nullptr;
    TCallImport LastImport;

protected:
    void PageFieldChange(TObject* sender) override;

private:
    CT_RECORD ChosenModel() const;                                              // the model of the list's item, zeros when none
    void ShowSerial(uint8_t baud, uint8_t bits, uint8_t stop, uint8_t parity);  // the four lists
};
