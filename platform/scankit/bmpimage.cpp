// Reading, checking, turning and writing Windows bitmap files.
#include "platform/scankit/bmpimage.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace {

// The info header follows the 14-byte file header directly, so its fields sit at fixed offsets
// from the start of the file. Images made here have no palette and their pixels start at 14 + 40 =
// 54.
constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr int32_t kMaxSide = 16384;
constexpr uintmax_t kMaxFileSize = 64u << 20;

// Little-endian, and the caller must make sure that at + 3 is inside the buffer. The top byte is
// cast before shifting because it would otherwise be promoted to a signed int.
uint32_t Read32(const std::vector<uint8_t>& b, size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

uint16_t Read16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

void Write32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

void Write16(std::vector<uint8_t>& b, size_t at, uint16_t v)
{
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// Rows are padded to a multiple of four bytes: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3
// words, so 12 bytes of which 3 are padding.
uint64_t RowBytes(int32_t width, uint16_t bitsPerPixel) { return (static_cast<uint64_t>(width) * bitsPerPixel + 31) / 32 * 4; }

// Offset of pixel (x, y), y = 0 the top row.
size_t PixelIndex(const BmpImage& image, int32_t x, int32_t y)
{
    // Bottom-up files store the last row first: with a height of 10, y = 0 is stored row 9. The
    // column step needs whole-byte pixels, as bits / 8 is 0 for depths of 1 and 4.
    const int32_t row = image.TopDown ? y : image.Height - 1 - y;
    return image.PixelOffset + row * RowBytes(image.Width, image.BitsPerPixel) +
           static_cast<size_t>(x) * (image.BitsPerPixel / 8);
}

bool Turnable(const BmpImage& image) { return image.Compression == 0 && (image.BitsPerPixel == 24 || image.BitsPerPixel == 32); }

BmpImage NewImage(int32_t width, int32_t height, uint16_t bitsPerPixel)
{
    // Both sides must be positive. A 3 by 2 image of 24 bits takes 2 rows of 12 bytes, so the file
    // has 54 + 24 = 78 bytes, all zero (black) beyond the header fields.
    const uint64_t pixels = RowBytes(width, bitsPerPixel) * height;
    BmpImage image;
    image.Bytes.assign(kFileHeaderSize + kInfoHeaderSize + pixels, 0);
    auto& b = image.Bytes;
    b[0] = 'B';
    b[1] = 'M';
    Write32(b, 2, static_cast<uint32_t>(b.size()));
    Write32(b, 10, kFileHeaderSize + kInfoHeaderSize);
    Write32(b, 14, kInfoHeaderSize);
    Write32(b, 18, static_cast<uint32_t>(width));
    Write32(b, 22, static_cast<uint32_t>(height));
    Write16(b, 26, 1);
    Write16(b, 28, bitsPerPixel);
    Write32(b, 34, static_cast<uint32_t>(pixels));
    Write32(b, 38, 2835);  // 72 dots per inch
    Write32(b, 42, 2835);
    image.Width = width;
    image.Height = height;
    image.BitsPerPixel = bitsPerPixel;
    image.PixelOffset = kFileHeaderSize + kInfoHeaderSize;
    return image;
}

// One clockwise quarter turn: the bottom-left pixel becomes the top-left one.
BmpImage QuarterTurn(const BmpImage& from)
{
    BmpImage to = NewImage(from.Height, from.Width, from.BitsPerPixel);
    const size_t pixelBytes = from.BitsPerPixel / 8;
    for (int32_t y = 0; y < to.Height; ++y)
        for (int32_t x = 0; x < to.Width; ++x) {
            // Target column x comes from source row Height - 1 - x, and target row y from source
            // column y. For a source 3 wide and 2 high, target (0, 0) takes source (0, 1) and
            // target (1, 0) takes (0, 0). PixelIndex handles a top-down source; the result is
            // stored bottom-up.
            const size_t src = PixelIndex(from, y, from.Height - 1 - x);
            std::copy_n(from.Bytes.begin() + src, pixelBytes, to.Bytes.begin() + PixelIndex(to, x, y));
        }
    return to;
}

}  // namespace

std::optional<BmpImage> ParseBmp(std::vector<uint8_t> bytes)
{
    // The size is checked first so that the fixed-offset reads below stay inside the buffer.
    if (bytes.size() < kFileHeaderSize + kInfoHeaderSize || bytes[0] != 'B' || bytes[1] != 'M') return std::nullopt;
    BmpImage image;
    image.PixelOffset = Read32(bytes, 10);
    const uint32_t infoSize = Read32(bytes, 14);
    const auto width = static_cast<int32_t>(Read32(bytes, 18));
    const auto height = static_cast<int32_t>(Read32(bytes, 22));
    image.BitsPerPixel = Read16(bytes, 28);
    image.Compression = Read32(bytes, 30);
    const uint16_t bpp = image.BitsPerPixel;
    if (infoSize < kInfoHeaderSize || infoSize > bytes.size() - kFileHeaderSize) return std::nullopt;
    if (Read16(bytes, 26) != 1) return std::nullopt;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return std::nullopt;
    if (image.Compression != 0 && image.Compression != 3) return std::nullopt;
    // The range check comes before the negation below, because the lowest int32_t has no positive
    // counterpart.
    if (width < 1 || width > kMaxSide || height == 0 || height < -kMaxSide || height > kMaxSide) return std::nullopt;
    image.Width = width;
    image.TopDown = height < 0;
    image.Height = height < 0 ? -height : height;
    // Worked out in 64 bits, as the offset from the file can be close to 2^32 and the sum must not
    // wrap. Bytes after the last row are accepted.
    const uint64_t end = uint64_t{image.PixelOffset} + RowBytes(width, bpp) * image.Height;
    if (image.PixelOffset < kFileHeaderSize + infoSize || end > bytes.size()) return std::nullopt;
    image.Bytes = std::move(bytes);
    return image;
}

std::optional<BmpImage> ReadBmp(const std::filesystem::path& file)
{
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec || size > kMaxFileSize) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) return std::nullopt;
    return ParseBmp(std::move(bytes));
}

