// salones::TSalonRedodid: one banquet or meeting-hall booking in memory: its header, its hall days
// (SALONRES, working and as loaded or last saved), its agency, client and company, the invoices
// found at load and its notes. Save, Anular, Eliminar and SaveMemo are each one write group after
// their locks (lock, group, commit, unlock); on any failure nothing is written, the cursor's
// message tells it and the object is left as it was before the call.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/records/empresa.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/records/salextra.h"
#include "frontoffice/client/records/salonres.h"
#include "frontoffice/redodidtion/facturasconocidas.h"

struct TAskFacturaOpciones;

namespace salones {

// A hall session that another booking holds, or that a booked hall sharing its space blocks, on
// a day the save gives this booking: nothing written, the hall, session and date told.
constexpr int kSalonOcupado = 9750;
// Eliminar of a booking with a charged extra: "Redodid tiene extras, no se puede borrar".
constexpr int kRedodidConExtras = 9751;

class TSalonPrintFactura;

class TSalonRedodid {
public:
    TSalonRedodid() = default;
    // A request whose thread still runs ends without reaching this object.
    ~TSalonRedodid();
    TSalonRedodid(const TSalonRedodid&) = delete;
    TSalonRedodid& operator=(const TSalonRedodid&) = delete;

    // Loads the header with that locator (EGRE): 0, or kNotFound with nothing held.
    [[nodiscard]] int LoadByLocalizador(int32_t localizador);
    // Working header := cabecera; reads the days when none are held (they and the header then
    // become the as-loaded ones); finds the invoices again. 0, or a read's failure.
    int SetEgRecord(const EG_RECORD& cabecera);

    int32_t GetLocalizador() const { return header_.Localizador; }
    const EG_RECORD& GetEgRecord() const { return header_; }
    const EG_RECORD& GetLoadedEgRecord() const { return loadedHeader_; }
    // The working header only (the panels' edits); the days stay.
    void PutEgRecord(const EG_RECORD& cabecera) { header_ = cabecera; }
    int32_t HeaderRecNo() const { return headerRecNo_; }

    // The cached record, read again (AGNUMERO, CLNUMERO, EMNUMERO) when the working header names
    // another number.
    const AG_RECORD& GetAgRecord();
    const CL_RECORD& GetClRecord();
    const EM_RECORD& GetEmRecord();
    // The code of the last read of the agency, client or company that failed (the record then
    // empty), 0 when none has since the header was set.
    int LecturaFallida() const { return lecturaFallida_; }
    // The agency and company when none is cached and the header names one.
    void LoadAgEmRecords();

    // The working days, in date order from the arrival: the day of date d is entry d - arrival.
    int GetDiaCount() const { return static_cast<int>(dias_.size()); }
    // A zero record outside the list.
    SR_RECORD GetDia(int index) const;
    // Out of the list: nothing.
    void PutDia(int index, const SR_RECORD& dia);
    void SetDias(std::vector<SR_RECORD> dias) { dias_ = std::move(dias); }
    const std::vector<SR_RECORD>& GetLoadedDias() const { return loadedDias_; }
    // The persons of the day of that date; 0 / nothing outside the list.
    int32_t GetPersonas(uint16_t fecha) const;
    void SetPersonas(int32_t personas, uint16_t fecha);

    // The notes: what SetMemo was given, or the header's memo as LoadMemo read it.
    const std::string& GetMemo() const { return notas_; }
    void SetMemo(std::string notas) { notas_ = std::move(notas); }
    int LoadMemo();
    // Stores the notes as the header's memo, under the header's lock, refused (kRedodidCambiada,
    // nothing written) when the stored header is not the as-loaded one; no other header field is
    // written. The memo number and the new stamp go into the working and the as-loaded header.
    [[nodiscard]] int SaveMemo();
    // The header, its days and the notes as stored now become the working and the as-loaded ones
    // (the invoices found again, the cached agency, client and company read again when named).
    // 0, or a read's failure with the object as it was.
    [[nodiscard]] int Releer();

