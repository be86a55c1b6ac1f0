#pragma once

#include "mtc/DiruvoVeDav.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Everything the callbacks were told, in order, as short readable strings:
// "F hh:mm:ss:ff" frame, "C hh:mm:ss:ff" cycle, "X hh:mm:ss:ff" full frame, "Q piece=value".
struct CallbackLog
{
    std::vector<std::string> entries;

    static std::string timeCode (uint8_t f, uint8_t s, uint8_t m, uint8_t h)
    {
        char text[32];
        std::snprintf (text, sizeof (text), "%02d:%02d:%02d:%02d", h, m, s, f);
        return text;
    }

    void attach (vmr::DiruvoVeDav& generator)
    {
        generator.onFrame = [this] (uint8_t f, uint8_t s, uint8_t m, uint8_t h, uint8_t)
        { entries.push_back ("F " + timeCode (f, s, m, h)); };
        generator.onQuarterFrameCycle = [this] (uint8_t f, uint8_t s, uint8_t m, uint8_t h, uint8_t)
        { entries.push_back ("C " + timeCode (f, s, m, h)); };
        generator.sendFullFrame = [this] (uint8_t f, uint8_t s, uint8_t m, uint8_t h, uint8_t)
        { entries.push_back ("X " + timeCode (f, s, m, h)); };
        generator.sendQuarterFrame = [this] (int32_t piece, int32_t value)
        { entries.push_back ("Q " + std::to_string (piece) + "=" + std::to_string (value)); };
    }
};
