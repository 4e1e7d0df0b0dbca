// THdPanel: rooms.
#include "frontoffice/config/hdpanel.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/keylocks.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/extens.h"
#include "frontoffice/client/records/habocu.h"
#include "frontoffice/client/records/habplan.h"
#include "frontoffice/client/records/habrack.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/config/codetablepages.h"
#include "frontoffice/config/pagefill_p.h"
#include "frontoffice/controls/aligngrid.h"
#include "frontoffice/controls/modbevel.h"
#include "frontoffice/controls/pagegrid.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/helpers/centralita.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/masterdata/carhabselect.h"
#include "libraries/recordstore/writegroup.h"

namespace {

constexpr int kGridRowsHdpanel = 11;  // the titles and ten rooms
constexpr int kSlots = 300;           // planning slots of a day

// The main window's HABDEF callback, given back when the page goes.
void RebuildExtensOnChange(int32_t) { (void)RebuildExtens(); }

// An unknown type number yields an all-zero record instead of an error, so SaveRecord then takes
// colour 0 for the room.
HT_RECORD TypeRecord(int32_t tipo)
{
    OwnTable t("HATIPO");
    return t->Find(tipo) ? t->Rec<HT_RECORD>() : HT_RECORD{};
}

// The room's slot taken out of one planning day, the later ones moving up; false when the day
// holds no slot of the room.
bool CloseGap(HP_RECORD& day, int32_t room)
{
    // Slots are packed from index 0 and the first one with room 0 ends the day, so the scan stops
    // there and at = -1 means the room is not on this day.
    int at = -1;
    for (int i = 0; i < kSlots && day.Slots[i].Habitacion != 0; ++i)
        if (day.Slots[i].Habitacion == room) {
            at = i;
            break;
        }
    if (at < 0) return false;
    // Moves every slot behind the gap down by one. With the room at index 297 the count is 300 - 1
    // - 297 = 2, so 298 and 299 move to 297 and 298; at index 299 the count is 0 and nothing
    // moves.
    std::memmove(&day.Slots[at], &day.Slots[at + 1], sizeof(HpSlot) * static_cast<size_t>(kSlots - 1 - at));
    // After the move the last slot still holds its old content, which on a full day would list
    // that room twice. Clearing it also guarantees an empty slot at the end of the list.
    day.Slots[kSlots - 1] = HpSlot{};
    return true;
}

// A booking holds the room from the business date on: in the rack (staying or leaving today), in
// the yearly occupancy or in a planning day. 0 free, kHabitacionConOcupacion, or a read that failed.
int OcupadaDesde(int32_t room, uint16_t hoy)
{
    {
        OwnTable rack("HABRACK");
        if (rack->Find(room) && (rack->Rec<HR_RECORD>().HR_LOCALIZADOR != 0 || rack->Rec<HR_RECORD>().HR_LOCSALIDA != 0))
            return kHabitacionConOcupacion;
    }
    OwnCursor ocu("HCNUFE");
    ocu->Clear();
    ocu->Rec<HC_RECORD>().Habitacion = static_cast<int16_t>(room);
    // The key's year is the day number of its 1 January, so the search starts at the business year
    // and passes over earlier ones. A business date of 0 starts at the room's first year.
    ocu->Rec<HC_RECORD>().Anyo = hoy == 0 ? uint16_t{0} : FirstDayOfYear(hoy);
    bool more = ocu->Search();
    for (; more && ocu->Rec<HC_RECORD>().Habitacion == room; more = ocu->Next()) {
        const HC_RECORD& hc = ocu->Rec<HC_RECORD>();
        // Localizador is indexed by days since 1 January. If hoy is 31 days after hc.Anyo the
        // check starts at index 31, which is 1 February; a year beginning after hoy is checked
        // from index 0.
        const int from = hoy > hc.Anyo ? hoy - hc.Anyo : 0;
        for (int i = from; i < 366; ++i)
            if (hc.Localizador[i] != 0) return kHabitacionConOcupacion;
    }
    // The loop ends either on another room's record, where more is still true, or because no
    // record came. Only the second case can hide a read error, and it must not pass for a free
    // room.
    if (!more && !IsNoRecord(ocu->Result)) return ocu->Result;
    OwnCursor plan("HPFECHA");
    plan->Clear();
    plan->Rec<HP_RECORD>().Fecha = hoy;
    // Planning days are keyed by date alone, so every day from the business date on has to be read
    // and its slots searched. A slot naming the room with Localizador 0 does not count as a
    // booking.
    for (more = plan->Search(); more; more = plan->Next()) {
        const HP_RECORD& day = plan->Rec<HP_RECORD>();
        for (int i = 0; i < kSlots && day.Slots[i].Habitacion != 0; ++i)
            if (day.Slots[i].Habitacion == room && day.Slots[i].Localizador != 0) return kHabitacionConOcupacion;
    }
    return IsNoRecord(plan->Result) ? 0 : int{plan->Result};
}

// The room's occupancy keys, which every save giving, moving or pre-assigning the room holds:
// from the business date's year two years on, and every later year the room has occupancy of.
int LockOcupacion(TKeyLocks& locks, int32_t room, uint16_t hoy)
{
    std::vector<TKeyLock> keys;
    // Held in 32 bits because the first day after a year can exceed the 16-bit day numbers; in 16
    // bits it would wrap round to an early date instead of ending the loop.
    uint32_t enero = FirstDayOfYear(hoy);
    for (int y = 0; y < 3 && enero <= 0xFFFF; ++y, enero = LastDayOfYear(static_cast<uint16_t>(enero)) + 1u)
        keys.push_back(TKeyLock::Ocupacion(static_cast<int16_t>(room), static_cast<uint16_t>(enero)));
    // enero now stands at the start of the fourth year. With a business date in 2030 the loop has
    // added 2030, 2031 and 2032, and this search adds the years from 2033 on that have a record
    // for the room.
    OwnCursor ocu("HCNUFE");
    ocu->Clear();
    ocu->Rec<HC_RECORD>().Habitacion = static_cast<int16_t>(room);
    ocu->Rec<HC_RECORD>().Anyo = static_cast<uint16_t>(enero <= 0xFFFF ? enero : 0xFFFF);
    bool more = ocu->Search();
    for (; more && ocu->Rec<HC_RECORD>().Habitacion == room; more = ocu->Next())
        keys.push_back(TKeyLock::Ocupacion(static_cast<int16_t>(room), ocu->Rec<HC_RECORD>().Anyo));
    if (!more && !IsNoRecord(ocu->Result)) return ocu->Result;
    // All keys are requested in a single call, and the locks belong to the caller's object, so
    // they outlast this function.
    return locks.Lock(std::move(keys)) ? 0 : locks.Result();
}

}  // namespace

