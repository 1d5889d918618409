// Vector map records made word by word for the preview tests: symbol
// sections with chosen names, icons and thresholds, and tiles of point,
// polyline and polygon features at chosen positions, laid out as the map
// set accepts them.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "mapset/UID_FeatureV1.h"
#include "mapset/records/ObjectRecords.h"

namespace testrecords {

// One symbol of a section: its name goes into the names block, its icon words into the icons block
// (twice for point sections), and its threshold into each of the five rows of the values table.
struct Symbol
{
    std::string name;
    std::vector<uint16_t> icon;  // flags, width, height, pixel words
    float threshold;             // metres per pixel, all five settings
};

struct Vertex
{
    double lat, lon;
    int role;   // polygons: 1 fan centre, 2 first rim, 3 next rim
    int level;  // polylines and multipoints
};

// One feature of the single tile; AppendFeature picks its layout from kind. Kinds 0 and 1 read
// only parts[0][0], so that list must not be empty. Kinds 2 and 3 get a table of part end offsets;
// any other kind is one vertex list with a vertex count. An odd kind carries the label.
struct Feature
{
    int kind;
    int symbol;
    std::vector<std::vector<Vertex>> parts;  // polylines: the parts; others: one list
    std::string label;
};

// Writes low word first, so 0x00012345 becomes words[at] = 0x2345 and words[at + 1] = 0x0001; the
// vector is not grown, so at + 1 must already be inside it.
inline void PutU32(std::vector<uint16_t>& words, std::size_t at, uint32_t value)
{
    words[at] = uint16_t(value & 0xFFFF);
    words[at + 1] = uint16_t(value >> 16);
}

// Same layout and size rule as PutU32, with the two words produced by PutReal32.
inline void PutReal(std::vector<uint16_t>& words, std::size_t at, float value)
{
    Real32Field field;
    PutReal32(field, value);
    words[at] = field.Words[0];
    words[at + 1] = field.Words[1];
}

// A text as words ending in a zero byte.
inline std::vector<uint16_t> TextWords(const std::string& text)
{
    // Sized to size / 2 + 1 words so at least one zero byte follows the text: "AB" takes 2 words
    // with the second all zero, and "ABC" takes 2 words with only the fourth byte zero.
    std::vector<uint16_t> words(text.size() / 2 + 1, 0);
    std::memcpy(words.data(), text.data(), text.size());
    return words;
}

// count offsets (from the block's start), then the entries.
inline std::vector<uint16_t> Block(const std::vector<std::vector<uint16_t>>& entries)
{
    // Each offset is taken as the block size just before its entry is appended, so it counts words
    // from the block's start. Entries of 3 and 5 words get offsets 4 and 7 in a 12-word block. No
    // entries gives an empty block.
    std::vector<uint16_t> block(entries.size() * 2, 0);
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        PutU32(block, i * 2, uint32_t(block.size()));
        block.insert(block.end(), entries[i].begin(), entries[i].end());
    }
    return block;
}

class VectorRecord
{
public:
    // The same box is written into the header's DataBox and into the tile's bounds.
    double north = 0.01, south = -0.01, east = 0.01, west = -0.01;
    float levels[7] = {10000, 5000, 2000, 1000, 400, 100, 50};
    // An empty list writes no section and leaves that section's table words zero.
    std::vector<Symbol> points, lines, areas;
    // All features go into one tile; with none, the tile count is 0 and no tile is written.
    std::vector<Feature> features;
    std::string name = "TESTMAP";

