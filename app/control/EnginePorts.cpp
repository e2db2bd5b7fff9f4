#include "app/control/EnginePorts.h"

namespace dezimo {

bool ThreadedCalculator::StopAndWait(int timeoutMs) {
    (void)m_calcer.EvCalcerStopped.wait(0);  // a confirmation left over from an earlier stop
    m_calcer.StopIt();
    return m_calcer.EvCalcerStopped.wait(timeoutMs);
}

void ThreadedCalculator::Restart(std::int64_t timeOffsetMs) {
    m_calcer.Terminate();
    m_calcer.ResetCalculation(timeOffsetMs);
    m_calcer.Start();
}

bool SteppedCalculator::StopAndWait(int) {
    if (m_calcer.EvCalcerStopped.wait(0)) {
        return true;  // the caller's last pass closed the measurement already (its input ended)
    }
    m_calcer.StopIt();
    m_calcer.RunPass(m_clock.utcMs());
    return m_calcer.EvCalcerStopped.wait(0);
}

double MeterPort::MeasuringRms() {
    double peak1 = 0.0, peak2 = 0.0, rms1 = 0.0, rms2 = 0.0;
    m_meter.getLevels(peak1, peak2, rms1, rms2);
    return rms1;
}

}  // namespace dezimo
