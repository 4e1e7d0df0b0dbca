// ScanKit: scanning from a folder of prepared documents.
#include "platform/scankit/scankit.h"

#include <fstream>

#include "libraries/scanner/scankitabi.h"
#include "platform/scankit/bmpimage.h"

namespace {

constexpr int kDefaultModel = 205;
// Both ends are valid: 216 is accepted, 217 is not.
constexpr int kFirstModel = 205;
constexpr int kLastModel = 216;

// The error_code overload does not throw, so a path that cannot be examined counts as absent. So
// does a folder that happens to be called front.bmp.
bool Exists(const std::filesystem::path& file)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(file, ec);
}

// The first usable line wins. A bad line does not stop the search: "model=9" followed by
// "model=213" gives 213. A missing file, or one without a number from 205 to 216, gives the
// default.
int ModelOf(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        // rfind with position 0 looks for the text at the start of the line only; the prefix has
        // six characters, hence substr(6).
        if (line.rfind("model=", 0) != 0) continue;
        try {
            const int model = std::stoi(line.substr(6));
            if (model >= kFirstModel && model <= kLastModel) return model;
        } catch (const std::exception&) {}
    }
    return kDefaultModel;
}

}  // namespace

int ScanKit::Init(const std::string& folder)
{
    // Must come first, so that settings, scan state and side order of an earlier folder do not
    // carry over. The folder itself is not looked at here: Init succeeds for one that does not
    // exist, and CheckScanner refuses later.
    Reset();
    folder_ = folder;
    configured_ = !folder.empty();
    return Ok();
}

// Assigning a fresh object gives each member its initialiser from the class, so a new member with
// an initialiser is reset without a change here.
void ScanKit::Reset() { *this = ScanKit(); }

// Success clears the previous code, so a caller must read LastError before the next successful
// operation.
int ScanKit::Ok(int answer)
{
    error_ = 0;
    return answer;
}

int ScanKit::Refuse(int code)
{
    error_ = code;
    return -1;
}

// Hands the code back without storing it, which lets IsPaperOn answer -2 where the other callers
// answer -1.
int ScanKit::CheckScanner()
{
    if (!configured_) return scankit::kNoScanner;
    std::error_code ec;
    if (!std::filesystem::is_directory(folder_, ec)) return scankit::kDriverMissing;
    return 0;
}

std::filesystem::path ScanKit::Image(Side side) const { return folder_ / (side == Side::Front ? "front.bmp" : "back.bmp"); }

std::optional<PreparedDocument> ScanKit::Document() const { return ReadPreparedDocument(folder_ / "document.txt"); }

int ScanKit::IsScannerValid()
{
    if (const int code = CheckScanner()) return Refuse(code);
    return Ok();
}

int ScanKit::ScannerType()
{
    if (const int code = CheckScanner()) return Refuse(code);
    return Ok(ModelOf(folder_ / "scanner.txt"));
}

int ScanKit::GetScannerSize(int& width, int& height)
{
    if (const int code = CheckScanner()) return Refuse(code);
    width = width_;
    height = height_;
    return Ok();
}

int ScanKit::SetScannerSize(int width, int height)
{
    if (const int code = CheckScanner()) return Refuse(code);
    if (width <= 0 || height <= 0) return Refuse(scankit::kBadArgument);
    width_ = width;
    height_ = height;
    return Ok();
}

// The scanner is checked before the value, so a bad value without a scanner still gives the
// scanner's code. A refused value leaves the old setting in place.
int ScanKit::SetSetting(int& setting, int value, bool allowed)
{
    if (const int code = CheckScanner()) return Refuse(code);
    if (!allowed) return Refuse(scankit::kBadArgument);
    setting = value;
    return Ok();
}

int ScanKit::SetScannerColor(int mode) { return SetSetting(color_, mode, mode == 1 || mode == 4); }
int ScanKit::SetDuplex(int on) { return SetSetting(duplex_, on, on == 0 || on == 1); }
int ScanKit::SetInOutScan(int mode) { return SetSetting(inOut_, mode, mode == 0 || mode == 1); }
int ScanKit::SetRegion(int region) { return SetSetting(region_, region, region >= 0); }

