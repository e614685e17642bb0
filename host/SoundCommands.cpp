/*
 * Adds the scenario's sound commands. One switches the simulator's sound state or writes short
 * test tones as WAV files below the module's sound folder. Two expectations check SoundLog for
 * files started since its mark, either singly or in order. fileNames gathers file names from a
 * line's words, joining words until one ends in .wav and refusing names that reach outside the
 * folder.
 */
#include "host/SoundCommands.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/Arguments.h"
#include "host/Scenario.h"
#include "host/SoundLog.h"
#include "module/IAircraft.h"
#include "platform/os/Paths.h"

namespace host {

namespace {

// Little-endian, as the WAV header requires; put32 writes the low half first.
void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, std::uint16_t(v));
    put16(out, std::uint16_t(v >> 16));
}

// A fifth of a second of 880 Hz: short enough that queued phrases follow
// each other well inside the module's half-second steps.
std::vector<std::uint8_t> toneWave() {
    // RATE/5 gives 2205 samples of 16-bit mono. That makes 4410 data bytes, a RIFF size of 36 +
    // 4410 = 4446 and a byte rate of 22050.
    constexpr std::uint32_t RATE = 11025;
    constexpr std::uint32_t FRAMES = RATE / 5;
    std::vector<std::uint8_t> out;
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    put32(out, 36 + FRAMES * 2);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, RATE);
    put32(out, RATE * 2);
    put16(out, 2);
    put16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put32(out, FRAMES * 2);
    for (std::uint32_t i = 0; i < FRAMES; ++i)
        put16(out, std::uint16_t(std::int16_t(8000 * std::sin(2 * std::numbers::pi * 880.0 * i / RATE))));
    return out;
}

void writeTone(const std::string& file) {
    const std::filesystem::path path = platform::os::toHostPath(std::string(MODULE_SOUND_FOLDER) + file);
    // Errors from creating the folders are dropped here and show up only as the write failing
    // below.
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    const std::vector<std::uint8_t> bytes = toneWave();
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) throw std::invalid_argument("cannot write " + path.string());
}

// The files of a line's words, names of the module's sound table below its
// sound folder: each runs to a word that ends in ".wav", so that names with
// blanks ("Gpws\whoop whoop pull up.wav") stay whole.
std::vector<std::string> fileNames(const Scenario::Args& words, std::size_t from, std::size_t to) {
    std::vector<std::string> files;
    std::string name;
    for (std::size_t i = from; i < to; ++i) {
        // Words are rejoined with one blank each. "Gpws\whoop", "whoop", "pull", "up.wav" give one
        // name, and a following "400.wav" starts the next. The suffix test is case-sensitive.
        name += (name.empty() ? "" : " ") + words[i];
        if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".wav") == 0) {
            files.push_back(name);
            name.clear();
        }
    }
    if (!name.empty()) throw std::invalid_argument("a sound file ends in .wav: '" + name + "'");
    // Every name ends in .wav, so f[0] exists. Names with "..", a leading backslash or a colon are
    // refused.
    for (const std::string& f : files)
        if (f.find("..") != std::string::npos || f[0] == '\\' || f.find(':') != std::string::npos)
            throw std::invalid_argument("a sound file lies below the sound folder: '" + f + "'");
    return files;
}

}  // namespace

void addSoundCommands(Scenario& scenario) {
    // The simulator's sound state (the module mutes its sounds while it is
    // off) and the tones of the sound folder share the word.
    const auto soundWords = [](const Scenario::Args& a) {
        // A lone "on" or "off" sets the state. Otherwise "tone" and at least one file are needed,
        // and the names are checked by parsing them.
        const bool state = a.size() == 1 && (a[0] == "on" || a[0] == "off");
        if (!state && (a.size() < 2 || a[0] != "tone"))
            throw std::invalid_argument("usage: sound on|off | sound tone FILE...");
        if (!state) fileNames(a, 1, a.size());
    };
    scenario.addCommand(
        "sound",
        [soundWords](Simulator& s, const Scenario::Args& a) {
            soundWords(a);
            if (a[0] != "tone") {
                s.setSoundOn(a[0] == "on");
                return;
            }
            // Refused once the module's aircraft reports itself initialised; with no aircraft yet,
            // the tones are written.
            IAircraft* root = s.aircraft();
            if (root && root->isInitialised())
                throw std::invalid_argument("sound tone goes before start: the module has read its sounds");
            for (const std::string& f : fileNames(a, 1, a.size())) writeTone(f);
        },
        soundWords);
    scenario.addExpectCommand("sound", [&scenario](Simulator&, const Scenario::Args& a) {
        const char* usage = "usage: expect sound FILE played|silent";
        // The last word is the verdict, and the words before it must name exactly one file.
        if (a.size() < 2 || (a.back() != "played" && a.back() != "silent")) throw std::invalid_argument(usage);
        const std::vector<std::string> files = fileNames(a, 0, a.size() - 1);
        if (files.size() != 1) throw std::invalid_argument(usage);
        const bool played = SoundLog::instance().find(files[0]) != SoundLog::npos;
        scenario.expectText("sound " + files[0] + " since the mark", played ? "played" : "silent", a.back());
    });
    scenario.addExpectCommand("sounds", [&scenario](Simulator&, const Scenario::Args& a) {
        const std::vector<std::string> files = fileNames(a, 0, a.size());
        if (files.empty()) throw std::invalid_argument("usage: expect sounds FILE...");
        // Each file is searched for after the previous one's match, so the list matches as an
        // ordered subsequence. With starts A, B, A since the mark, "A A" is heard as "A, A". "B B"
        // yields only "B" and fails against "B, B".
        std::size_t from = 0;
        std::string heard;
        for (const std::string& f : files) {
            const std::size_t at = SoundLog::instance().find(f, from);
            // heard stops at the first file not found, so the message shows how far the order
            // held.
            if (at == SoundLog::npos) break;
            heard += (heard.empty() ? "" : ", ") + f;
            from = at + 1;
        }
        std::string wanted;
        for (const std::string& f : files) wanted += (wanted.empty() ? "" : ", ") + f;
        scenario.expectText("sounds in order since the mark", heard, wanted);
    });
}

}  // namespace host
