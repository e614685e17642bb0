#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform::os {

// A read-only view of a whole file, in the manner of a Windows file mapping:
// the file is opened for shared reading, mapped whole, and the view stays valid
// until close or destruction.
class FileMapping {
public:
    FileMapping() = default;
    ~FileMapping();
    FileMapping(const FileMapping&) = delete;
    FileMapping& operator=(const FileMapping&) = delete;

    // Maps the file at the Windows-style path. False, with nothing mapped, when
    // the file does not exist, is empty or cannot be mapped.
    bool open(const std::string& windowsPath);
    void close();

    bool isOpen() const { return view_ != nullptr; }
    const std::uint8_t* data() const { return static_cast<const std::uint8_t*>(view_); }
    std::size_t size() const { return size_; }

private:
    void* view_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace platform::os
