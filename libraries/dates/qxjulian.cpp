// Flat exports of the date library over the calendar, the clock and the date pictures.
#include "libraries/dates/qxjulian.h"

#include <cstring>
#include <string>

#include "libraries/dates/clock.h"
#include "libraries/dates/datepicture.h"

namespace {

// Shared by the exports that return text, so they all answer 0 or 1 by the same rule.
int CopyOut(const std::string& text, char* out, std::size_t outSize)
{
    // Must come before the length test, whose failure path already writes one byte to the buffer.
    if (out == nullptr || outSize == 0) return 1;
    // The terminator needs a byte as well, hence >=: the 11 characters of a time need a buffer of
    // 12.
    if (text.size() >= outSize) {
        out[0] = '\0';
        return 1;
    }
    std::memcpy(out, text.c_str(), text.size() + 1);
    return 0;
}

// Turns a null argument into an empty text before it reaches the library.
const char* OrEmpty(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

int QxEditDate(uint16_t day, const char* picture, char* out, std::size_t outSize)
{
    return CopyOut(dates::EditDate(day, OrEmpty(picture)), out, outSize);
}

int QxShowDate(uint16_t day, char* out, std::size_t outSize) { return CopyOut(dates::ShowDate(day), out, outSize); }

int32_t QxTimeOfDay() { return dates::ClockNow().Time; }

int QxTimeStr(int32_t time, char* out, std::size_t outSize) { return CopyOut(dates::TimeStrHundredths(time), out, outSize); }

uint16_t QxTodaysDate() { return dates::ClockNow().Day; }

uint16_t QxUnEditDate(const char* text, const char* picture) { return dates::UnEditDate(OrEmpty(text), OrEmpty(picture)); }
