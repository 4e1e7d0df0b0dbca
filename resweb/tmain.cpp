// TMain: build, layout and handlers of resweb's request form.
#include "resweb/tmain.h"

#include <algorithm>

#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/program.h"
#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/exitpanel.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/tbutton.h"
#include "platform/classlib/tedit.h"
#include "platform/classlib/tlistbox.h"

namespace {

// Positions in the field table.
enum Field : std::size_t {
    // The values index kFieldCells, kRequestFields, labels_, fields_ and texts_ alike, so an
    // inserted or moved entry must move in the tables too. Counting starts at 0: kProforma is 14,
    // the last of the 15 widths below.
    kApellido1,
    kApellido2,
    kNombre,
    kDni,
    kEntrada,
    kSalida,
    kTelefono,
    kFax,
    kServicios,
    kServopt,
    kEmail,
    kObservaciones,
    kPersonas,
    kNinos,
    kProforma
};
// Equals the value of kPersonas, the first field of the second box. CreateFields, LayoutGeneral,
// RoomsHeight and LayoutRooms split the table here.
constexpr std::size_t kGeneralFields = 12;  // fields 1-12 sit in the first group box

// Width in character cells; 0 for the fields that keep their own width.
constexpr int kFieldCells[kRequestFieldCount] = {30, 30, 30, 15, 0, 0, 15, 15, 25, 25, 40, 35, 5, 5, 0};

// Order matters: the item index goes into the request as Servicios, and RegimenChange tests for 2
// and 3, the boards that have a meal option.
constexpr const char* kBoards[] = {"Sólo alojamiento", "Alojamiento y desayuno", "Media pensión", "Pensión completo"};
constexpr const char* kMealOptions[] = {"Almuerzo de entrada", "Almuerzo de salida", "Almuerzo de entrada y salida"};
constexpr const char* kCena = "Cena";
constexpr int kAnswerRows = 10;

// The form is the owner, while the parent is the group box the edit is shown in. The name is left
// to the caller.
TNEdit* NumberEdit(TMain* form, TControl* parent, int cells)
{
    auto* edit = Create<TNEdit>(form);
    edit->SetParent(parent);
    edit->SetEType('L');
    edit->SetEMask("ZZ9");
    edit->SetWidth(CharWidths(cells));
    return edit;
}

}  // namespace

TMain::TMain(TComponent* owner) : TForm(owner) {}

// Group boxes come first because the other controls need them as parents, and answers_ comes last
// because Resize takes a non-null answers_ as the sign that the form is complete.
void TMain::SetupComponent()
{
    TForm::SetupComponent();
    SetCaption("Redodid OnLine");
    SetupFormWindow(*this);

    exit_ = Create<TExitPanel>(this);
    exit_->SetParent(this);
    static constexpr const char* kGroupCaptions[] = {"Datos generales", "Habitaciones", "Respuesta servidor"};
    for (std::size_t g = 0; g < groups_.size(); ++g) {
        groups_[g] = Create<TGroupBox>(this);
        groups_[g]->SetParent(this);
        groups_[g]->SetCaption(kGroupCaptions[g]);
    }
    send_ = Create<TButton>(this);
    send_->SetParent(groups_[0]);
    send_->SetCaption("Enviar petición");
    send_->SetWidth(TextWidth(send_->Caption()) + 4 * GapWidth());
    send_->OnClick = [this](TObject* sender) { SendButtonClick(sender); };

    CreateFields();
    // Rows are built hidden for the maximum number of types. LoadRoomTypes then shows the labels
    // in use, and LayoutRooms shows label and edit together, so unused rows stay out of sight.
    for (std::size_t n = 0; n < kMaxRoomTypes; ++n) {
        roomLabels_[n] = Create<TLabel>(this);
        roomLabels_[n]->SetParent(groups_[1]);
        roomLabels_[n]->SetVisible(false);
        roomEdits_[n] = NumberEdit(this, groups_[1], 5);
        roomEdits_[n]->SetName("habitacion" + std::to_string(n + 1));
        roomEdits_[n]->SetVisible(false);
    }
    LoadRoomTypes();

    for (const char* board : kBoards) board_->Items().Add(board);
    board_->SetItemIndex(0);
    option_->SetVisible(false);

    answers_ = Create<TListBox>(this);
    answers_->SetParent(groups_[2]);
    answers_->SetName("respuesta");
    answers_->SetHeight(kAnswerRows * CharHeights(1));
}

