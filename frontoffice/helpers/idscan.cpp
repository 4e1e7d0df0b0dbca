// Readings of identity documents over the QxScanW exports.
#include "frontoffice/helpers/idscan.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "frontoffice/client/dbreport.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/scannerstart.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/foundation/texthelpers.h"
#include "frontoffice/helpers/texts.h"
#include "libraries/scanner/geography.h"
#include "libraries/scanner/qxscanw.h"

namespace {

struct ScanCode {
    int32_t Code;
    const char* Text;
};

// One table serves two lookups: the failure codes and the model codes (205 to 216) share one
// number space, so a new code must not reuse a number, as the search takes the first match. The
// array size has to grow with each added row; otherwise the extra row does not compile.
constexpr std::array<ScanCode, 59> kScanCodes{{
    {0, "Operación correcta"},
    {1, "No existe librería SLib"},
    {2, "No existe librería IdScan"},
    {3, "No existe librería ImageCtlr"},
    {4, "No existe librería SOCRdll"},
    {101, "No existe rutina InitScanLib"},
    {102, "No existe rutina IsScannerValid"},
    {103, "No existe rutina NeedCalibration"},
    {104, "No existe rutina Calibrate"},
    {105, "No existe rutina GetScannerType"},
    {106, "No existe rutina GetScannerResolution"},
    {107, "No existe rutina SetScannerResolution"},
    {108, "No existe rutina ScanBmpFileEx"},
    {109, "No existe rutina GetScannerSize"},
    {110, "No existe rutina SetScannerSize"},
    {111, "No existe rutina GetScannerColor"},
    {112, "No existe rutina SetScannerColor"},
    {113, "No existe rutina IsScannerValid"},
    {114, "No existe rutina ResetImage"},
    {115, "No existe rutina InitIdCard"},
    {116, "No existe rutina GetFirstCountry"},
    {117, "No existe rutina GetNextCountry"},
    {118, "No existe rutina GetCntryNameById"},
    {119, "No existe rutina GetLastField"},
    {120, "No existe rutina DetectState"},
    {121, "No existe rutina ProcessState"},
    {122, "No existe rutina InitImageLib"},
    {123, "No existe rutina LoadImageRotate"},
    {124, "No existe rutina InitOcrLib"},
    {125, "No existe rutina SetRegion"},
    {126, "No existe rutina GetRegionNameById"},
    {127, "No existe rutina GetStateNameById"},
    {128, "No existe turina GetAcuracy"},
    {129, "No existe rutina InitPassportLib"},
    {130, "No existe rutina ProcessPassport"},
    {131, "No existe rutina GetPassportField"},
    {132, "No existe rutina SetDuplex"},
    {133, "No existe rutina IsPaperOn"},
    {134, "No existe rutina DetectRotateDuplex"},
    {135, "No existe rutina GetLibVersion"},
    {136, "No existe rutina SetInOutScan"},
    {137, "No existe rutina UnInitScanLib"},
    {138, "No existe rutina SetStartModel"},
    {203, "Driver no instalado"},
    {204, "Escaner no encontrado"},
    {205, "ScanShell 600"},
    {206, "ScanShell 800"},
    {207, "ScanShell 800N"},
    {208, "ScanShell 1000"},
    {209, "ScanShell 2000"},
    {210, "ScanShell 2000N"},
    {211, "ScanShell 800E"},
    {212, "ScanShell 800EN"},
    {213, "ScanShell 3000"},
    {214, "ScanShell 4000"},
    {215, "ScanShell 800G"},
    {216, "ScanShell 5000"},
    {300, "No hay más paises"},
    {301, "País no reconocido"},
}};

constexpr int kSheetFedModel = 213;
constexpr int kSpanishIdCard = 150;
// Must stay a value that no real failure stored in ownError uses, as ScanErrorText takes it to
// mean "ask QxScanError".
constexpr int kNoOwnError = -1;
constexpr int kScannerNotFound = 204;

// A failure the reading found itself (the scanner not ready), named by ScanErrorText instead of
// QxScanError; kNoOwnError otherwise.
std::atomic<int> ownError{kNoOwnError};

// An empty prompt is tested before the call, since calling an empty std::function throws; it
// counts as a refusal.
bool Ask(const ScanPrompt& prompt, const std::string& text) { return prompt && prompt(text); }

std::string ImageFile(std::string_view name) { return FolderFile(GetIniEntry(inikey::localdata), name); }

// Model 213 draws the document in: asks for it until one is in place. 0, -1 for a failed paper
// check, kLecturaCancelada.
int WaitForPaper(const ScanPrompt& prompt, const std::string& text)
{
    // Only 0 (no paper) leads to a question, and after each 'Ok' the sensor is asked again, so
    // confirming without inserting anything repeats the question. Any answer other than 0 and -2
    // counts as paper in place.
    for (;;) {
        const int paper = QxIsPaperOn();
        if (paper == -2) return -1;
        if (paper != 0) return 0;
        if (!Ask(prompt, text)) return kLecturaCancelada;
    }
}

// The kit's field texts are UTF-8; the record's texts are stored in code page 850.
void Put(auto& field, std::string_view text) { field.SetTextCut(text); }

int CountryOfIso(std::string_view text)
{
    // Only the last three characters are looked up, so a code with something in front still works:
    // "IDESP" becomes "ESP". Shorter texts go through whole.
    if (text.size() > 3) text = text.substr(text.size() - 3);
    return CountryNumberIso(text);
}

// Plain A to Z only: lower case and accented letters do not count, which also decides what
// OnlyDigitsAndLetters keeps.
bool IsLetter(char c) { return c >= 'A' && c <= 'Z'; }

std::string OnlyDigitsAndLetters(std::string_view text)
{
    // Separators and blanks are dropped so that the first character and the check letter can be
    // tested: "12.345.678-Z" becomes "12345678Z".
    std::string out;
    for (char c : text)
        if ((c >= '0' && c <= '9') || IsLetter(c)) out += c;
    return out;
}

// State of one identity-card reading across its passes.
struct CardReading {
    // References to the arguments of LeerCarnet, so a CardReading must not outlive that call.
    SCAN_RECORD& Rec;
    bool Colour;
    const ScanPrompt& Prompt;
    // Set anew by each pass, while the two flags below only ever go from false to true and so add
    // up the sides seen so far.
    int Kind = 0;
    bool FrontDone = false;
    bool BackDone = false;
};

// Field `field` of the recognised card into text; its answer.
int Field(int field, std::string& text)
{
    // Cleared first because the callers reuse one string for many fields, and the text of the
    // previous field must not pass for this one.
    text.clear();
    return QxGetField(field, text);
}

// One pass of the card reading: 0, or the first failing step's answer.
int CardPass(CardReading& r)
{
    SCAN_RECORD& rec = r.Rec;
    const bool duplex = IsDuplexScan();
    const bool sheetFed = ScannerModel() == kSheetFedModel;
    int width = 0, height = 0, orientation = 0;
    r.Kind = 0;
    // The calls in this pass answer 0 for success, so each step runs only if the one before it
    // worked, and the first non-zero answer goes back to LeerCarnet unchanged.
    if (int a = QxSetScannerColor(r.Colour ? 4 : 1)) return a;
    if (int a = QxGetScannerSize(width, height)) return a;
    if (int a = QxSetScannerSize(300, ScannerHeight() + 40)) return a;
    if (int a = QxResetImage()) return a;
    if (duplex) {
        if (int a = QxSetDuplex(1)) return a;
    }
    if (sheetFed) {
        if (int a = QxSetInOutScan(0)) return a;
        // The wait comes before the scan and can end the pass with -1 or kLecturaCancelada;
        // whatever an earlier pass stored stays in the record.
        if (int a = WaitForPaper(r.Prompt, "Inserte carnet y pulse 'Ok'")) return a;
    }
    const std::string front = ImageFile("IDSCAN.BMP"), back = ImageFile("IDSCAN-back.BMP");
    if (int a = QxScanBmpFileEx(front)) return a;
    if (int a = QxSetRegion(3)) return a;
    r.Kind = QxDetectState(orientation);
    // A negative kind is turned into -1 without setting ownError, so ScanErrorText takes the text
    // from QxScanError. Kind 0 is not a failure here; LeerCarnet decides whether to try again.
    if (r.Kind < 0) return -1;
    if (!duplex) {
        if (int a = QxRotateImage(front, orientation)) return a;
    }
    if (int a = duplex ? QxDetectProcessDuplex(front, back, r.Kind) : QxProcessState(r.Kind)) return a;

    const bool spanish = r.Kind == kSpanishIdCard;
    std::string text;
    if (int a = Field(39, text)) return a;
    // Any text other than "Front side", an empty one included, makes this the back. A duplex scan
    // has both sides in one pass and therefore counts as front and back at once.
    const bool isFront = text == "Front side";
    const bool frontOrDuplex = isFront || duplex, backOrDuplex = !isFront || duplex;
    r.FrontDone = r.FrontDone || frontOrDuplex;
    r.BackDone = r.BackDone || backOrDuplex;

    if (int a = Field(6, text)) return a;
    // Filled only while still 0, so the second side cannot overwrite a date the first side gave.
    // Most fields below follow the same rule; the exceptions depend on the side of a Spanish card.
    if (rec.FechaNacimiento == 0) rec.FechaNacimiento = UnEditDate(text, "JDD-MM-AA");
    if (int a = Field(7, text)) return a;
    if (rec.FechaCaducidad == 0) rec.FechaCaducidad = UnEditDate(text, "JDD-MM-AA");
    if (int a = Field(9, text)) return a;
    // The back of a Spanish card leaves number and type as they are; the type found on the front
    // is needed again below when the back is read.
    if (frontOrDuplex || !spanish) {
        if (spanish) {
            text = OnlyDigitsAndLetters(text);
            // For a Spanish card a leading X gives type 5 and anything else type 1. Only type 1
            // has its check letter verified below.
            rec.TipoDocumento = text.starts_with('X') ? 5 : 1;
        } else {
            rec.TipoDocumento = 4;
        }
        Put(rec.Documento, text);
        // The number is already in the record when this check fails, so the caller still finds the
        // misread text there along with the -1.
        if (rec.TipoDocumento == 1 && !IsDniLetraValida(rec.Documento.Text())) {
            DbReport(DbReportKind::Message, "DNI no leido correctamente, reintentalo otra vez " + rec.Documento.Text());
            return -1;
        }
    }
    // Taken from the record and not from this pass, so it also holds for a back read after its
    // front. If the back comes first the type is still 0, and the card is treated as a foreigner's
    // until the front is read.
    const bool nationalCard = rec.TipoDocumento == 1;
    if (int a = Field(29, text)) return a;
    // A national card gives the name on the front, a foreigner's card on the back; other cards
    // fill it only once. With the back read first, a national card may get a name from the back,
    // which the front pass then replaces.
    if (spanish ? (nationalCard && frontOrDuplex) || (!nationalCard && backOrDuplex) : rec.Nombre.Len == 0) Put(rec.Nombre, text);
    if (int a = Field(30, text)) return a;
    if (spanish && nationalCard && frontOrDuplex) Put(rec.Apellido1, text);
    if (int a = Field(31, text)) return a;
    // On the front of a national card fields 30 and 31 are the two surnames. In all other cases
    // field 31 goes into Apellido1, and only if that is empty, so a later back pass does not
    // disturb the surname from the front.
    if (spanish && nationalCard && frontOrDuplex) Put(rec.Apellido2, text);
    else if (rec.Apellido1.Len == 0) Put(rec.Apellido1, text);
    if (int a = Field(16, text)) return a;
    // An empty text keeps 0, which leaves the field open for the next pass. Otherwise the last
    // character decides: 'M' gives 1, anything else 2.
    if (rec.Sexo == 0) rec.Sexo = text.empty() ? 0 : text.back() == 'M' ? 1 : 2;
    if (spanish && backOrDuplex) {
        if (int a = Field(38, text)) return a;
    }
    if (int a = Field(2, text)) return a;
    if (rec.Direccion.Len == 0) Put(rec.Direccion, text);
    if (int a = Field(33, text)) return a;
    if (rec.Poblacion.Len == 0) Put(rec.Poblacion, text);
    if (int a = Field(34, text)) return a;
    // Both fields are tested because a recognised province leaves the text empty and only the
    // number set; testing the text alone would make the second side fill it again.
    if (rec.Provincia.Len == 0 && rec.NumProvincia == 0) {
        Put(rec.Provincia, text);
        if (spanish && !text.empty()) {
            rec.NumProvincia = ProvinceNumber(text);
            // A number from 1 to 50 replaces the text and also gives the Comunidad: with 28,
            // Provincia is emptied and NumProvincia stays 28. Any other number leaves the text in
            // place and Comunidad untouched.
            if (rec.NumProvincia >= 1 && rec.NumProvincia <= 50) {
                Put(rec.Provincia, "");
                rec.Comunidad = ProvinceCommunityNumber(rec.NumProvincia);
            }
        }
    }
    if (int a = Field(8, text)) return a;
    if (rec.FechaExpedicion == 0) rec.FechaExpedicion = UnEditDate(text, "JDD-MM-AA");
    if (rec.PaisDomicilio == 0) {
        if (int a = Field(44, text)) return a;
        rec.PaisDomicilio = CountryNumberIso(text);
    }
    // The back of a Spanish card replaces a nationality already set, unless its text is empty.
    // PaisDomicilio must be filled before this point, as it stands in when no nationality was
    // found.
    if (rec.Nacionalidad == 0 || (spanish && backOrDuplex)) {
        if (int a = Field(19, text)) return a;
        if (!text.empty()) rec.Nacionalidad = CountryOfIso(text);
        if (rec.Nacionalidad == 0) rec.Nacionalidad = rec.PaisDomicilio;
    }
    return 0;
}

// Clears the record and checks the scanner: 0, or -1 with the failure kept for ScanErrorText.
int BeginReading(SCAN_RECORD& rec)
{
    // Clears by bytes, so SCAN_RECORD must stay a plain structure without members that own memory.
    // The zeros matter: CardPass takes 0 or length 0 as "not read yet".
    std::memset(&rec, 0, sizeof rec);
    // Without this reset an earlier "scanner not found" would hide the error of the present
    // reading in ScanErrorText.
    ownError = kNoOwnError;
    if (!IsScannerReady()) {
        ownError = kScannerNotFound;
        return -1;
    }
    if (QxIsScannerValid() != 0) return -1;
    return 0;
}

void CalibrateWhenAsked()
{
    // The result is dropped on purpose: a failed calibration does not stop the reading, and the
    // steps that follow report their own failures.
    if (QxNeedCalibration() == 1) (void)QxCalibrate();
}

// The passport's fields into the record; 0 or the first failing call's answer.
int PassportFields(SCAN_RECORD& rec)
{
    const int home = HomeCountryNumber();
    std::string text, firstName;
    // The order counts: 29 comes before 30, which joins both into the name, and 4 and 31 come
    // before 33, which needs the nationality and the full surname.
    for (int field : {4, 6, 7, 8, 12, 16, 29, 30, 31, 33, 34, 40, 41, 42, 43}) {
        text.clear();
        if (int a = QxGetPassportField(field, text)) return a;
        switch (field) {
        case 4: rec.Nacionalidad = CountryOfIso(text); break;
        case 6: rec.FechaNacimiento = UnEditDate(text, "JMM-DD-AA"); break;
        case 7: rec.FechaCaducidad = UnEditDate(text, "JMM-DD-AA"); break;
        case 12: Put(rec.NumPersonal, text); break;
        // Unlike the card reading, an empty text also gives 2 here.
        case 16: rec.Sexo = text == "M" ? 1 : 2; break;
        case 29: firstName = text; break;
        case 30:
            // The blank goes in only when both parts exist: "ANA" and "MARIA" give "ANA MARIA",
            // while a single part stays without a stray space.
            if (!firstName.empty() && !text.empty()) firstName += ' ';
            Put(rec.Nombre, firstName + text);
            break;
        case 31: Put(rec.Apellido1, text); break;
        case 33:
            // Splits the surnames of a home-country passport. With "P<ESPGARCIA<LOPEZ<<ANA" the
            // second part is "LOPEZ"; it is found at position 7 of "GARCIA LOPEZ", so the first 6
            // characters stay in Apellido1 and the blank is dropped. With a single surname
            // ("P<ESPGARCIA<<ANA") the second part is empty and nothing is split.
            if (rec.Nacionalidad == home) {
                // The zone's name line: the text after its second "<", up to the next one.
                std::size_t at = text.find('<');
                if (at != std::string::npos) at = text.find('<', at + 1);
                if (at == std::string::npos) break;
                std::string second = text.substr(at + 1);
                second = second.substr(0, second.find('<'));
                const std::string first = rec.Apellido1.Text();
                const std::size_t pos = second.empty() ? std::string::npos : first.find(second);
                if (pos != std::string::npos) {
                    Put(rec.Apellido1, first.substr(0, pos == 0 ? 0 : pos - 1));
                    Put(rec.Apellido2, second);
                }
            }
            break;
        case 41:
            Put(rec.Documento, text);
            rec.TipoDocumento = 2;
            break;
        default: break;  // read, not stored
        }
    }
    return 0;
}

// A home-country passport number with a letter in second place becomes eight characters and
// their check letter; an empty number takes the personal number.
void CompletePassportNumber(SCAN_RECORD& rec)
{
    std::string number = rec.Documento.Text();
    if (rec.Nacionalidad == HomeCountryNumber() && number.size() >= 2 && IsLetter(number[1])) {
        // Drops the first character and keeps up to eight: "AAB123456" becomes "AB123456", and the
        // letter is computed from its digits "123456". Without digits no letter is asked for or
        // added.
        number = number.substr(1, 8);
        std::string digits;
        for (char c : number)
            if (c >= '0' && c <= '9') digits += c;
        const char letter = digits.empty() ? ' ' : GetDniLetra(digits);
        if (letter != ' ') number += letter;
        Put(rec.Documento, number);
    }
    // Runs for every nationality, and after the step above, so a personal number put in here is
    // not shortened.
    if (rec.Documento.Len == 0) rec.Documento = rec.NumPersonal;
}

}  // namespace

