// Writing and reading the measurement file of a long measurement: 24 hours with one value per
// second (86400 values), 48 half-hour blocks and 500 messages, about 4 MB. Building and parsing
// the image, and the password encryption and decryption of it. Goal: each well under 100 ms, so
// saving at the end of a measurement and opening a file in the viewer never keep the user waiting.
#include <benchmark/benchmark.h>

#include <string>

#include "data/DzmCrypto.h"
#include "data/DzmImage.h"

namespace {

using namespace dezimo;

TDatenContent dayLongMeasurement() {
    TDatenContent c;
    c.header.theData.Version = 13;
    c.header.theData.DAUERLEQ = 1800;
    c.header.Veranstaltung = "Stadtfest";
    c.header.HINWEIS = std::string(2000, 'h');
    for (int k = 1; k <= 86400; ++k) {
        TSaveIT6 w{};
        w.id = k;
        w.TimeStamp = 46154.0 + k / 86400.0;
        w.Peak = 120.0 + (k % 13);
        w.LeqK = 95.0 + (k % 7);
        w.leq = 93.0 + (k % 5);
        c.werte.push_back(w);
    }
    for (int k = 1; k <= 48; ++k) {
        TBlockDaten7 b{};
        b.id = k;
        b.remark.assign("---");
        c.blocks.push_back(b);
    }
    for (int k = 0; k < 500; ++k) {
        c.sms.push_back(TSMS{46154.0 + k / 500.0, "Grenzwert LAeq \xC3\xBC" "berschritten"});
    }
    return c;
}

void BM_BuildImage(benchmark::State& state) {
    const TDatenContent c = dayLongMeasurement();
    for (auto _ : state) {
        benchmark::DoNotOptimize(buildFileImage(c));
    }
}
BENCHMARK(BM_BuildImage)->Unit(benchmark::kMillisecond);

void BM_ParseImage(benchmark::State& state) {
    const Bytes image = buildFileImage(dayLongMeasurement()).value();
    for (auto _ : state) {
        benchmark::DoNotOptimize(parseFileImage(image, LoadMode::Full, TsaveItHeader13{}));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * image.size()));
}
BENCHMARK(BM_ParseImage)->Unit(benchmark::kMillisecond);

void BM_EncryptImage(benchmark::State& state) {
    const Bytes image = buildFileImage(dayLongMeasurement()).value();
    for (auto _ : state) {
        benchmark::DoNotOptimize(encryptFileImage(image, "geheim"));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * image.size()));
}
BENCHMARK(BM_EncryptImage)->Unit(benchmark::kMillisecond);

void BM_DecryptImage(benchmark::State& state) {
    const Bytes file = encryptFileImage(buildFileImage(dayLongMeasurement()).value(), "geheim").value();
    for (auto _ : state) {
        benchmark::DoNotOptimize(decryptFileImage(file.data() + 4, file.size() - 4, "geheim"));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_DecryptImage)->Unit(benchmark::kMillisecond);

}  // namespace
