// The message-level commands of the control pipe (ReceiverControl.h).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "core/ReceiverReal.h"
#include "peers/receiver/ReceiverControl.h"

namespace {

// Base 0 accepts decimal, "0x" hexadecimal and leading-zero octal; text that is not a number gives
// 0.
uint32_t Number(const std::string& text)
{
    return static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 0));
}

std::vector<uint32_t> Numbers(const std::string& text)
{
    std::vector<uint32_t> values;
    std::istringstream in(text);
    std::string item;
    // Items are split at commas only, so an empty item gives 0: "1,,2" yields {1, 0, 2}.
    while (std::getline(in, item, ','))
        values.push_back(Number(item));
    return values;
}

// "key=value" into its parts; false without '='.
bool Split(const std::string& word, std::string& key, std::string& value)
{
    // The split is at the first '=', so "a=b=c" gives key "a" and value "b=c".
    const size_t equals = word.find('=');
    if (equals == std::string::npos)
        return false;
    key = word.substr(0, equals);
    value = word.substr(equals + 1);
    return true;
}

std::string Profile(MessageReceiver& receiver, std::istringstream& in)
{
    // The current profile is the starting point, so keys left out keep their values.
    ReceiverProfile profile = receiver.Profile();
    std::string word, key, value;
    while (in >> word) {
        if (!Split(word, key, value))
            return "error " + word;
        if (key == "speed")
            profile.SpeedBits = static_cast<uint16_t>(Number(value));
        else if (key == "kinds") {
            std::vector<uint32_t> kinds = Numbers(value);
            // At most the first three kind codes are taken; extra ones are ignored and missing
            // ones stay as they were.
            for (size_t i = 0; i < 3 && i < kinds.size(); ++i)
                profile.KindCodes[i] = kinds[i];
        } else if (key == "banks")
            profile.Banks = static_cast<uint16_t>(Number(value));
        else if (key == "mb")
            profile.MegabytesPerBank = Number(value);
        else if (key == "flags")
            profile.ReplyFlags = value == "auto" ? -1 : static_cast<int>(Number(value));
        else if (key == "accept")
            profile.AcceptContents = static_cast<uint16_t>(Number(value));
        else if (key == "objects")
            profile.ObjectCount = value == "auto" ? -1 : static_cast<int>(Number(value));
        else if (key == "offer")
            profile.OfferContents = value == "auto" ? -1 : static_cast<int>(Number(value));
        else if (key == "twophase")
            profile.TwoPhaseRequest = Number(value) != 0;
        else
            return "error unknown profile " + key;
    }
    receiver.SetProfile(profile);
    return "ok";
}

std::string Faults(MessageReceiver& receiver, std::istringstream& in)
{
    MessageFaults faults = receiver.GetMessageFaults();
    std::string word, key, value;
    while (in >> word) {
        // "clear" resets every fault at its place in the line, so later words in the same line
        // apply on top of the reset.
        if (word == "clear") {
            faults = MessageFaults();
            continue;
        }
        if (!Split(word, key, value))
            return "error " + word;
        const uint32_t n = Number(value);
        if (key == "reject")
            faults.RejectId = static_cast<uint16_t>(n);
        else if (key == "silent")
            faults.SilentId = static_cast<uint16_t>(n);
        else if (key == "nack")
            faults.NackRecord = n;
        else if (key == "loseack")
            faults.LoseAckRecord = n;
        else if (key == "lateack") {
            // "lateack=R:MS" sets the record and the delay; a missing part gives 0, so
            // "lateack=12" sets record 12 with no delay.
            std::replace(value.begin(), value.end(), ':', ',');
            std::vector<uint32_t> parts = Numbers(value);
            faults.LateAckRecord = parts.size() > 0 ? parts[0] : 0;
            faults.LateAckMs = parts.size() > 1 ? parts[1] : 0;
        } else if (key == "gap")
            faults.GapBlock = n;
        else if (key == "repeat")
            faults.RepeatBlock = n;
        else if (key == "badsum")
            faults.BadSumRecord = n;
        else if (key == "mutate")
            faults.MutateSeed = n;
        else if (key == "wire")
            faults.WireSeed = n;
        else if (key == "wireon")
            faults.WireOn = n;
        else if (key == "subheader" || key == "word") {
            // subheader=K:W:V[,..], word=ID:N:W:V[,..]
            const size_t fields = key == "word" ? 4 : 3;
            std::vector<std::vector<uint32_t>> items;
            std::istringstream list(value);
            std::string item;
            while (std::getline(list, item, ',')) {
                std::replace(item.begin(), item.end(), ':', ',');
                items.push_back(Numbers(item));
                // Each item must have exactly the field count of its key. For example,
                // "subheader=3:10:255,4:2:0" gives two entries, while "subheader=3:10" is refused
                // and no faults change.
                if (items.back().size() != fields)
                    return "error " + key + " " + value;
            }
            if (fields == 3) {
                // A valid list replaces the whole earlier list of its kind instead of adding to
                // it.
                faults.SubHeader.clear();
                for (const auto& p : items)
                    faults.SubHeader.push_back({p[0], static_cast<uint16_t>(p[1]), static_cast<uint16_t>(p[2])});
            } else {
                faults.Words.clear();
                for (const auto& p : items)
                    faults.Words.push_back(
                        {static_cast<uint16_t>(p[0]), p[1], static_cast<uint16_t>(p[2]), static_cast<uint16_t>(p[3])});
            }
        }
        else
            return "error unknown fault " + key;
    }
    receiver.SetMessageFaults(faults);
    return "ok";
}