// Replaces the extension's entry in EXTENS. Either number may be 0: without an old one nothing is
// deleted, and without a new one the call is a plain removal, which is how DeleteRoom uses it.
void MoveExtensEntry(int32_t oldExtension, int32_t newExtension, int32_t habitacion, int32_t salon)
{
    OwnTable ex("EXTENS");
    // The deletion comes before the new entry is added, so a renumbered room can keep its
    // extension: with old and new both 317, the entry for 317 is replaced by one naming the new
    // room number.
    if (oldExtension != 0 && ex->Find(oldExtension)) (void)ex->Delete();  // reported by the table
    if (newExtension == 0) return;
    // The record buffer may still hold the entry just looked up, so it is reset before the new
    // values go in.
    EX_RECORD& r = ex->Rec<EX_RECORD>();
    r = EX_RECORD{};
    r.Estado = ' ';
    r.Extension = newExtension;
    r.Habitacion = habitacion;
    r.Salon = salon;
    (void)ex->Add();  // reported by the table
}

// A room without an extension of its own answers under its room number, so that number counts as
// taken. For room 101, extension 205 is refused if room 205 exists with Extension 0, but this last
// test lets it through if room 205 has 317. Extension 0 is never in use.
bool ExtensionEnUso(int32_t extension, int32_t room)
{
    if (extension == 0) return false;
    if (CheckExtensionAsignada(extension, true)) return true;
    if (extension == room) return false;
    OwnTable rooms("HABDEF");
    if (!rooms->Find(extension) || rooms->Rec<HD_RECORD>().Extension != 0) return false;
    DbReport(DbReportKind::Message, "Extensión asignada a habitación " + std::to_string(extension));
    return true;
}

