#include "audio/DeviceMessages.h"

#include "texts/TextTable.h"

namespace dezimo::audio {
namespace {

constexpr int kTextRateIs = 712;  // "The JACK server runs at a sample rate of "
constexpr int kTextSamplesPerSecond = 713;
constexpr int kTextOnly48000 = 714;
constexpr int kTextDevice = 199;      // "The current audio device"
constexpr int kTextNoResponse = 200;  // "does not respond any more."
constexpr int kTextMeasurementStopped = 201;

}  // namespace

std::string rateChangeMessage(int rate) {
    return GetText(kTextRateIs) + std::to_string(rate) + " " + GetText(kTextSamplesPerSecond) + "\r\n" +
           GetText(kTextOnly48000);
}

std::string deviceLostMessage(const std::string& deviceName, bool measurementStopped) {
    std::string text = GetText(kTextDevice) + "\r\n" + deviceName + "\r\n" + GetText(kTextNoResponse);
    if (measurementStopped) {
        text += "\r\n\r\n" + GetText(kTextMeasurementStopped);
    }
    return text;
}

}  // namespace dezimo::audio
