// Saving and opening a map set of 30 MiB of records (rasters, images and
// vectors), in each payload format, against enciphering a payload of the
// same size once in the same run. Prints the times, the ratio and
// "RESULT <key> <seconds>" lines; exits 1 when save and open of either format
// take more than MaxRatio times the enciphering. Opening the format without
// previews also rebuilds every preview from the pixel words and shows its
// progress dialog.
#include "bench/BenchClock.h"
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/Cipher.h"
#include "core/Keys.h"
#include "core/MessageBoxSeam.h"
#include "mapset/document/TessarySet.h"
#include "tests/mapset/document/MapSetTestSupport.h"

namespace {

constexpr double MaxRatio = 3.0;
constexpr int Passes = 5;
constexpr std::size_t RecordBytes = 30u << 20;

template <typename Work>
double BestSeconds(Work work)
{
    double best = 1e30;
    for (int pass = 0; pass < Passes; ++pass)
    {
        const double start = Seconds();
        if (!work())
            return -1;
        const double taken = Seconds() - start;
        if (taken < best)
            best = taken;
    }
    return best;
}

// A map-data key of this run, in a private stand-in for the machine's keys.
bool UseBenchKey()
{
    HKEY machine = nullptr;
    const std::wstring root = L"Software\\QuendelBench\\Keys-" + std::to_wstring(GetCurrentProcessId());
    if (RegCreateKeyExW(HKEY_CURRENT_USER, root.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &machine,
                        nullptr) != ERROR_SUCCESS ||
        RegOverridePredefKey(HKEY_LOCAL_MACHINE, machine) != ERROR_SUCCESS)
        return false;
    unsigned char key[KeyLength];
    for (int i = 0; i < KeyLength; ++i)
        key[i] = static_cast<unsigned char>(GetTickCount() * 31 + i * 97);
    return RegSetKeyValueW(HKEY_LOCAL_MACHINE, KeysRegistryPath, MapDataKeyValueName, REG_BINARY, key,
                           KeyLength) == ERROR_SUCCESS;
}

// Rasters, images and vectors in turn until 30 MiB of records.
std::vector<uint8_t> MakeRecords()
{
    std::vector<uint16_t*> records;
    std::size_t bytes = 0;
    for (uint16_t seed = 1; bytes < RecordBytes; ++seed)
    {
        uint16_t* record;
        switch (seed % 3)
        {
        case 0: record = MakeRasterRecord(1024, 1500, seed); break;
        case 1: record = MakeImageRecord(800, 1200, seed); break;
        default:
        {
            std::vector<std::vector<uint32_t>> tiles(60, std::vector<uint32_t>(40));
            for (auto& tile : tiles)
                for (uint32_t& feature : tile)
                    feature = 20 + (seed + feature) % 200;
            record = MakeVectorRecord(tiles, 0, seed);
            break;
        }
        }
        bytes += WordsOf(record).size() * 2;
        records.push_back(record);
    }
    return RecordRun(records);
}

}  // namespace

int main()
{
    MessageBoxCapture boxes(IDOK);
    if (!UseBenchKey())
    {
        std::printf("mapsetdoc bench: no key\n");
        return 1;
    }
    const std::vector<uint8_t> run = MakeRecords();
    TessarySet set;
    set.New(L"bench.tsm");
    if (!set.ParseObjects(run.data(), uint32_t(run.size()), 0, nullptr, nullptr))
    {
        std::printf("mapsetdoc bench: the records were refused\n");
        return 1;
    }
    wchar_t folder[MAX_PATH + 1];
    GetTempPathW(MAX_PATH, folder);
    const std::wstring path = std::wstring(folder) + L"mapsetdoc-bench.tsm";

    std::printf("records: %d objects, %.1f MiB\n", set.GetObjectCount(), run.size() / 1048576.0);
    int status = 0;
    for (int format : {1, 2})
    {
        void* payload = nullptr;
        const uint32_t bytes = set.Serialize(&payload, TessarySet::PayloadBank, format);
        unsigned char key[KeyLength];
        GetMapDataKey(key);
        Cipher cipher;
        cipher.SetKey(key, KeyLength);
        const double encipher = BestSeconds([&] {
            return cipher.Encrypt(payload, payload, bytes, 16) == bytes;
        });
        GlobalFree(payload);

        const double saveOpen = BestSeconds([&] {
            TessarySet loaded;
            return set.Save(path, format) && loaded.Load(path) && loaded.GetObjectCount() == set.GetObjectCount();
        });
        DeleteFileW(path.c_str());
        if (saveOpen < 0 || !boxes.GetShown().empty())
        {
            std::printf("mapsetdoc bench: format %d save or open failed\n", format);
            return 1;
        }
        const double ratio = saveOpen / encipher;
        std::printf("format %d: payload %.1f MiB, encipher %.3f s, save and open %.3f s, ratio %.2f (goal %.1f) %s\n",
                    format, bytes / 1048576.0, encipher, saveOpen, ratio, MaxRatio,
                    ratio <= MaxRatio ? "met" : "NOT MET");
        std::printf("RESULT tsm_format%d_encipher %.3f\n", format, encipher);
        std::printf("RESULT tsm_format%d_save_open %.3f\n", format, saveOpen);
        if (ratio > MaxRatio)
            status = 1;
    }
    return status;
}