THdPanel::~THdPanel()
{
    // The main window's callback comes back whatever way the page goes.
    if (callbackTaken_ && Table) Table->SetOnChange1(RebuildExtensOnChange);
}

void THdPanel::SetupComponent()
{
    TPageGridTablePanel::SetupComponent();
    Table = &SyncCatalog().Table("HABDEF");
    // While the page exists no callback rebuilds EXTENS on a change to HABDEF; StoreRoom and
    // DeleteRoom move the single affected entry themselves.
    Table->SetOnChange1({});
    callbackTaken_ = true;
    PopupMenu->AddCommand(kTableCommandNew);
    PopupMenu->AddCommand(kTableCommandDelete);

    const bool conNombre = OptHabConNombre();
    PageGrid->SetColCount(conNombre ? 4 : 3);
    PageGrid->SetRowCount(kGridRowsHdpanel);
    PageGrid->AddColumn("Número", "IZZZ9");
    if (conNombre) PageGrid->AddColumn("Nombre habitación", "X25");
    PageGrid->AddColumn("Tipo", "X25");
    PageGrid->AddColumn("Extensión", "IZZZ9");

    // Captions, kinds and lengths are parallel lists with one entry per row, so they must grow
    // together. Options leave rows out, which is why no fixed index can identify a field.
    auto row = [this](const char* caption, int32_t kind, int32_t length) {
        captions_.emplace_back(caption);
        kinds_.push_back(kind);
        lengths_.push_back(length);
    };
    row("Número", 3, 0);
    if (conNombre) row("Nombre habitación", 2, 25);
    row("Tipo", 1, 0);
    row("Extensión", 3, 0);
    if (OptColoresPorHabitacion()) row("Color para rack", 7, 0);
    if (OptSuprimirHabEnFact()) row("Suprimir nº", 4, 0);
    if (OptCaracteristicasHabitaciones()) row("^", 23, 0);  // the chooser in the label column
    // Needs one entry per row before it goes to EditPanel, because the loop after CreateFields
    // reads the created controls back from it.
    fields_.assign(captions_.size(), nullptr);
    EditPanel->CaptionArray = captions_;
    EditPanel->Kinds = kinds_;
    EditPanel->MaxLengths = lengths_;
    EditPanel->Fields = fields_;
    EditPanel->CreateFields(static_cast<int32_t>(captions_.size()));
    // Controls are recognised by class. Members whose row was left out stay null, so the other
    // methods test Nombre, Color, Suprimir and Caracteristicas before using them.
    for (TControl* field : fields_) {
        // Both numeric rows are of this class and only their order tells them apart: the first
        // becomes Number, the next Extension. The row for the room number must therefore stay
        // ahead of the one for the extension.
        if (auto* n = dynamic_cast<TNEdit*>(field)) {
            n->SetEType('I');
            n->SetEMask("ZZZ9");
            (Number ? Extension : Number) = n;
        } else if (auto* e = dynamic_cast<TQEdit*>(field)) {
            Nombre = e;
            Nombre->SetWidth(CharWidths(25));
        } else if (auto* c = dynamic_cast<TColorSelect*>(field)) {
            Color = c;
        } else if (auto* k = dynamic_cast<TQCheckBox*>(field)) {
            Suprimir = k;
        } else if (auto* s = dynamic_cast<TCarSelect*>(field)) {
            Caracteristicas = s;
        } else if (auto* t = dynamic_cast<TQComboBox*>(field)) {
            Tipo = t;
            Tipo->SetWidth(CharWidths(25));
        }
    }
    FillTypes();
    FillPage(0);
    WatchTable([this] { TableChanged(); });
    // Row 0 of the grid holds the titles, so row 1 is the first room.
    if (Table->Count() > 0) RowClick(PageGrid, 1);
    else ShowFilling(0);
}