void TMain::CreateFields()
{
    for (std::size_t i = 0; i < kRequestFieldCount; ++i) {
        TControl* parent = groups_[i < kGeneralFields ? 0 : 1];
        labels_[i] = Create<TLabel>(this);
        labels_[i]->SetParent(parent);
        labels_[i]->SetCaption(std::string(kRequestFields[i].Label));
        TControl* field = nullptr;
        // Fields with their own control class also get a typed pointer, which Request and
        // LeaveFocusedEdit read. Their texts_ slot stays null, so texts_ may be indexed only with
        // fields that reach the default case.
        switch (i) {
        case kEntrada:
        case kSalida: {
            auto* date = Create<TDEdit>(this);
            (i == kEntrada ? entrada_ : salida_) = date;
            field = date;
            break;
        }
        case kServicios:
        case kServopt: {
            auto* box = Create<TComboBox>(this, TComboStyle::DropDownList);
            // Both boxes share one handler, which tells them apart by the sender.
            box->OnChange = [this](TObject* sender) { RegimenChange(sender); };
            (i == kServicios ? board_ : option_) = box;
            field = box;
            break;
        }
        case kPersonas:
        case kNinos: {
            auto* number = NumberEdit(this, parent, kFieldCells[i]);
            (i == kPersonas ? personas_ : ninos_) = number;
            field = number;
            break;
        }
        case kProforma:
            proforma_ = Create<TCheckBox>(this);
            proforma_->SetCaption("");
            // With an empty caption only the box itself is needed, so a square is enough.
            proforma_->SetWidth(proforma_->Height());
            field = proforma_;
            break;
        default:
            texts_[i] = Create<TEdit>(this);
            field = texts_[i];
            break;
        }
        field->SetParent(parent);
        field->SetName(std::string(kRequestFields[i].Key));
        // Dates and the check box have 0 in the table and skip this, which leaves the width set at
        // creation.
        if (kFieldCells[i] > 0) field->SetWidth(CharWidths(kFieldCells[i]));
        fields_[i] = field;
    }
}

void TMain::LoadRoomTypes()
{
    // Needs the labels built beforehand, and a list of at most kMaxRoomTypes names, since n
    // indexes the fixed arrays.
    roomTypes_ = ReadRoomTypes(DataFolder() / kRoomTypeFile);
    for (std::size_t n = 0; n < roomTypes_.size(); ++n) {
        roomLabels_[n]->SetCaption(roomTypes_[n]);
        roomLabels_[n]->SetVisible(true);
    }
}

void TMain::RegimenChange(TObject* sender)
{
    const int board = board_->ItemIndex();
    // The options are refilled only when the board itself changes. Without the sender test,
    // picking an option would rebuild the list and throw the choice back to item 0.
    if (sender == board_ && (board == 2 || board == 3)) {
        option_->Items().BeginUpdate();
        option_->Items().Clear();
        for (const char* option : kMealOptions) option_->Items().Add(option);
        // Added last, so it gets index 3 and the three shared options keep 0 to 2 for both boards.
        if (board == 2) option_->Items().Add(kCena);
        option_->Items().EndUpdate();
        option_->SetItemIndex(0);
    }
    option_->SetVisible(board >= 2);
}

