#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The pixels of a window as the X server holds them, 8 bits per channel, opaque.
class Screenshot
{
public:
    struct Rgb
    {
        int red = 0, green = 0, blue = 0;
    };

    Screenshot() = default;
    Screenshot (int width, int height);

    bool isEmpty() const noexcept       { return width <= 0 || height <= 0; }
    int getWidth() const noexcept       { return width; }
    int getHeight() const noexcept      { return height; }

    Rgb getPixel (int x, int y) const;
    void setPixel (int x, int y, Rgb colour);

    // An 8-bit RGB PNG, unfiltered rows; false if the file can't be written.
    bool writePng (const std::string& path) const;

private:
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
};
