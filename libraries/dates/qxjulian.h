// The date library's flat exports: zero-terminated texts and integers, 0 for success.
// Every out text comes with the size of its buffer; a text that does not fit leaves the buffer
// empty and returns 1.
#pragma once
#include <cstddef>
#include <cstdint>

// The day through the picture (see datepicture.h); days 0 and 65535 give an empty text.
int QxEditDate(uint16_t day, const char* picture, char* out, std::size_t outSize);

// "DD-MM-AA".
int QxShowDate(uint16_t day, char* out, std::size_t outSize);

// Hundredths of a second since midnight.
int32_t QxTimeOfDay();

// " h:mm:ss:cc" (11 characters).
int QxTimeStr(int32_t time, char* out, std::size_t outSize);

uint16_t QxTodaysDate();

// The day number read through the picture: 0 when the text holds no digit, 65535 when the
// digits make no date.
uint16_t QxUnEditDate(const char* text, const char* picture);