// One width serves both group boxes, so their field columns start at the same offset. Only room
// types in use are measured.
int TMain::LabelColumnWidth() const
{
    // Labels 13-15 count too, so that "Nº de personas" is not cut.
    int width = 0;
    for (const TLabel* label : labels_) width = std::max(width, TextWidth(label->Caption()));
    for (std::size_t n = 0; n < roomTypes_.size(); ++n) width = std::max(width, TextWidth(roomTypes_[n]));
    return width;
}

// Group box 1, bottom-up: the send button, then labels 12 … 1 with their fields.
void TMain::LayoutGeneral(int labelWidth, int& height, int& width)
{
    const int gap = GapWidth();
    send_->SetLeft(gap);
    send_->SetBottom(gap);
    int bottom = TopPlusGap(*send_);
    width = 0;
    // The index is unsigned, so it is tested before the decrement: the body runs for 11 down to 0
    // and then stops. Each row's bottom is the top of the row below plus a gap.
    for (std::size_t i = kGeneralFields; i-- > 0;) {
        labels_[i]->SetBounds(gap, bottom, labelWidth, fields_[i]->Height());
        fields_[i]->SetLeft(RightPlusGap(*labels_[i]));
        fields_[i]->SetBottom(bottom);
        width = std::max(width, RightPlusGap(*fields_[i]));
        bottom = TopPlusGap(*labels_[i]);
    }
    height = bottom + CharHeights(1);
}

// The rows of group box 2 with their gaps, caption row included.
int TMain::RoomsHeight() const
{
    // Must add up the same rows and gaps that LayoutRooms subtracts. With a gap of 8, a character
    // height of 20 and three rows of 24, the result is 28 + 3 * 32 = 124. LayoutRooms then starts
    // at 104 and puts the rows at 72, 40 and 8, leaving one gap at the bottom.
    const int gap = GapWidth();
    int height = CharHeights(1) + gap;
    for (std::size_t i = kGeneralFields; i < kRequestFieldCount; ++i) height += fields_[i]->Height() + gap;
    for (std::size_t n = 0; n < roomTypes_.size(); ++n) height += roomEdits_[n]->Height() + gap;
    return height;
}

// Group box 2, top-down: labels 13-15 with their fields, then one row per room type.
void TMain::LayoutRooms(int labelWidth, int height, int& width)
{
    const int gap = GapWidth();
    int top = height - CharHeights(1);
    auto row = [&](TLabel& label, TControl& field) {
        // Lowered before placing, because the bounds take the row's bottom edge.
        top -= gap + field.Height();
        label.SetBounds(gap, top, labelWidth, field.Height());
        field.SetLeft(RightPlusGap(label));
        field.SetBottom(top);
        label.SetVisible(true);
        field.SetVisible(true);
    };
    for (std::size_t i = kGeneralFields; i < kRequestFieldCount; ++i) row(*labels_[i], *fields_[i]);
    for (std::size_t n = 0; n < roomTypes_.size(); ++n) row(*roomLabels_[n], *roomEdits_[n]);
    // The 5 cells repeat the width given to the number edits in kFieldCells and SetupComponent;
    // change them together.
    width = gap + labelWidth + gap + CharWidths(5) + gap;
}