// A plausible waypoint record of the receiver's layout: flags, number,
// name, grid and datum.
std::vector<uint16_t> WaypointWords(unsigned number)
{
    // The record has 78 words, and any word not set below stays 0.
    std::vector<uint16_t> words(78, 0);
    words[0] = 0x0013;
    words[1] = static_cast<uint16_t>(number);
    char name[11];
    // The name is "WP" with the number left-aligned in eight characters, so 7 becomes "WP7"
    // followed by seven spaces, ten characters in all.
    std::snprintf(name, sizeof(name), "WP%-8u", number);
    for (int i = 0; i < 10; i += 2)  // the first character of a pair in the high byte
        words[2 + i / 2] = static_cast<uint16_t>(static_cast<uint8_t>(name[i]) << 8 | static_cast<uint8_t>(name[i + 1]));
    words[7] = 3;
    words[20] = 47;
    // An alert radius of 5 m (flag 0x0010): a receiver's waypoint never has less.
    const float radius = 5;
    FloatToReal32(&radius, &words[29]);
    return words;
}

std::string Store(MessageReceiver& receiver, std::istringstream& in)
{
    std::string action;
    ReceiverStore store = receiver.Store();
    // With no action the store is only summarised: the object count, the word count of each map
    // type, separated by commas, and the mission size.
    if (!(in >> action)) {
        std::string words;
        for (const auto& type : store.MapTypes)
            words += (words.empty() ? "" : ",") + std::to_string(type.size());
        return "objects=" + std::to_string(store.Directory.size()) + " words=" + words +
               " mission=" + std::to_string(store.Mission.size());
    }
    if (action == "clear") {
        receiver.SetStore(ReceiverStore());
        return "ok";
    }
    std::string path;
    if (action == "load") {
        in >> path;
        // The file is loaded into a copy, and the receiver gets it only when loading worked.
        if (!store.Load(path))
            return "error cannot load " + path;
        receiver.SetStore(store);
        return "ok";
    }
    if (action == "save") {
        in >> path;
        return store.Save(path) ? "ok" : "error cannot save " + path;
    }
    if (action != "fill")
        return "error unknown store action " + action;
    const ReceiverProfile profile = receiver.Profile();
    // A fill starts from an empty store, so only the parts named in this line are present.
    store = ReceiverStore();
    std::string word, key, value;
    while (in >> word) {
        if (!Split(word, key, value))
            return "error " + word;
        if (key == "objects") {
            for (uint32_t i = 0; i < Number(value) && i < 100; ++i) {
                // Object types cycle through 1, 2 and 3, so objects=5 gives types 1, 2, 3, 1 and
                // 2, each with the profile's kind code for its type. At most 100 objects are made.
                const uint16_t type = static_cast<uint16_t>(1 + i % 3);
                store.Directory.push_back({type, profile.KindCodes[type - 1]});
            }
        } else if (key == "types") {
            std::vector<uint32_t> sizes = Numbers(value);
            for (size_t t = 0; t < 8 && t < sizes.size(); ++t) {
                // Up to eight sizes are taken, each capped at 0x7FFFFE words, and every word is
                // filled with the test pattern of its type number and index.
                store.MapTypes[t].resize(std::min<uint32_t>(sizes[t], 0x7FFFFE));
                for (size_t w = 0; w < store.MapTypes[t].size(); ++w)
                    store.MapTypes[t][w] = TestPatternWord(static_cast<uint16_t>(t + 1), static_cast<uint32_t>(w));
            }
        } else if (key == "waypoints") {
            // Waypoints are numbered from 1, with at most 999.
            for (uint32_t n = 1; n <= Number(value) && n <= 999; ++n)
                store.Mission.push_back({5110, WaypointWords(n)});
        } else {
            // An unknown part ends the fill without changing the receiver's store.
            return "error unknown store part " + key;
        }
    }
    receiver.SetStore(store);
    return "ok";
}

