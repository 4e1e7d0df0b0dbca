// The generation workers' progress: a step reported on the worker moves the starting panel's
// progress bar on the main thread, never after the worker is gone.
#pragma once
#include <functional>
#include <memory>

class TProgressBar;

// Position 0 sets the range 0..maximo first. `vivo` expires with the worker.
std::function<void(int posicion, int maximo)> ProgresoEnBarra(TProgressBar* barra, std::weak_ptr<bool> vivo);