void TMain::Resize()
{
    TForm::Resize();
    // The flag stops a nested pass when the client size set below triggers another resize.
    if (layingOut_ || !answers_) return;
    layingOut_ = true;
    const int gap = GapWidth();
    const int labelWidth = LabelColumnWidth();
    int height1 = 0, width1 = 0, width2 = 0;
    LayoutGeneral(labelWidth, height1, width1);
    // Both boxes get the height of the taller one. LayoutRooms counts down from the top, so it can
    // run only once this is known.
    const int height = std::max(height1, RoomsHeight());
    LayoutRooms(labelWidth, height, width2);
    DebugLog("5");

    exit_->SetLeft(gap);
    exit_->SetBottom(gap);
    answers_->SetLeft(gap);
    answers_->SetBottom(gap);
    // The form is stacked from the bottom up: exit panel, answer box, then the two field boxes
    // side by side. Each step reads edges set by the one before, so the order must stay.
    groups_[2]->SetBounds(gap, TopPlusGap(*exit_), groups_[2]->Width(), TopPlusGap(*answers_) + CharHeights(1));
    groups_[0]->SetBounds(gap, TopPlusGap(*groups_[2]), width1, height);
    groups_[1]->SetBounds(RightPlusGap(*groups_[0]), groups_[0]->Bottom(), width2, height);
    SetClientWidth(RightPlusGap(*groups_[1]));
    SetClientHeight(TopPlusGap(*groups_[0]));
    for (TControl* c : {static_cast<TControl*>(groups_[2]), static_cast<TControl*>(answers_), static_cast<TControl*>(exit_),
                        static_cast<TControl*>(send_)})
        FitWidth(*c);
    ::CenterOnScreen(*this);
    layingOut_ = false;
}

void TMain::DoShow()
{
    TForm::DoShow();
    texts_[kApellido1]->SetFocus();
}

// Validates only the edit that has the focus, and returns false if its content is refused, which
// makes SendButtonClick stop before anything is built.
bool TMain::LeaveFocusedEdit()
{
    for (TNEdit* edit : {personas_, ninos_})
        if (edit->Focused() && !edit->Validate()) return false;
    for (TNEdit* edit : roomEdits_)
        if (edit->Focused() && !edit->Validate()) return false;
    for (TDEdit* edit : {entrada_, salida_})
        if (edit->Focused() && !edit->Validate()) return false;
    return true;
}

TBookingRequest TMain::Request() const
{
    TBookingRequest r;
    r.Apellido1 = texts_[kApellido1]->Text();
    r.Apellido2 = texts_[kApellido2]->Text();
    r.Nombre = texts_[kNombre]->Text();
    r.Dni = texts_[kDni]->Text();
    r.Entrada = entrada_->Date();
    r.Salida = salida_->Date();
    r.Telefono = texts_[kTelefono]->Text();
    r.Fax = texts_[kFax]->Text();
    // An index of -1, meaning no selection, becomes 0. That is the normal case for the option box,
    // which has no items until board 2 or 3 is chosen.
    r.Servicios = std::max(0, board_->ItemIndex());
    r.Servopt = std::max(0, option_->ItemIndex());
    r.Email = texts_[kEmail]->Text();
    r.Observaciones = texts_[kObservaciones]->Text();
    r.Personas = personas_->ELongInt();
    r.Ninos = ninos_->ELongInt();
    r.Proforma = proforma_->Checked();
    // One pair per loaded room type, in list order, including types with a count of 0.
    for (std::size_t n = 0; n < roomTypes_.size(); ++n) r.Rooms.emplace_back(roomTypes_[n], roomEdits_[n]->ELongInt());
    return r;
}

void TMain::AddLine(const std::string& line)
{
    answers_->Items().Add(line);
    answers_->SetItemIndex(answers_->Items().Count() - 1);  // the newest line in view
}

void TMain::SendButtonClick(TObject*)
{
    if (!LeaveFocusedEdit()) return;
    // Puts on screen the same board 0 that Request would report for an empty selection, so the
    // operator sees what is sent.
    if (board_->ItemIndex() < 0) board_->SetItemIndex(0);
    const std::string text = RequestText(Request());
    // A text of exactly kRequestBufferBytes still goes out. A longer one is refused whole, with
    // its size shown in the answer list, and the fields keep their content for shortening.
    if (text.size() > kRequestBufferBytes) {
        AddLine("Petición no enviada: ocupa " + std::to_string(text.size()) + " bytes y caben " +
                std::to_string(kRequestBufferBytes) + "; acorte las observaciones u otros textos");
        return;
    }
    // The answer comes back through the callback, so its lines join the same list as the refusal
    // message above.
    ExchangeWithGateway(gateway_, text, [this](const std::string& line) { AddLine(line); });
}
