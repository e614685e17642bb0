#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace host {

// The module's sound folder, as it names it; sounds are files below it.
inline constexpr const char* MODULE_SOUND_FOLDER = "C:\\Kovrant\\b737\\Sounds\\";

// Every sound the module started, with the simulated time and the file its
// buffer was made from, and a mark the scenario's checks count from. One per
// process, as the sound device is; each simulator starts it afresh.
class SoundLog {
public:
    struct Start {
        double time;       // s of simulated time
        std::string file;  // Windows path, "" when made from memory
    };

    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    static SoundLog& instance();
    void clear() {
        starts_.clear();
        mark_ = 0;
    }
    void add(double time, const std::string& file) { starts_.push_back({time, file}); }
    void mark() { mark_ = starts_.size(); }
    const std::vector<Start>& starts() const { return starts_; }

    // Whether a start's file is FILE, a name below the sound folder
    // ("Gpws\400.wav"; case and slash direction ignored).
    static bool names(const std::string& path, const std::string& file);
    // Index of the first start since the mark (or since from, when later) of
    // FILE, or npos.
    std::size_t find(const std::string& file, std::size_t from = 0) const;

private:
    std::vector<Start> starts_;
    std::size_t mark_ = 0;
};

}  // namespace host