bool IsDuplexScan() { return ScannerModel() == kSheetFedModel && !GetIniEntry(inikey::duplexscan).empty(); }

int CalibrateScanner() { return QxCalibrate(); }

int LeerCarnet(SCAN_RECORD& rec, bool colour, const ScanPrompt& prompt)
{
    // The record is cleared even when the scanner turns out not to be ready, so old contents do
    // not survive a failed start.
    if (int a = BeginReading(rec)) return a;
    CardReading reading{rec, colour, prompt};
    for (int passes = 1;; ++passes) {
        CalibrateWhenAsked();
        if (DebugMode()) DebugLog("sPasses " + std::to_string(passes));
        if (int a = CardPass(reading)) return a;
        const int kind = reading.Kind;
        const bool spanish = kind == kSpanishIdCard;
        // A duplex scan reaches this in its first pass; otherwise it takes one pass with each
        // side, in either order.
        if (spanish && reading.FrontDone && reading.BackDone) return 0;
        if (kind > 0 && !spanish) return 0;
        // An unrecognised card (kind 0) gets one more pass without the turn-over question. A
        // Spanish card shown with the same side again and again ends after the fourth pass with 0,
        // so 0 does not prove that both sides were read.
        if ((passes >= 2 && !spanish) || passes >= 4) return 0;
        if (spanish && !Ask(prompt, "Da la vuelta a la tarjeta y pulse 'Ok'")) return kLecturaCancelada;
    }
}

