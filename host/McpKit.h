#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/gfdev/GfDev.h"

namespace host {

// The device kit with one virtual MCP unit of product 0x60 or 0x64 (none by
// default). Its input thread hands each report to the module's callback;
// every display text and lamp mask the module writes is recorded.
class McpKit : public platform::gfdev::Kit {
public:
    McpKit() = default;
    ~McpKit() override;
    McpKit(const McpKit&) = delete;
    McpKit& operator=(const McpKit&) = delete;

    // 0 (none), 0x60 or 0x64: what the next open finds.
    void setProduct(int product);
    int product() const { return product_; }

    // A report of the unit, handed to the callback on the input thread; returns
    // once the callback has run (false when no callback is registered).
    bool deliverKnob(const std::string& name, int detents);
    bool deliverButton(const std::string& name);
    bool deliverSwitch(const std::string& name, bool on);
    // A raw report of either kind (tests); waits as the others do.
    bool deliver(std::int32_t kind, const std::vector<std::uint8_t>& report);

    // What the module last wrote; "" before any write. Display names: course,
    // course2, heading, speed, vs, altitude.
    std::string display(const std::string& name) const;
    std::uint32_t lamps() const;
    std::size_t writeCount() const;
    bool isOpen() const;
    bool isThreadRunning() const;
    int closeCount() const;  // closes that found the kit open

    static const char* knobNames(int product);
    static const char* buttonNames(int product);
    static const char* switchNames(int product);

    // platform::gfdev::Kit
    std::int32_t open(void* moduleHandle) override;
    std::uint16_t countMcp() override;
    std::uint16_t countMcp2() override;
    void setInputCallback(platform::gfdev::InputCallback callback) override;
    void readMcp(std::uint16_t unit, std::int16_t knobs[5], std::uint8_t* buttons, std::uint8_t* switches) override;
    void readMcp2(std::uint16_t unit, std::int16_t knobs[6], std::uint32_t* buttons) override;
    void writeMcpLamps(std::uint16_t unit, std::uint8_t lamps) override;
    void writeMcp2Lamps(std::uint16_t unit, std::uint32_t lamps) override;
    void writeText(int product, std::uint16_t unit, platform::gfdev::Display display, const char* text) override;
    void raiseInputPriority() override {}
    void close() override;

private:
    struct Report {
        std::int32_t kind;
        std::vector<std::uint8_t> bytes;
        std::uint64_t number;
    };
    void inputLoop();
    bool send(const std::int16_t* knobs, std::uint32_t buttons);

    int product_ = 0;
    bool open_ = false;
    mutable std::mutex mutex_;  // never held while the callback runs
    std::condition_variable changed_;
    std::thread thread_;
    bool stopping_ = false;
    std::deque<Report> queue_;
    std::uint64_t sent_ = 0;
    std::uint64_t delivered_ = 0;
    platform::gfdev::InputCallback callback_ = nullptr;

    std::uint32_t switches_ = 0;  // the switch bits as they stand
    std::string texts_[2][6];     // [0x60, 0x64][display]
    std::uint32_t lamps_[2] = {};
    std::size_t writes_ = 0;
    int closes_ = 0;
};

}  // namespace host
