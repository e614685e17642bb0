#pragma once

#include <cstdint>

// While alive, a file's permission bits bind the calling thread even when it
// runs as the superuser: the overrides of read, write and search permission
// are taken out of the thread's effective capabilities and put back at the
// end. Other threads keep theirs. Without the overrides to begin with (an
// ordinary user) it changes nothing.
class FileModesBind {
public:
    FileModesBind();
    ~FileModesBind();
    FileModesBind(const FileModesBind&) = delete;
    FileModesBind& operator=(const FileModesBind&) = delete;

    // Whether the thread is now without both overrides.
    bool holds() const;

private:
    std::uint32_t savedEffective_ = 0;
    bool lowered_ = false;
};
