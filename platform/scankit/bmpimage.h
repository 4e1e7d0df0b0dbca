// Windows bitmap files as the scanner kit reads, checks, turns and writes them.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

struct BmpImage {
    std::vector<uint8_t> Bytes;  // the whole file
    int32_t Width = 0;
    int32_t Height = 0;    // rows, always positive
    bool TopDown = false;  // first stored row is the top one
    uint16_t BitsPerPixel = 0;
    uint32_t Compression = 0;
    uint32_t PixelOffset = 0;
};

// nullopt unless the bytes are a complete uncompressed (or bit-field) bitmap with an info header.
std::optional<BmpImage> ParseBmp(std::vector<uint8_t> bytes);
std::optional<BmpImage> ReadBmp(const std::filesystem::path& file);
[[nodiscard]] bool WriteBmp(const std::filesystem::path& file, const BmpImage& image);

// A 24-bit image; pixel(x, y) gives 0x00RRGGBB with y = 0 the top row.
template <typename PixelFn> BmpImage MakeBmp24(int32_t width, int32_t height, PixelFn pixel);
BmpImage NewBmp24(int32_t width, int32_t height);
void SetPixel(BmpImage& image, int32_t x, int32_t y, uint32_t rgb);
uint32_t PixelAt(const BmpImage& image, int32_t x, int32_t y);  // 24/32-bit only, 0 otherwise

// Turns the image clockwise by quarter turns (0..3). Only 24- and 32-bit uncompressed images
// are turned; others come back unchanged.
BmpImage RotateBmp(const BmpImage& image, int quarterTurns);

template <typename PixelFn> BmpImage MakeBmp24(int32_t width, int32_t height, PixelFn pixel)
{
    BmpImage image = NewBmp24(width, height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) SetPixel(image, x, y, pixel(x, y));
    return image;
}
