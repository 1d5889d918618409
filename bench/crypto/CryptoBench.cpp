// Throughput of Cipher (16 rounds) and Sha1 over a 64 MiB buffer.
// Prints one "RESULT <name> <MB/s>" line per measurement (MB = 10^6 bytes)
// for scripts/bench.sh.
#include "bench/BenchClock.h"
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "core/Cipher.h"
#include "core/Sha1.h"

namespace {

constexpr unsigned BufferLength = 64u << 20;
constexpr int Passes = 3;

// The best of a few passes: the least disturbed by the rest of the machine.
template <typename Work>
double BestMegabytesPerSecond(Work work)
{
    double best = 0;
    for (int pass = 0; pass < Passes; ++pass) {
        const double start = Seconds();
        work();
        const double rate = BufferLength / (Seconds() - start) / 1e6;
        if (rate > best)
            best = rate;
    }
    return best;
}

void Report(const char* name, const char* what, double rate)
{
    std::printf("%-40s %10.1f MB/s\n", what, rate);
    std::printf("RESULT %s %.1f\n", name, rate);
}

}  // namespace

int main()
{
    std::vector<unsigned char> buffer(BufferLength);
    uint32_t seed = 0x2545F491u;
    for (unsigned char& b : buffer) {
        seed = seed * 1664525u + 1013904223u;
        b = static_cast<unsigned char>(seed >> 24);
    }

    // A benchmark key, not one of the system's keys.
    unsigned char key[56];
    for (int i = 0; i < 56; ++i)
        key[i] = static_cast<unsigned char>(i * 29 + 7);
    Cipher cipher;
    cipher.SetKey(key, sizeof key);

    const double blowfish = BestMegabytesPerSecond(
        [&] { cipher.Encrypt(buffer.data(), buffer.data(), BufferLength, 16); });
    Report("blowfish16", "Cipher::Encrypt, 16 rounds", blowfish);

    // Keeps the digests from being optimised away.
    volatile unsigned char sink = 0;
    const double sha1 = BestMegabytesPerSecond([&] {
        Sha1 sha;
        sha.Compute(buffer.data(), BufferLength, 0);
        sink ^= sha.GetDigest()[0];
    });
    Report("sha1", "Sha1::Compute", sha1);
    return 0;
}