int ScanKit::IsPaperOn()
{
    if (const int code = CheckScanner()) {
        // Called only to store the code; its -1 is dropped because 0, 1 and -2 are the answers
        // here.
        Refuse(code);
        return -2;
    }
    return Ok(Exists(Image(Side::Front)) ? 1 : 0);
}

// Forgets the last scan and its fields but keeps nextSide_ and the settings. Callers reset before
// each pass, so clearing nextSide_ here would make a card's second pass read the front again.
int ScanKit::ResetImage()
{
    if (const int code = CheckScanner()) return Refuse(code);
    scanned_.reset();
    duplexScanned_ = false;
    lastImage_.clear();
    fields_.reset();
    passportFields_.reset();
    return Ok();
}

int ScanKit::ScanBmpFile(const std::string& file)
{
    if (const int code = CheckScanner()) return Refuse(code);
    if (file.empty()) return Refuse(scankit::kBadArgument);
    // A passport or a duplex pass reads the front; single sides alternate while there is a back.
    const Side side = duplex_ || inOut_ == 1 ? Side::Front : nextSide_;
    if (!Exists(Image(side))) return Refuse(scankit::kNoDocument);
    const std::optional<BmpImage> image = ReadBmp(Image(side));
    if (!image) return Refuse(scankit::kBadImage);
    // The back is checked before anything is written, so a duplex pass with a bad back leaves no
    // new front file. Only the front goes to the given file; DetectProcessDuplex writes the back.
    if (duplex_) {
        if (!Exists(Image(Side::Back))) return Refuse(scankit::kNoDocument);
        if (!ReadBmp(Image(Side::Back))) return Refuse(scankit::kBadImage);
    }
    if (!WriteBmp(file, *image)) return Refuse(scankit::kCannotWrite);
    // State changes only once the image is written. After a refusal the earlier scan still stands
    // and the next call tries the same side.
    scanned_ = side;
    duplexScanned_ = duplex_ != 0;
    lastImage_ = file;
    fields_.reset();
    passportFields_.reset();
    // With both images the sides run front, back, front; without a back it stays at the front.
    // Duplex and passport passes do not move the turn.
    if (!duplex_ && inOut_ != 1) nextSide_ = side == Side::Front && Exists(Image(Side::Back)) ? Side::Back : Side::Front;
    return Ok();
}

int ScanKit::DetectState(int& orientation)
{
    if (const int code = CheckScanner()) return Refuse(code);
    if (!scanned_) return Refuse(scankit::kOutOfOrder);
    const std::optional<PreparedDocument> doc = Document();
    if (!doc) return Refuse(scankit::kNoFieldFile);
    if (doc->Kind <= 0) return Refuse(scankit::kNotRecognised);
    // Assigned only after the last check, so a refused call leaves the caller's variable as it
    // was. A value outside 0 to 3 counts as upright.
    orientation = doc->Orientation >= 0 && doc->Orientation <= 3 ? doc->Orientation : 0;
    return Ok(doc->Kind);
}

int ScanKit::RotateImage(const std::string& file, int orientationOrMode)
{
    if (const int code = CheckScanner()) return Refuse(code);
    // Without a file name: the image just scanned, turned by the document's own orientation.
    const std::filesystem::path path = file.empty() ? lastImage_ : std::filesystem::path(file);
    if (path.empty()) return Refuse(scankit::kOutOfOrder);
    int turns = orientationOrMode;
    // Without a file name the second argument is ignored, whatever its value, and a missing field
    // file means no turn.
    if (file.empty()) {
        const std::optional<PreparedDocument> doc = Document();
        turns = doc ? doc->Orientation : 0;
    }
    if (turns < 0 || turns > 3) return Refuse(scankit::kBadArgument);
    const std::optional<BmpImage> image = ReadBmp(path);
    if (!image) return Refuse(scankit::kBadImage);
    // The file is turned in place. With 0 turns nothing is written, but the image must still be
    // readable.
    if (turns != 0 && !WriteBmp(path, RotateBmp(*image, turns))) return Refuse(scankit::kCannotWrite);
    return Ok();
}