void THdPanel::SetReadOnly(bool readOnly)
{
    TPageGridTablePanel::SetReadOnly(readOnly);
    if (readOnly && Color) Color->ReadOnly = true;
}

void THdPanel::SetModo(char modo)
{
    modo_ = modo;
    // Looking the command up first keeps a repeated call with 'A' from adding it to the menu
    // twice.
    if (modo == 'A' && !PopupMenu->Item(kHdAveriasCommand)) PopupMenu->AddCommand(kHdAveriasCommand);
}

void THdPanel::FillTypes()
{
    // TypeNumbers runs parallel to the combo's lines: line i shows the type whose number is
    // TypeNumbers[i]. ShowRecord and SaveRecord translate through it, so both lists must be
    // rebuilt together.
    TypeNumbers.clear();
    Tipo->Items().BeginUpdate();
    Tipo->Items().Clear();
    OwnTable t("HATIPO");
    for (bool more = t->First(); more; more = t->Next()) {
        TypeNumbers.push_back(int32_t{t->Rec<HT_RECORD>().Numero});
        Tipo->Items().Add(t->Rec<HT_RECORD>().Descripcion.Text());
    }
    Tipo->Items().EndUpdate();
}

void THdPanel::FillPage(int32_t)
{
    OwnTable types("HATIPO");
    // The name column exists only when its field does. With it the type is in column 2 and the
    // extension in 3, without it in 1 and 2.
    const int tipoCol = Nombre ? 2 : 1;
    FillPageRows(*this, [&](TSyncTable& walk, int row) {
        const HD_RECORD& hd = walk.Rec<HD_RECORD>();
        PageGrid->SetValue(0, row, int32_t{hd.Numero});
        if (Nombre) PageGrid->SetValue(1, row, hd.Nombre.Text());
        PageGrid->SetValue(tipoCol, row, types->Find(hd.Tipo) ? types->Rec<HT_RECORD>().Descripcion.Text() : std::string());
        PageGrid->SetValue(tipoCol + 1, row, int32_t{hd.Extension});
    });
}

void THdPanel::TableChanged()
{
    // saved_ is the number of the room just saved. The page scrolls to it once the table contains
    // it, and until then the number is kept for the next change.
    if (saved_ != 0 && Table && PageGrid) {
        const int pos = Table->FindRecNo(saved_);
        const int rows = PageGrid->RowCount() - 1;
        if (pos > 0) {
            // Offset counts the rooms before the page. With ten rows and Offset 0, a room at
            // position 15 lies outside, so Offset becomes 13 and the room appears on the second
            // line; position 1 gives Offset 0.
            if (pos <= Offset || pos > Offset + rows) Offset = pos - 2 > 0 ? pos - 2 : pos - 1;
            saved_ = 0;
        }
    }
    FillPage(0);
}

void THdPanel::ShowRecord(int32_t recNo)
{
    FillTypes();
    TSyncTable copy;
    Table->Clone(copy);
    // Record keeps the room as read, and SaveRecord builds on it. A number of 0 or one no longer
    // stored gives an empty record.
    Record = recNo != 0 && copy.Find(recNo) ? copy.Rec<HD_RECORD>() : HD_RECORD{};
    Number->SetValue(int16_t(Record.Numero));
    if (Nombre) Nombre->SetText(Record.Nombre.Text());
    const int32_t tipo = Record.Tipo;
    const auto line = std::find(TypeNumbers.begin(), TypeNumbers.end(), tipo);
    // A type missing from the list, as with a new room's type 0, selects the first line, and a
    // save then stores that type. With no types at all nothing is selected and SaveRecord leaves
    // the type as it was read.
    if (line != TypeNumbers.end()) Tipo->SetItemIndex(static_cast<int>(line - TypeNumbers.begin()));
    else Tipo->SetItemIndex(TypeNumbers.empty() ? -1 : 0);
    Extension->SetValue(int16_t(Record.Extension));
    if (Color) Color->SetColorRole(Record.Color);
    if (Suprimir) Suprimir->SetChecked(Record.OcultarNumero != 0);
    if (Caracteristicas) Caracteristicas->SetCaracteristicas(Record.Caracteristicas);
    CurrentRecNo = recNo;
}