std::string Report(MessageReceiver& receiver, std::istringstream& in)
{
    std::string word, key, value;
    MessageReport r = receiver.Report();
    // An optional "wait=MS" first word waits through WaitDone for up to that time; any other word
    // gives the current report.
    if (in >> word && Split(word, key, value) && key == "wait")
        r = receiver.WaitDone(Number(value));
    // A report longer than the buffer is cut short by snprintf before the seen list and the
    // failure are added.
    char text[300];
    std::snprintf(text, sizeof(text),
                  "messages=%u checked=%u records=%u blocks=%u sent=%u nacks=%u speed=%u switched=%d done=%d "
                  "stopped=%d endack=%d changed=%u changedacked=%u seen=",
                  r.Messages, r.Checked, r.Records, r.Blocks, r.Sent, r.Nacks, r.SpeedBit, r.Switched ? 1 : 0,
                  r.Done ? 1 : 0, r.Stopped ? 1 : 0, r.EndAcked ? 1 : 0, r.Changed, r.ChangedAcked);
    return text + r.Seen + " failure=" + (r.FirstFailure.empty() ? "none" : r.FirstFailure);
}

}  // namespace

std::string MessageCommand(MessageReceiver& receiver, const std::string& line, bool& quit)
{
    std::istringstream in(line);
    std::string command;
    in >> command;
    if (command == "play") {
        std::string role;
        in >> role;
        return receiver.Play(role) ? "ok" : "error unknown role " + role;
    }
    if (command == "profile")
        return Profile(receiver, in);
    if (command == "mfault")
        return Faults(receiver, in);
    if (command == "store")
        return Store(receiver, in);
    if (command == "report")
        return Report(receiver, in);
    if (command == "keys") {
        std::string root;
        in >> root;
        std::wstring wide;
        // "-" stands for an empty root. Each byte of the root is widened to one wide character
        // unchanged.
        for (char c : root == "-" ? std::string() : root)
            wide += static_cast<wchar_t>(static_cast<unsigned char>(c));
        return receiver.UseKeys(wide) ? "ok" : "error no keys";
    }
    if (command == "frame") {
        std::string id, flags, words, seed;
        in >> id >> flags >> words >> seed;
        // Missing fields read as 0. The seed is not range-checked and keeps only its low 16 bits.
        if (Number(id) > 0xFFFF || Number(flags) > 0xFFFF || Number(words) > MAX_DATA_WORDS)
            return "error bad frame";
        receiver.WriteFrame(static_cast<uint16_t>(Number(id)), static_cast<uint16_t>(Number(flags)),
                            static_cast<uint16_t>(Number(words)), static_cast<uint16_t>(Number(seed)));
        return "ok";
    }
    // Every other command, and an empty line, goes to ReceiverCommand, which can also set quit.
    return ReceiverCommand(receiver, line, quit);
}