    // Header and days (a date-by-date merge of the as-loaded and the working days). A new booking
    // draws its locator under the ENGRUPO lock; an existing one holds its header's lock and is
    // refused (kRedodidCambiada) when the stored header is not the as-loaded one. Days that give
    // the booking hall sessions are checked under the SALONRES lock (kSalonOcupado).
    [[nodiscard]] int Save();
    // Save, then the working header and days become the as-loaded ones (only when it succeeded).
    [[nodiscard]] int SaveAndKeep();
    void KeepDias() { loadedDias_ = dias_; }
    // Every day kept with its locator and date, no halls and no persons; the hall extras deleted.
    [[nodiscard]] int Anular();
    // Header, days, hall extras and extras deleted, unless an extra is charged (kRedodidConExtras,
    // told), checked again under the header's lock.
    [[nodiscard]] int Eliminar();
    // The hall extras of one day, hall and session (SXREFE): 0 with the stored record, kNotFound
    // with a zero record carrying the key, or the read's failure.
    [[nodiscard]] int LeerSalExtra(uint16_t fecha, int32_t salon, int16_t sesion, SX_RECORD& registro) const;
    // Writes `registro` (its key and items) over `cargado`, what LeerSalExtra gave for that key:
    // added, updated over the stamp it was read with, or deleted when it has no item; nothing
    // when it has none and none is stored. One group under the SALEXTRA lock; a record added,
    // changed or deleted meanwhile is refused (9017, told) and nothing is written. On success
    // `registro` is what is stored (a zero record with the key when none is).
    [[nodiscard]] int GuardarSalExtra(SX_RECORD& registro, const SX_RECORD& cargado);
    // SaveAndKeep and GuardarSalExtra as one operation: after the header's lock and the SALEXTRA
    // lock, the booking and the day's hall extras in one group, both stored or neither.
    [[nodiscard]] int SaveAndKeepConSalExtra(SX_RECORD& registro, const SX_RECORD& cargado);
    // An EXTRAS record of the booking has a non-zero amount.
    bool HasExtras() const;

    // The invoices found at load.
    bool TieneFacturas() const { return tieneFacturas_; }
    bool TieneFacturaNormal() const { return tieneNormal_; }
    bool TienePrepago() const { return tienePrepago_; }
    bool TieneAbonoPrepago() const { return tieneAbono_; }
    uint16_t FechaFactura() const { return fechaNormal_; }
    uint16_t FechaPrepago() const { return fechaPrepago_; }
    uint16_t FechaAbonoPrepago() const { return fechaAbono_; }
    FA_RECORD factura{};  // the normal invoice; the invoice browser puts the one it reprints here
    FA_RECORD prepago{};
    FA_RECORD abonoPrepago{};
    // The issued invoices this hall booking knows (since its load).
    TFacturasConocidas& Conocidas() { return conocidas_; }

    // ---- invoicing ----
    // The options of the last invoicing: the dialog's, then those the computation ran with.
    struct OpcionesFactura {
        char Titular = 'C';
        uint8_t Pantalla = 0;
        int32_t Copias = 0;
        char Tipo = ' ';
        int32_t Formato = 0;
        int32_t Operador = 0;
        int16_t FormaPago = 0;
        uint8_t Imprimir = 0;
        uint8_t Fax = 0;
        uint8_t Pdf = 0;
        int32_t Numero = 0;  // the invoice to print again, 0 = find or create
    };
    OpcionesFactura opcionesFactura;
    // Called once an invoicing has ended: the dialog cancelled, or after its last request.
    std::function<void(TSalonRedodid*)> OnFacturado;
    // The invoice-options dialog for halls (origin 'S'); without a registered dialog the operator
    // is told and OnFacturado is called.
    void Facturar();
    void AskFacturaAccept(const TAskFacturaOpciones& opciones);
    void DoFacturado();
    // The request of the options: a preview stores nothing; printing it from the preview starts
    // the post-preview request, and after it the electronic copy when configured.
    void PrintFactura();
    void PrintFromPreview();
    void FacturaTerminada(TSalonPrintFactura* request);
    // A request of the booking runs: the booking is not to be edited, saved or freed.
    bool Facturando() const;
    TSalonPrintFactura* PeticionFactura() const { return peticion_.get(); }
    TSalonPrintFactura* PeticionPreview() const { return postPreview_.get(); }
    TSalonPrintFactura* PeticionElectronica() const { return electronica_.get(); }

    // What the last refusal named (kSalonOcupado): hall, session and date.
    struct Ocupado {
        int32_t salon = 0;
        int sesion = 0;
        uint16_t fecha = 0;
    };
    const Ocupado& SalonOcupado() const { return ocupado_; }

private:
    friend class SalonSaver;
    int LoadDias();
    int LoadFacturas();
    // After a writing verb that succeeded, what it wrote becomes the as-loaded copy.
    int Keep(int rc);

    EG_RECORD header_{}, loadedHeader_{};
    int32_t headerRecNo_ = 0;
    std::vector<SR_RECORD> dias_, loadedDias_;
    std::string notas_;
    AG_RECORD agencia_{};
    CL_RECORD cliente_{};
    EM_RECORD empresa_{};
    bool tieneFacturas_ = false, tieneNormal_ = false, tienePrepago_ = false, tieneAbono_ = false;
    TFacturasConocidas conocidas_;
    uint16_t fechaNormal_ = 0, fechaPrepago_ = 0, fechaAbono_ = 0;
    Ocupado ocupado_;
    int lecturaFallida_ = 0;
    std::shared_ptr<TSalonPrintFactura> peticion_, postPreview_, electronica_;
};

}  // namespace salones
