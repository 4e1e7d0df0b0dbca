// The members of the code-table box family: each says only where its items come from (a
// replicated table, the Spanish geography tables or a fixed list); the rest is TTdBox's.
// Also the two small plain choice boxes of the same screens (THabTituloBox, TPartGrupoBox).
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "frontoffice/client/records/cextra.h"
#include "frontoffice/masterdata/codebox.h"

// ---- fixed lists ----

class TTarjetaBox : public TTdBox {  // "Efectivo" (code 0), then the offered card types
public:
    using TTdBox::TTdBox;
    void Fill() override;
    // Code 0 shows "Efectivo" while the box offers it (the base would show no choice).
    void SetCode(int32_t code) override;
    void SetConEfectivo(bool flag);  // item 0 reads "Efectivo" or is empty
    uint8_t ConEfectivo = 0;
};

class TSexoBox : public TTdBox {
public:
    using TTdBox::TTdBox;
    void Fill() override;
};

class TTipoDocBox : public TTdBox {
public:
    using TTdBox::TTdBox;
    void Fill() override;
};

class TTipoIvaBox : public TTdBox {  // VAT classes 0..4, no empty item
public:
    using TTdBox::TTdBox;
    void Fill() override;
};

class TAntiguedadBox : public TTdBox {  // "Todos" and four ages, no empty item, "Todos" chosen
public:
    using TTdBox::TTdBox;
    void SetupComponent() override;
    void Fill() override;
};

class TPasarelaBox : public TTdBox {
public:
    using TTdBox::TTdBox;
    void Fill() override;
};

class TDocumentTipoBox : public TTdBox {
public:
    using TTdBox::TTdBox;
    void Fill() override;
};

class TTipoEstablecimientoBox : public TTdBox {
public:
    using TTdBox::TTdBox;
    void Fill() override;
};

// "Todos", then the origins of calls whose connection is set up; the code is the item index.
class TOrigenLLamadaBox : public TTdBox {
public:
    using TTdBox::TTdBox;
    void Fill() override;
    // 0 for "Todos" or nothing; 1 exchange, 2 point of sale, 3 pay TV, 4 room-state change.
    int32_t GetOrigen() const;
    int32_t PosCentralita = 0, PosTpv = 0, PosPayTv = 0, PosCambioEstado = 0;
};

// The voucher-book kinds of an agency, with codes of their own.
class TTalonarioBox : public TTdBox {
public:
    using TTdBox::TTdBox;
    void SetupComponent() override;
    void Fill() override;
    // A code no item carries selects nothing and keeps the code kept before.
    void SetCode(int32_t code) override;
    int32_t GetCode() override;  // with nothing selected, the kept code
};

// ---- geography, sorted, own codes ----

class TGeografiaBox : public TTdBox {
public:
    TGeografiaBox(TComponent* owner, std::function<int32_t()> count, std::function<std::string(int32_t)> name);
    void SetupComponent() override;
    void Fill() override;
    int32_t CodeOfText(const std::string& text) override;
    std::string TextOfCode(int32_t code) override;

private:
    std::function<int32_t()> count_;
    std::function<std::string(int32_t)> name_;
};

class TNacionBox : public TGeografiaBox {
public:
    explicit TNacionBox(TComponent* owner);
};

class TComunidadBox : public TGeografiaBox {
public:
    explicit TComunidadBox(TComponent* owner);
};

class TProvinciaBox : public TGeografiaBox {
public:
    explicit TProvinciaBox(TComponent* owner);
};

// ---- replicated tables listed by position (item i = table position i) ----

// Lists a table's names in table order; the code of an item is its record's key.
class TPositionsBox : public TTdBox {
public:
    using RecordText = std::function<std::string(const uint8_t* record)>;
    TPositionsBox(TComponent* owner, const char* table, RecordText text, int widthCells);
    void SetupComponent() override;
    void Fill() override;

private:
    const char* tableName_;
    RecordText text_;
    int width_;
};

#define PRAVELDOMO_POSITIONS_BOX(Class)                                                                                          \
    class Class : public TPositionsBox {                                                                                         \
    public:                                                                                                                      \
        explicit Class(TComponent* owner);                                                                                       \
    };