bool WriteBmp(const std::filesystem::path& file, const BmpImage& image)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image.Bytes.data()), static_cast<std::streamsize>(image.Bytes.size()));
    // Closing first flushes the buffered bytes, so a late write error, like a failed open, is
    // still seen by good().
    out.close();
    return out.good();
}

BmpImage NewBmp24(int32_t width, int32_t height) { return NewImage(width, height, 24); }

// Unlike PixelAt it checks nothing: the caller keeps x and y inside a 24- or 32-bit image.
// 0x112233 is stored as 33 22 11, and a fourth byte keeps its value.
void SetPixel(BmpImage& image, int32_t x, int32_t y, uint32_t rgb)
{
    const size_t at = PixelIndex(image, x, y);
    image.Bytes[at] = static_cast<uint8_t>(rgb);  // stored blue, green, red
    image.Bytes[at + 1] = static_cast<uint8_t>(rgb >> 8);
    image.Bytes[at + 2] = static_cast<uint8_t>(rgb >> 16);
}

uint32_t PixelAt(const BmpImage& image, int32_t x, int32_t y)
{
    if (!Turnable(image) || x < 0 || y < 0 || x >= image.Width || y >= image.Height) return 0;
    const size_t at = PixelIndex(image, x, y);
    return image.Bytes[at] | image.Bytes[at + 1] << 8 | static_cast<uint32_t>(image.Bytes[at + 2]) << 16;
}

BmpImage RotateBmp(const BmpImage& image, int quarterTurns)
{
    // Brings any count into 0..3, negative ones too: -1 % 4 is -1, plus 4 is 3, so one turn back
    // becomes three clockwise.
    const int turns = (quarterTurns % 4 + 4) % 4;
    if (!Turnable(image) || turns == 0) return image;
    BmpImage turned = QuarterTurn(image);
    for (int i = 1; i < turns; ++i) turned = QuarterTurn(turned);
    return turned;
}
