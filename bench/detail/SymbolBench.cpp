// Symbol assignment per feature of a large vector map: one UID_Symbol per
// feature as the feature converter builds it, with the rule tables kept
// across features, against rebuilding them for every feature (the settings
// changed before each one). Prints "RESULT <key> <features/s>" lines and the
// ratio; exits 1 when the kept tables are less than MinRatio times faster.
#include "bench/BenchClock.h"
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "mapset/detail/DetailRevision.h"
#include "mapset/detail/DetailSettings.h"
#include "mapset/detail/UID_Symbol.h"

namespace {

constexpr int FeatureCount = 20000;
// Rebuilding is slow: a tenth of the features suffices to measure it.
constexpr int RebuiltCount = FeatureCount / 10;
constexpr double MinRatio = 20.0;

struct Feature
{
    int Product;
    std::string Code;
    int Geometry;
    FeatureAttributeList Attributes;
};

// Features of every code of the built-in table, with attributes its filters use.
std::vector<Feature> MakeFeatures(DetailSettings& settings)
{
    std::vector<Feature> features;
    uint32_t seed = 12345;
    for (int i = 0; static_cast<int>(features.size()) < FeatureCount; ++i) {
        const FeatureSetting& setting = *settings.GetFeature(i % settings.GetFeatureCount());
        seed = seed * 1664525u + 1013904223u;
        Feature f{1 + static_cast<int>(seed >> 30), setting.GetCode(), setting.GetFeatureType(),
                  {{"EXS", 28}, {"FCO", static_cast<int32_t>(seed % 4)}, {"HYC", 8}, {"BFC", 7}, {"NAM", 0}}};
        features.push_back(f);
    }
    return features;
}

double FeaturesPerSecond(DetailSettings& settings, const std::vector<Feature>& features, int count, bool rebuild,
                         int& matched)
{
    matched = 0;
    const double start = Seconds();
    for (int i = 0; i < count; ++i) {
        const Feature& feature = features[static_cast<std::size_t>(i)];
        if (rebuild)
            DetailRevision::Bump();
        FeatureAttributeList attributes = feature.Attributes;
        SymbolRecord out;
        UID_Symbol symbol(&settings);
        matched += symbol.AssignSymbol(feature.Product, feature.Code, feature.Geometry, &attributes, &out) == 1;
    }
    return count / (Seconds() - start);
}

}  // namespace

int main()
{
    DetailSettings settings;
    settings.RestoreDefaults();
    const std::vector<Feature> features = MakeFeatures(settings);

    int matchedKept = 0, matchedRebuilt = 0;
    const double rebuilt = FeaturesPerSecond(settings, features, RebuiltCount, true, matchedRebuilt);
    FeaturesPerSecond(settings, features, RebuiltCount, false, matchedKept);
    if (matchedKept != matchedRebuilt) {
        std::printf("kept and rebuilt tables disagree: %d against %d matches\n", matchedKept, matchedRebuilt);
        return 1;
    }
    const double kept = FeaturesPerSecond(settings, features, FeatureCount, false, matchedKept);
    const double ratio = kept / rebuilt;
    std::printf("%-44s %12.0f features/s\n", "UID_Symbol per feature, tables kept", kept);
    std::printf("%-44s %12.0f features/s\n", "UID_Symbol per feature, tables rebuilt", rebuilt);
    std::printf("%-44s %12.1f (goal %.0f) %s\n", "ratio", ratio, MinRatio, ratio >= MinRatio ? "met" : "NOT MET");
    std::printf("RESULT symbol_kept %.0f\n", kept);
    std::printf("RESULT symbol_rebuilt %.0f\n", rebuilt);
    return ratio >= MinRatio ? 0 : 1;
}