PRAVELDOMO_POSITIONS_BOX(TUbicaBox)
PRAVELDOMO_POSITIONS_BOX(TTecnicoBox)
PRAVELDOMO_POSITIONS_BOX(TPqBox)
PRAVELDOMO_POSITIONS_BOX(TTarifaBox)
PRAVELDOMO_POSITIONS_BOX(TListaDeCorreoBox)
PRAVELDOMO_POSITIONS_BOX(TProcedenciaBox)
PRAVELDOMO_POSITIONS_BOX(TTipoClienteBox)
PRAVELDOMO_POSITIONS_BOX(TCuentaBox)
PRAVELDOMO_POSITIONS_BOX(TBancoBox)
PRAVELDOMO_POSITIONS_BOX(TSalonBox)
PRAVELDOMO_POSITIONS_BOX(THabTipoBox)
PRAVELDOMO_POSITIONS_BOX(TTemporadaBox)
PRAVELDOMO_POSITIONS_BOX(THabitacionBox)
#undef PRAVELDOMO_POSITIONS_BOX

// The invoice layouts, starting on the hotel's default layout (GENDAT).
class TFactDocuBox : public TPositionsBox {
public:
    explicit TFactDocuBox(TComponent* owner);
    void SetupComponent() override;
};

// The discounts; a discount for another number of nights than the stay's is refused.
class TDeBox : public TPositionsBox {
public:
    explicit TDeBox(TComponent* owner);
    void ItemSelected(int index) override;
    int32_t Noches = 0;  // the stay in nights, written by the owning panel

private:
    bool restoring_ = false;
};

// ---- replicated tables with own codes, sorted by name ----

// The names of a table's offered records with their codes; sorted when `sorted` says so at the
// build, then mapped through the program-wide table (records left out count too).
class TNamedCodesBox : public TTdBox {
public:
    using RecordText = std::function<std::string(const uint8_t* record)>;
    using RecordOffered = std::function<bool(const uint8_t* record)>;
    TNamedCodesBox(TComponent* owner, const char* table, RecordText text, RecordOffered offered, std::function<bool()> sorted,
                   int widthCells);
    void SetupComponent() override;
    void Fill() override;
    int32_t CodeOfText(const std::string& text) override;
    std::string TextOfCode(int32_t code) override;

protected:
    const char* tableName_;
    RecordText text_;
    RecordOffered offered_;
    std::function<bool()> sorted_;
    int width_;
};

class TCuentaGastoBox : public TNamedCodesBox {
public:
    explicit TCuentaGastoBox(TComponent* owner);
};

class TSociedadBox : public TNamedCodesBox {
public:
    explicit TSociedadBox(TComponent* owner);
};

class TIntermediarioBox : public TNamedCodesBox {  // sorted under "Intermediarios ordenados"
public:
    explicit TIntermediarioBox(TComponent* owner);
};

class TQtBox : public TNamedCodesBox {  // charge kinds without a fixed amount
public:
    explicit TQtBox(TComponent* owner);
};

// The extra-charge accounts as CuentaExtraText; sorted under "Conceptos de extras ordenados",
// as wide as the widest text plus 4 cells.
class TCuentaExtraBox : public TNamedCodesBox {
public:
    explicit TCuentaExtraBox(TComponent* owner);
    void SetupComponent() override;
};

// The name of an extra-charge account; under "Conceptos de extras ordenados" followed by its VAT
// rate on the business date (" 21,00% I.V.A.", " incluida") or " sin I.V.A.", and ", comisionable".
std::string CuentaExtraText(const CE_RECORD& record);

// Room extensions (the room number when a room has none) and the hotel's own extensions,
// shown through "LZZZ9" and sorted.
class TExtensionBox : public TTdBox {
public:
    using TTdBox::TTdBox;
    void SetupComponent() override;
    void Fill() override;
    int32_t CodeOfText(const std::string& text) override;
    std::string TextOfCode(int32_t code) override;
};

// Shows only the mailing lists of a mask (bit code - 1 for each list 1..32); the code is the
// item index. Nothing at the build.
class TSelectedListasDeCorreoBox : public TTdBox {
public:
    using TTdBox::TTdBox;
    void Fill() override;
    void Refill() override;
    void SetMask(uint32_t mask);  // follows MAILING from then on
    uint32_t Mask = 0;
};

// ---- plain choice boxes ----

class THabTituloBox : public TQComboBox {  // the kinds of accommodation unit
public:
    explicit THabTituloBox(TComponent* owner);
    void SetupComponent() override;
    void SetTipo(int32_t kind);  // ignored outside 0 .. count - 1
    int32_t GetTipo() const { return ItemIndex(); }
};

class TPartGrupoBox : public TQComboBox {  // rate per room ('P') or per person ('G')
public:
    explicit TPartGrupoBox(TComponent* owner);
    void SetupComponent() override;
    void SetTipo(char letter);  // other letters than 'G' and 'P' keep the kept letter
    char GetTipo();

private:
    char letter_ = 0;
};
