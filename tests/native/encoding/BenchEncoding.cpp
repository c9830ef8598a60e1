// Throughput of the Base64 variant and the keystream cipher (Parts 8.1, 8.2).
#include "encoding/Base64.h"
#include "encoding/Cipher.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

namespace {

// The fixed seed gives every run and every benchmark the same input bytes.
std::vector<std::uint8_t> RandomBytes(std::size_t n) {
    std::mt19937 rng(1);
    std::vector<std::uint8_t> b(n);
    for (auto& x : b) x = static_cast<std::uint8_t>(rng());
    return b;
}

// The encoder is built inside the loop, so each timed iteration starts from an empty encoder.
void BM_Base64Encode(benchmark::State& state) {
    const auto data = RandomBytes(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        Base64Encode e;
        e.Add(data.data(), data.size());
        std::string s = e.Encode();
        benchmark::DoNotOptimize(s.data());
    }
    // Throughput is measured in input bytes, not in encoded characters.
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

// The text is encoded once, outside the loop, so only decoding is timed.
void BM_Base64Decode(benchmark::State& state) {
    const auto data = RandomBytes(static_cast<std::size_t>(state.range(0)));
    Base64Encode e;
    e.Add(data.data(), data.size());
    const std::string text = e.Encode();
    for (auto _ : state) {
        Base64Decode d;
        d.Decode(text.c_str());
        benchmark::DoNotOptimize(d.Data().data());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));  // decoded bytes
}

// Cipher works in place, so each iteration transforms the previous iteration's output. The
// contents do not affect the timing.
void BM_Cipher(benchmark::State& state) {
    auto data = RandomBytes(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        Cipher(kJournalKey, data.data(), data.size());
        // ClobberMemory makes the in-place writes count as observable, so they are not optimized
        // away.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

}  // namespace

// 20 and 28: journal record sizes; 64: a typical name; larger sizes for steady throughput.
BENCHMARK(BM_Base64Encode)->Arg(20)->Arg(64)->Arg(4096)->Arg(1 << 20);
BENCHMARK(BM_Base64Decode)->Arg(20)->Arg(64)->Arg(4096)->Arg(1 << 20);
BENCHMARK(BM_Cipher)->Arg(20)->Arg(28)->Arg(4096)->Arg(1 << 20);