int LeerPasaporte(SCAN_RECORD& rec, const ScanPrompt& prompt)
{
    if (int a = BeginReading(rec)) return a;
    CalibrateWhenAsked();
    // The steps sit in a lambda so that a failing one leaves only the lambda, and the number is
    // still completed below from whatever was read.
    const int result = [&] {
        int width = 0, height = 0;
        if (int a = QxSetScannerColor(1)) return a;
        if (int a = QxGetScannerSize(width, height)) return a;
        if (int a = QxSetScannerSize(350, 800)) return a;
        if (int a = QxResetImage()) return a;
        if (IsDuplexScan()) {
            // Only one side of a passport is scanned, so the duplex mode that CardPass may have
            // switched on is switched off again.
            if (int a = QxSetDuplex(0)) return a;
        }
        if (ScannerModel() == kSheetFedModel) {
            if (int a = QxSetInOutScan(1)) return a;
            if (int a = WaitForPaper(prompt, "Inserte pasaporte y pulse 'Ok'")) return a;
        }
        if (int a = QxScanBmpFileEx(ImageFile("IDSCAN.BMP"))) return a;
        if (int a = QxRotateImage("", 2)) return a;
        if (int a = QxProcessPassport()) return a;
        return PassportFields(rec);
    }();
    CompletePassportNumber(rec);
    return result;
}

std::string ScanCodeText(int code)
{
    for (const ScanCode& c : kScanCodes)
        if (c.Code == code) return c.Text;
    return {};
}

std::string ScanErrorText()
{
    // Copied once, so the test and the use see the same value even if another thread changes the
    // atomic in between.
    const int own = ownError;
    const int code = own != kNoOwnError ? own : QxScanError();
    std::string text = ScanCodeText(code);
    return text.empty() ? "Error desconocido " + std::to_string(code) : text;
}

std::string ScannerModelName()
{
    const int model = ScannerModel();
    // Model 0 must be caught here, because the table has a text for code 0 ("Operación correcta")
    // that would otherwise be shown as the model's name.
    return model == 0 ? std::string() : ScanCodeText(model);
}

std::string ScannerLibVersion()
{
    std::string text;
    return QxGetLibVersion(text) == 0 ? text : std::string();
}
