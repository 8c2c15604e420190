#pragma once
// A window with a loaded buffer for the benchmarks, built without dialogs.
#include <memory>

#include "window/app/Form1.h"
#include "window/app/Generic.h"

// A fresh window over fresh state. shown: whether it is on screen, so that
// repaints really paint.
std::unique_ptr<TForm1> MakeBenchForm(bool shown);

// Puts `words` words into the buffer as if a file of that size was loaded,
// every word being `word`, and sets the scroll bar as a load would.
void FillBuffer(TForm1& form, std::int32_t words, std::uint16_t word);