    // A GlobalAlloc record block for TessarySet::InsertObject.
    uint16_t* Build() const
    {
        // The header is laid over these leading words at the end, and the section tables and
        // counts are written at fixed words up to 136, so VectorHeadWords must exceed 136.
        std::vector<uint16_t> w(VectorHeadWords, 0);
        // Appends the names block, the icons block, a second copy of the icons block for points,
        // and the values table. It then fills the section's table at tableWord with their word
        // offsets from the record's start, followed by the symbol count.
        auto section = [&w](const std::vector<Symbol>& symbols, bool point, std::size_t tableWord) {
            if (symbols.empty())
                return;
            std::vector<std::vector<uint16_t>> names, icons;
            for (const auto& s : symbols)
            {
                names.push_back(TextWords(s.name));
                icons.push_back(s.icon);
            }
            const std::size_t namesAt = w.size();
            auto block = Block(names);
            w.insert(w.end(), block.begin(), block.end());
            const std::size_t iconsAt = w.size();
            block = Block(icons);
            w.insert(w.end(), block.begin(), block.end());
            std::size_t icons2At = 0;
            // Only point sections carry the second icons offset, which shifts their values offset
            // and count two words further on.
            if (point)
            {
                icons2At = w.size();
                w.insert(w.end(), block.begin(), block.end());
            }
            const std::size_t valuesAt = w.size();
            // The five rows take count * 10 words, row by row. With 3 symbols, row 2's entry for
            // symbol 1 sits at valuesAt + (2 * 3 + 1) * 2 = valuesAt + 14.
            w.resize(w.size() + symbols.size() * 10, 0);
            for (int row = 0; row < 5; ++row)
                for (std::size_t k = 0; k < symbols.size(); ++k)
                    PutReal(w, valuesAt + (row * symbols.size() + k) * 2, symbols[k].threshold);
            // The point table spans words 110–118 and has its count in word 118. The line table
            // spans 119–125 with its count in 125, and the area table spans 126–132 with its count
            // in 132. The tile count follows in 133–134.
            std::size_t at = tableWord;
            PutU32(w, at, uint32_t(namesAt));
            PutU32(w, at + 2, uint32_t(iconsAt));
            at += 4;
            if (point)
            {
                PutU32(w, at, uint32_t(icons2At));
                at += 2;
            }
            PutU32(w, at, uint32_t(valuesAt));
            w[at + 2] = uint16_t(symbols.size());
        };
        section(points, true, 110);
        section(lines, false, 119);
        section(areas, false, 126);
        // Words 135–136 hold where the tile area starts, which is the end of the symbol sections;
        // they are written even when there are no features.
        PutU32(w, 135, uint32_t(w.size()));

        uint32_t tiles = 0;
        if (!features.empty())
        {
            // Tile header of 16 words. Words 0–1 hold the tile length, filled in last. Words 2–5
            // hold the reals 0 and 1e9f, words 6–13 the box as north, south, east, west, and words
            // 14–15 the feature count.
            tiles = 1;
            const std::size_t tile = w.size();
            w.resize(w.size() + 16, 0);
            PutReal(w, tile + 2, 0);
            PutReal(w, tile + 4, 1e9f);
            PutReal(w, tile + 6, float(north));
            PutReal(w, tile + 8, float(south));
            PutReal(w, tile + 10, float(east));
            PutReal(w, tile + 12, float(west));
            PutU32(w, tile + 14, uint32_t(features.size()));
            for (const auto& f : features)
                AppendFeature(w, f);
            // The length counts the 16 header words and every appended feature.
            PutU32(w, tile, uint32_t(w.size() - tile));
        }
        PutU32(w, 133, tiles);

        // The overlay is taken only after the last resize, because any insert or resize may move
        // the storage and leave an earlier reference dangling.
        auto& head = *reinterpret_cast<VectorRecordHead*>(w.data());
        PutRecordHead(head.Head, MapObjectVector, uint32_t(w.size()), KindCode);
        PutTextField(head.Name, name, 17);
        PutReal32(head.DataBox[0], float(north));
        PutReal32(head.DataBox[1], float(south));
        PutReal32(head.DataBox[2], float(east));
        PutReal32(head.DataBox[3], float(west));
        for (int i = 0; i < 7; ++i)
            PutReal32(head.LevelResolutions[i], levels[i]);
        // The byte count is twice the word count. The caller receives the block, and Build keeps
        // no pointer to it.
        uint16_t* block = AllocateRecordBlock(w.size() * 2);
        std::memcpy(block, w.data(), w.size() * 2);
        return block;
    }

private:
    // Builds the feature in its own vector and then appends it. Word offsets inside it count from
    // the feature's first word.
    static void AppendFeature(std::vector<uint16_t>& w, const Feature& f)
    {
        const std::size_t start = w.size();
        std::vector<uint16_t> words(3, 0);
        // A kind of 3 with symbol 5 gives 12 | 320 = 332.
        words[2] = uint16_t((f.kind << 2) | (f.symbol << 6));
        auto packed = [](const Vertex& v) {
            uint16_t out[3];
            UID_PackedPointV1(v.lat, v.lon, v.role, v.level).Serialize(out);
            return std::vector<uint16_t>(out, out + 3);
        };
        // A point is the type word and one packed vertex in words 3–5, 6 words in all; kind 1 adds
        // the label text after it.
        if (f.kind <= 1)
        {
            auto p = packed(f.parts[0][0]);
            words.insert(words.end(), p.begin(), p.end());
            if (f.kind == 1)
            {
                auto text = TextWords(f.label);
                words.insert(words.end(), text.begin(), text.end());
            }
        }
        else
        {
            const bool line = f.kind == 2 || f.kind == 3;
            const bool labelled = (f.kind & 1) != 0;
            // Word 13 holds the count and words 14–15 the first vertex offset; lines add two words
            // per part. Two parts give 14 + 2 * 3 = 20 words, with part ends in 16–17 and 18–19.
            words.resize(line ? 14 + 2 * (f.parts.size() + 1) : 16, 0);
            PutReal(words, 5, 1.0f);
            PutReal(words, 7, -1.0f);
            PutReal(words, 9, 3.2f);
            PutReal(words, 11, -3.2f);
            if (labelled)
            {
                // The label starts right after the fixed header, and the vertices start after the
                // label.
                PutU32(words, 3, uint32_t(words.size()));
                auto text = TextWords(f.label);
                words.insert(words.end(), text.begin(), text.end());
            }
            const uint32_t first = uint32_t(words.size());
            PutU32(words, 14, first);
            std::size_t count = 0;
            for (std::size_t k = 0; k < f.parts.size(); ++k)
            {
                for (const auto& v : f.parts[k])
                {
                    auto p = packed(v);
                    words.insert(words.end(), p.begin(), p.end());
                    ++count;
                }
                if (line)
                    PutU32(words, 16 + 2 * k, uint32_t(words.size()));
            }
            // Lines store their part count here; other kinds store their total vertex count.
            words[13] = uint16_t(line ? f.parts.size() : count);
        }
        // Written last so the length covers the label and every vertex.
        PutU32(words, 0, uint32_t(words.size()));
        w.insert(w.end(), words.begin(), words.end());
        (void)start;
    }
};

}  // namespace testrecords
