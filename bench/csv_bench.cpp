// How fast the CSV bytes of a 5000 x 5000 picture are made, in MB/s of
// output, in each of the four text forms. Modes 0 and 1 run on an
// eight-color picture (what they are used for: every pixel has a name),
// modes 2 and 3 on a full-color one. "Sink" hands each block to a device that
// drops it, so only the making is measured; "Buffer" keeps every byte in a
// QBuffer whose memory is reserved beforehand.
#include "colortext/ColorTextGrid.h"
#include "colortext/CsvWriter.h"

#include <QBuffer>
#include <QIODevice>
#include <benchmark/benchmark.h>

#include <random>

using namespace tesserin;

namespace {

constexpr int kSide = 5000;

class SinkDevice : public QIODevice {
public:
    SinkDevice() { open(QIODevice::WriteOnly); }
    qint64 bytes = 0;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64 size) override
    {
        bytes += size;
        return size;
    }
};

const Picture &picture(bool eightColors)
{
    static const auto make = [](bool eight) {
        Picture p(kSide, kSide);
        std::mt19937 rng(42);
        for (int y = 0; y < kSide; ++y) {
            uchar *row = p.row(y);
            for (int i = 0; i < 3 * kSide; ++i)
                row[i] = static_cast<uchar>(eight ? (rng() & 1) * 255 : rng() & 255);
        }
        return p;
    };
    static const Picture eight = make(true);
    static const Picture full = make(false);
    return eightColors ? eight : full;
}

void BM_CsvSink(benchmark::State &state)
{
    const int mode = static_cast<int>(state.range(0));
    const ColorTextGrid grid(picture(mode < 2), kSide, kSide, mode);
    qint64 bytes = 0;
    for (auto _ : state) {
        SinkDevice sink;
        writeCsv(sink, grid);
        bytes += sink.bytes;
    }
    state.SetBytesProcessed(bytes);
    state.counters["MB"] = static_cast<double>(bytes) / static_cast<double>(state.iterations()) / 1e6;
}

void BM_CsvBuffer(benchmark::State &state)
{
    const int mode = static_cast<int>(state.range(0));
    const ColorTextGrid grid(picture(mode < 2), kSide, kSide, mode);
    // Learn the size once, so the buffer never grows while measured.
    SinkDevice sizing;
    writeCsv(sizing, grid);
    QByteArray storage;
    storage.reserve(sizing.bytes);
    qint64 bytes = 0;
    for (auto _ : state) {
        storage.resize(0);
        QBuffer buffer(&storage);
        buffer.open(QIODevice::WriteOnly);
        writeCsv(buffer, grid);
        bytes += storage.size();
        benchmark::DoNotOptimize(storage.constData());
    }
    state.SetBytesProcessed(bytes);
}

} // namespace

BENCHMARK(BM_CsvSink)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CsvBuffer)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