void THdPanel::SaveRecord()
{
    result_ = 0;
    const int32_t oldNo = CurrentRecNo;
    TSyncTable copy;
    Table->Clone(copy);
    const bool found = oldNo != 0 && copy.Find(oldNo);
    const int32_t newNo = Number->GetELongInt();
    if (newNo < 1 || newNo > 9999) {
        result_ = kNumeroFueraDeRango;
        BeepMessage("El número de habitación debe estar entre 1 y 9999");
        return;
    }
    // Applies to a new room as well as a renumbered one; keeping its own number is not a clash.
    if (newNo != oldNo && copy.Find(newNo)) {
        result_ = kNumeroOcupado;
        (void)ShowMessageBox("Número de habitación ya existe " + std::to_string(oldNo) + " " + std::to_string(newNo), 1, 4);
        ShowFilling(oldNo);
        return;
    }
    const int32_t typed = Extension->GetELongInt();
    const int32_t extension = typed == newNo ? 0 : typed;  // its own number: no extension of its own
    // An unchanged extension is not checked, since the room's own use of it could be reported as a
    // clash. Room 205 with 205 typed gives extension 0, which also passes when the record already
    // held 0.
    if (typed != Record.Extension && extension != Record.Extension && ExtensionEnUso(extension, oldNo)) {
        result_ = kExtensionAsignada;
        ShowFilling(oldNo);
        return;
    }
    HD_RECORD rec = Record;  // with the stamp it was read with
    rec.Estado = ' ';
    rec.Numero = newNo;
    if (Nombre) rec.Nombre.SetTextCut(Nombre->Text());
    const int line = Tipo->ItemIndex();
    if (line >= 0 && line < static_cast<int>(TypeNumbers.size())) rec.Tipo = TypeNumbers[static_cast<size_t>(line)];
    rec.Extension = extension;
    // When the page has no colour field, the room takes its type's colour at each save.
    rec.Color = static_cast<int16_t>(Color ? Color->Role() : TypeRecord(rec.Tipo).Color);
    if (Suprimir) rec.OcultarNumero = Suprimir->Checked() ? 1 : 0;
    if (Caracteristicas) rec.Caracteristicas = Caracteristicas->Mask;
    result_ = StoreRoom(oldNo, found, rec);
    if (result_ == kHabitacionConOcupacion) {
        ErrorMessage("La habitación tiene ocupación; no se puede cambiar el número", false);
        ShowFilling(oldNo);
        return;
    }
    if (result_ != 0) return;  // reported; nothing stored, the edits stay
    // Set before waiting for the notices, because TableChanged uses it to bring the saved room
    // into view.
    saved_ = newNo;
    SyncCatalog().WaitForNotices();
    ShowFilling(newNo);
}

