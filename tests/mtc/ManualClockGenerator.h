#pragma once

#include "mtc/DiruvoVeDav.h"

#include <atomic>

// A generator whose clock the test sets.
class ManualClockGenerator : public vmr::DiruvoVeDav
{
public:
    ~ManualClockGenerator() override
    {
        // The own thread reads the clock through this class: stop it before this part is gone.
        stop();
    }

    std::atomic<double> clockMs { 0.0 };

protected:
    double readClockMs() const override { return clockMs.load(); }
};