void ScanKit::TakeFields(const PreparedDocument::Fields& first, const PreparedDocument::Fields* second, Side side)
{
    fields_ = first;
    // insert skips keys already there, so the first side wins: {6:"A"} completed by {6:"B", 2:"C"}
    // gives {6:"A", 2:"C"}.
    if (second != nullptr) fields_->insert(second->begin(), second->end());
    fields_->emplace(39, side == Side::Front ? "Front side" : "Back side");
}

int ScanKit::ProcessState(int kind)
{
    if (const int code = CheckScanner()) return Refuse(code);
    if (!scanned_) return Refuse(scankit::kOutOfOrder);
    const std::optional<PreparedDocument> doc = Document();
    if (!doc) return Refuse(scankit::kNoFieldFile);
    const auto& section = *scanned_ == Side::Front ? doc->Front : doc->Back;
    // The kind must equal the one in the field file, as DetectState answers it, and the side last
    // scanned must have its section.
    if (kind != doc->Kind || !section) return Refuse(scankit::kNotRecognised);
    TakeFields(*section, nullptr, *scanned_);
    return Ok();
}

int ScanKit::DetectProcessDuplex(const std::string& frontFile, const std::string& backFile, int kind)
{
    if (const int code = CheckScanner()) return Refuse(code);
    // A single-side scan sets scanned_ but not duplexScanned_, and is refused here.
    if (!scanned_ || !duplexScanned_) return Refuse(scankit::kOutOfOrder);
    if (frontFile.empty() || backFile.empty()) return Refuse(scankit::kBadArgument);
    const std::optional<PreparedDocument> doc = Document();
    if (!doc) return Refuse(scankit::kNoFieldFile);
    if (kind != doc->Kind || !doc->Front) return Refuse(scankit::kNotRecognised);
    const std::optional<BmpImage> front = ReadBmp(frontFile);
    // Read from the folder, because the scan wrote no copy of the back. Both images are loaded
    // before either file is written.
    const std::optional<BmpImage> back = ReadBmp(Image(Side::Back));
    if (!front || !back) return Refuse(scankit::kBadImage);
    const int turns = doc->Orientation >= 0 && doc->Orientation <= 3 ? doc->Orientation : 0;
    if (!WriteBmp(frontFile, RotateBmp(*front, turns)) || !WriteBmp(backFile, RotateBmp(*back, turns)))
        return Refuse(scankit::kCannotWrite);
    TakeFields(*doc->Front, doc->Back ? &*doc->Back : nullptr, Side::Front);
    return Ok();
}

int ScanKit::FieldOf(const std::optional<PreparedDocument::Fields>& fields, int field, std::string& text)
{
    // No fields at all means nothing was recognised since the last scan or reset, which is an
    // error. A number missing from recognised fields is none: it gives empty text and 0.
    if (!fields) return Refuse(scankit::kOutOfOrder);
    const auto it = fields->find(field);
    text = it == fields->end() ? std::string() : it->second;
    return Ok();
}

int ScanKit::Field(int field, std::string& text) { return FieldOf(fields_, field, text); }

int ScanKit::ProcessPassport()
{
    if (const int code = CheckScanner()) return Refuse(code);
    if (!scanned_) return Refuse(scankit::kOutOfOrder);
    const std::optional<PreparedDocument> doc = Document();
    if (!doc) return Refuse(scankit::kNoFieldFile);
    if (!doc->Passport) return Refuse(scankit::kNotRecognised);
    passportFields_ = doc->Passport;
    return Ok();
}

int ScanKit::PassportField(int field, std::string& text) { return FieldOf(passportFields_, field, text); }