// Stores the room and its rack row as one write group and returns 0 or the failure. Any step that
// sets rc skips the later ones, including the commit. The locks are declared before the group, so
// they are released only after it has ended.
int THdPanel::StoreRoom(int32_t oldNo, bool found, const HD_RECORD& rec)
{
    const HD_RECORD old = found ? Record : HD_RECORD{};
    const int32_t newNo = rec.Numero;
    int rc = 0;
    {
        // Under the room's occupancy locks, so no booking takes it meanwhile.
        TKeyLocks locks;
        const bool renumber = found && oldNo != newNo;
        if (renumber) rc = LockOcupacion(locks, oldNo, BusinessDate());
        if (rc != 0) return rc;
        recordstore::WriteGroup group(DbEngine());
        rc = group.Status();
        // Checked inside the group: its past planning history stays under the old number, but no
        // booking may hold a number that is going away.
        if (rc == 0 && renumber) {
            rc = OcupadaDesde(oldNo, BusinessDate());
            if (rc != 0 && rc != kHabitacionConOcupacion)
                DbReport(DbReportKind::Message, "Error " + std::to_string(rc) + " leyendo la ocupación de la habitación");
        }
        if (rc == 0) rc = StoreRecord(found ? oldNo : 0, reinterpret_cast<const uint8_t*>(&rec));
        // The rack row repeats the room's number and type, so it is rewritten only for a new room
        // or when one of those two changes.
        if (rc == 0 && (!found || oldNo != newNo || old.Tipo != rec.Tipo)) {
            OwnTable rack("HABRACK");
            // Starting from the existing row carries its other values along. Renumbering 101 to
            // 205 reads the row of 101, deletes it and adds the same content under 205.
            HR_RECORD row = found && rack->Find(oldNo) ? rack->Rec<HR_RECORD>() : HR_RECORD{};
            if (found && oldNo != newNo && rack->Found()) rc = rack->Delete();
            row.Estado = ' ';
            row.HR_NUMERO = newNo;
            row.HR_TIPO = rec.Tipo;
            rack->Rec<HR_RECORD>() = row;
            // The row as read (compare and set) when it keeps its number; a new row otherwise.
            if (rc == 0) rc = found && oldNo == newNo && rack->Found() ? rack->Update() : rack->Add();
        }
        if (rc == 0) rc = group.Commit();
    }
    if (rc != 0) return rc;
    // The local extension table follows once the replicated records are stored.
    if (old.Extension != rec.Extension || oldNo != newNo) MoveExtensEntry(old.Extension, rec.Extension, newNo, 0);
    return 0;
}

// Also returns 0 when no stored room is shown or the user declines, so 0 does not prove that a
// room was deleted.
int THdPanel::DeleteRoom()
{
    const int32_t room = CurrentRecNo;
    TSyncTable copy;
    Table->Clone(copy);
    if (room == 0 || !copy.Find(room)) return 0;
    // Copied before the deletion because the extension is still needed afterwards to remove its
    // EXTENS entry.
    const HD_RECORD stored = copy.Rec<HD_RECORD>();
    if (!Confirm("Ten cuidado, esta operación afecta al rack histórico y al planning")) return 0;
    int rc = 0;
    {
        recordstore::WriteGroup group(DbEngine());
        rc = group.Status();
        if (rc == 0) {
            OwnCursor plan("HPFECHA");
            plan->Clear();
            // Goes through all planning days, past ones included. CloseGap edits the cursor's
            // record in place, and only days that held the room are written back.
            for (bool more = plan->First(); more && rc == 0; more = plan->Next())
                if (CloseGap(plan->Rec<HP_RECORD>(), room) && !plan->Update()) rc = plan->Result;
        }
        if (rc == 0) {
            OwnCursor ocu("HCNUFE");
            // Each pass searches again from the room's lowest key, since the previous pass deleted
            // the record it stood on. It ends when the search finds nothing or reaches another
            // room.
            for (;;) {
                ocu->Clear();
                ocu->Rec<HC_RECORD>().Habitacion = static_cast<int16_t>(room);
                if (!ocu->Search() || ocu->Rec<HC_RECORD>().Habitacion != room) break;
                if (!ocu->Delete()) {
                    rc = ocu->Result;
                    break;
                }
            }
        }
        if (rc == 0) rc = copy.Delete();
        if (rc == 0) {
            OwnTable rack("HABRACK");
            if (rack->Find(room)) rc = rack->Delete();
        }
        if (rc == 0) rc = group.Commit();
    }
    if (rc != 0) return rc;
    // Done after the commit, so a deletion that fails leaves the extension's entry in place.
    MoveExtensEntry(stored.Extension, 0, 0, 0);
    SyncCatalog().WaitForNotices();
    return 0;
}

void THdPanel::PopupMenuOnClick(TObject*)
{
    Command = PopupMenu->Command();
    if (Command == kTableCommandNew) {
        // This sets CurrentRecNo to 0, which makes the next SaveRecord add a room instead of
        // changing the one shown before.
        ShowRecord(0);
        Changed(this);
    } else if (Command == kTableCommandDelete) {
        result_ = DeleteRoom();
    } else if (Command == kHdAveriasCommand && OnAverias) {
        OnAverias(this);
    }
}
