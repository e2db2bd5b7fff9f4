#pragma once
// How the run control reaches the level calculator and the input meter. The controller owns no
// threads: the program shell and dezimo-cli wire the engine objects in through these ports.
//
//   ThreadedCalculator  the calculator runs on its own thread (the program, live dezimo-cli):
//                       the stop waits for the calculator's stop event.
//   SteppedCalculator   the caller drives the calculator pass by pass on a virtual clock
//                       (offline dezimo-cli, tests): the stop runs the closing pass at once,
//                       unless the caller's last pass stopped the calculator already (the input
//                       ended) and nobody has taken that confirmation yet.
//   MeterPort           the input meter `TVuThread`.
//
// Thread affinity: the user-interface thread (the calculator's own thread only through TCalcer).

#include <cstdint>

#include "common/Clock.h"
#include "common/DateTime.h"
#include "engine/Calcer.h"
#include "engine/VuThread.h"

namespace dezimo {

class CalculatorControl {
public:
    virtual ~CalculatorControl() = default;
    // Requests a reset of the calculation with the network time offset (taken at the next pass).
    virtual void ResetCalculation(std::int64_t timeOffsetMs) = 0;
    // Requests the stop (the closing pass closes the current fixed block and emits the last
    // value record) and waits up to timeoutMs for it. False when it did not confirm in time.
    virtual bool StopAndWait(int timeoutMs) = 0;
    // Local time the Leq first exceeded its limit in the current fixed block (0 = not yet).
    virtual TDateTime GetLeqHighTime() const = 0;
    // Replaces a calculator that stopped on an error by a running one, with a fresh reset.
    virtual void Restart(std::int64_t timeOffsetMs) = 0;
};

class InputMeter {
public:
    virtual ~InputMeter() = default;
    // The measuring channel's RMS over the last 125 ms, linear relative to full scale.
    virtual double MeasuringRms() = 0;
    // Over-range samples counted by the meter (`InputClipCounter`), and setting it to 0.
    virtual std::int32_t ClipCounter() const = 0;
    virtual void ResetClipCounter() = 0;
};

class ThreadedCalculator final : public CalculatorControl {
public:
    explicit ThreadedCalculator(TCalcer& calcer) : m_calcer(calcer) {}
    void ResetCalculation(std::int64_t timeOffsetMs) override { m_calcer.ResetCalculation(timeOffsetMs); }
    bool StopAndWait(int timeoutMs) override;
    TDateTime GetLeqHighTime() const override { return m_calcer.GetLeqHighTime(); }
    void Restart(std::int64_t timeOffsetMs) override;

private:
    TCalcer& m_calcer;
};

class SteppedCalculator final : public CalculatorControl {
public:
    SteppedCalculator(TCalcer& calcer, const Clock& clock) : m_calcer(calcer), m_clock(clock) {}
    void ResetCalculation(std::int64_t timeOffsetMs) override { m_calcer.ResetCalculation(timeOffsetMs); }
    // Runs the closing pass at the clock's current time (see above); never waits.
    bool StopAndWait(int timeoutMs) override;
    TDateTime GetLeqHighTime() const override { return m_calcer.GetLeqHighTime(); }
    void Restart(std::int64_t timeOffsetMs) override { m_calcer.ResetCalculation(timeOffsetMs); }

private:
    TCalcer& m_calcer;
    const Clock& m_clock;
};

class MeterPort final : public InputMeter {
public:
    explicit MeterPort(TVuThread& meter) : m_meter(meter) {}
    double MeasuringRms() override;
    // The meter's published levels (linear, full scale 1.0; the reference channel 0 with one
    // input), for the meter display; any thread.
    void GetLevels(double& peak1, double& peak2, double& rms1, double& rms2) {
        m_meter.getLevels(peak1, peak2, rms1, rms2);
    }
    // Clears the meter's peak hold (the meter display's double click).
    void ResetPeakHold() { m_meter.resetPeakLatch(); }
    std::int32_t ClipCounter() const override { return m_meter.InputClipCounter.load(); }
    void ResetClipCounter() override { m_meter.InputClipCounter.store(0); }

private:
    TVuThread& m_meter;
};

}  // namespace dezimo
