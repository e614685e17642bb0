/*
 * Simulates one MCP unit for the module. A scenario command builds a report, queues it under
 * mutex_ and blocks in deliver until inputLoop, on its own thread, has handed it to the module's
 * callback and advanced delivered_ to the report's number. switches_ persists between reports, so
 * each knob or button report also carries the switch bits currently held. The module's lamp and
 * display writes are stored per product for display and lamps to read back. open starts the
 * thread; close stops and joins it and releases any waiting sender.
 */
#include "host/McpKit.h"

#include <cstring>
#include <stdexcept>

namespace host {

using platform::gfdev::Display;

namespace {

// Names in the order of the unit's knobs, buttons and switches.
constexpr const char* MCP_KNOBS[] = {"course", "heading", "speed", "vs", "altitude"};
// The 0x64 unit orders its six knobs differently; the index here is the knob's slot in the report.
constexpr const char* MCP2_KNOBS[] = {"course", "speed", "heading", "altitude", "vs", "course2"};
constexpr const char* MCP_BUTTONS[] = {"lnav", "hdgsel", "speed", "co", "lvlchg", "app", "vnav", "cmd"};
struct Bit {
    const char* name;
    int bit;
};
// Bit positions in the 0x64 unit's 32-bit button word; bits 4, 14, 22 and 23 belong to the
// switches below, and bits 6, 8 and 11 to 13 are named by neither table.
constexpr Bit MCP2_BUTTONS[] = {
    {"vnav", 0},  {"lnav", 1},   {"cmda", 2},   {"cmdb", 3},   {"co", 5},      {"vorloc", 7},
    {"cwsa", 9},  {"cwsb", 10},  {"n1", 15},    {"speed", 16}, {"lvlchg", 17}, {"hdgsel", 18},
    {"app", 19},  {"althld", 20}, {"vs", 21},
};
constexpr Bit MCP2_SWITCHES[] = {{"at", 4}, {"fd1", 14}, {"bar", 22}, {"fd2", 23}};
constexpr const char* DISPLAY_NAMES[] = {"course", "heading", "speed", "vs", "altitude", "course2"};

// Any product other than 0x64, including 0 for none, uses slot 0 of the texts and lamps.
int productIndex(int product) { return product == 0x64 ? 1 : 0; }

}  // namespace

const char* McpKit::knobNames(int product) {
    return product == 0x64 ? "course speed heading altitude vs course2" : "course heading speed vs altitude";
}
const char* McpKit::buttonNames(int product) {
    return product == 0x64 ? "vnav lnav cmda cmdb co vorloc cwsa cwsb n1 speed lvlchg hdgsel app althld vs"
                           : "lnav hdgsel speed co lvlchg app vnav cmd";
}
const char* McpKit::switchNames(int product) { return product == 0x64 ? "at fd1 bar fd2" : "bar"; }

McpKit::~McpKit() { close(); }

void McpKit::setProduct(int product) {
    if (product != 0 && product != 0x60 && product != 0x64) throw std::invalid_argument("mcp unit: 60, 64 or none");
    std::lock_guard<std::mutex> lock(mutex_);
    product_ = product;
    // Switch bits are cleared because the two products place them differently.
    switches_ = 0;
}

std::int32_t McpKit::open(void*) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The input thread is started once; a second open while it runs only marks the kit open again.
    if (!thread_.joinable()) {
        stopping_ = false;
        thread_ = std::thread(&McpKit::inputLoop, this);
    }
    open_ = true;
    return platform::gfdev::GFDEV_OK;
}

std::uint16_t McpKit::countMcp() {
    std::lock_guard<std::mutex> lock(mutex_);
    // The unit is visible only while open and only under its own product's count, so the module
    // sees at most one unit.
    return open_ && product_ == 0x60 ? 1 : 0;
}

std::uint16_t McpKit::countMcp2() {
    std::lock_guard<std::mutex> lock(mutex_);
    return open_ && product_ == 0x64 ? 1 : 0;
}

void McpKit::setInputCallback(platform::gfdev::InputCallback callback) {
    std::lock_guard<std::mutex> lock(mutex_);
    callback_ = callback;
}

void McpKit::readMcp(std::uint16_t, std::int16_t knobs[5], std::uint8_t* buttons, std::uint8_t* switches) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A poll never sees knob movement or pressed buttons, only the held switches; those arrive
    // only as reports through the callback.
    for (int i = 0; i < 5; ++i) knobs[i] = 0;
    *buttons = 0;
    *switches = std::uint8_t(switches_);
}

void McpKit::readMcp2(std::uint16_t, std::int16_t knobs[6], std::uint32_t* buttons) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (int i = 0; i < 6; ++i) knobs[i] = 0;
    *buttons = switches_;
}

void McpKit::writeMcpLamps(std::uint16_t unit, std::uint8_t lamps) {
    // Only unit 0 exists; writes to any other unit are dropped.
    if (unit != 0) return;
    std::lock_guard<std::mutex> lock(mutex_);
    lamps_[0] = lamps;
    ++writes_;
}

void McpKit::writeMcp2Lamps(std::uint16_t unit, std::uint32_t lamps) {
    if (unit != 0) return;
    std::lock_guard<std::mutex> lock(mutex_);
    lamps_[1] = lamps;
    ++writes_;
}

void McpKit::writeText(int product, std::uint16_t unit, Display display, const char* text) {
    if (unit != 0) return;
    std::lock_guard<std::mutex> lock(mutex_);
    // Stored under the product the module names, while display reads the slot of the current
    // product.
    texts_[productIndex(product)][int(display)] = text;
    ++writes_;
}

void McpKit::close() {
    std::thread thread;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        if (open_) ++closes_;
        open_ = false;
        callback_ = nullptr;
        // The thread is taken out under the lock but joined after unlocking, because inputLoop
        // must lock mutex_ to see stopping_ and return.
        thread.swap(thread_);
    }
    changed_.notify_all();
    if (thread.joinable()) thread.join();
    std::lock_guard<std::mutex> lock(mutex_);
    // Reports never handed over count as handled, so no sender waits for them.
    queue_.clear();
    // Setting delivered_ to sent_ satisfies every waiting deliver's predicate, so senders blocked
    // on a report that will never run return.
    delivered_ = sent_;
    changed_.notify_all();
}

void McpKit::inputLoop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        Report report = std::move(queue_.front());
        queue_.pop_front();
        // The callback is copied under the lock and called without it, so the callback can call
        // back into the kit (reads, lamp and text writes), which lock mutex_.
        platform::gfdev::InputCallback callback = callback_;
        lock.unlock();
        if (callback) callback(report.kind, 0, report.bytes.data());
        lock.lock();
        // Reports leave the queue in the order their numbers were given, so delivered_ only grows.
        delivered_ = report.number;
        changed_.notify_all();
    }
}

bool McpKit::deliver(std::int32_t kind, const std::vector<std::uint8_t>& bytes) {
    std::unique_lock<std::mutex> lock(mutex_);
    // Without a thread or a callback the report is not queued and the sender would never be
    // released, so false is returned at once.
    if (!thread_.joinable() || !callback_) return false;
    const std::uint64_t number = ++sent_;
    queue_.push_back({kind, bytes, number});
    changed_.notify_all();
    changed_.wait(lock, [this, number] { return delivered_ >= number; });
    return true;
}

bool McpKit::send(const std::int16_t* knobs, std::uint32_t buttons) {
    std::vector<std::uint8_t> bytes;
    std::int32_t kind;
    // A 0x64 report is 16 bytes: six int16 knobs, then the 32-bit button word in host byte order.
    // A 0x60 report is 12: five knobs, then the 16-bit word low byte first.
    if (product_ == 0x64) {
        kind = platform::gfdev::REPORT_MCP2;
        bytes.resize(16);
        std::memcpy(bytes.data(), knobs, 12);
        std::memcpy(bytes.data() + 12, &buttons, 4);
    } else {
        kind = platform::gfdev::REPORT_MCP;
        bytes.resize(12);
        std::memcpy(bytes.data(), knobs, 10);
        // For 0x60 the low byte holds the buttons and the high byte the switches: with "bar" on
        // and "lnav" pressed the word is 0x101, giving 0x01 and 0x01.
        bytes[10] = std::uint8_t(buttons);
        bytes[11] = std::uint8_t(buttons >> 8);
    }
    return deliver(kind, bytes);
}

bool McpKit::deliverKnob(const std::string& name, int detents) {
    std::int16_t knobs[6] = {};
    const int count = product_ == 0x64 ? 6 : 5;
    for (int i = 0; i < count; ++i) {
        const char* knob = product_ == 0x64 ? MCP2_KNOBS[i] : MCP_KNOBS[i];
        if (name == knob) {
            knobs[i] = std::int16_t(detents);
            // A knob report carries the held switches where a button report puts them, so turning
            // a knob does not appear to release a switch.
            const std::uint32_t held = product_ == 0x64 ? switches_ : switches_ << 8;
            return send(knobs, held);
        }
    }
    throw std::invalid_argument(std::string("mcp knob: ") + knobNames(product_) + ", not '" + name + "'");
}

bool McpKit::deliverButton(const std::string& name) {
    const std::int16_t knobs[6] = {};
    if (product_ == 0x64) {
        for (const Bit& b : MCP2_BUTTONS)
            if (name == b.name) return send(knobs, switches_ | (1u << b.bit));
    } else {
        for (int bit = 0; bit < 8; ++bit)
            if (name == MCP_BUTTONS[bit]) return send(knobs, (1u << bit) | (switches_ << 8));
    }
    throw std::invalid_argument(std::string("mcp button: ") + buttonNames(product_) + ", not '" + name + "'");
}

bool McpKit::deliverSwitch(const std::string& name, bool on) {
    const std::int16_t knobs[6] = {};
    int bit = -1;
    if (product_ == 0x64) {
        for (const Bit& b : MCP2_SWITCHES)
            if (name == b.name) bit = b.bit;
    } else if (name == "bar") {
        bit = 0;
    }
    if (bit < 0) throw std::invalid_argument(std::string("mcp switch: ") + switchNames(product_) + ", not '" + name + "'");
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The held bits are updated first, so this report and every later knob or button report
        // carry the new switch state.
        switches_ = on ? switches_ | (1u << bit) : switches_ & ~(1u << bit);
    }
    return send(knobs, product_ == 0x64 ? switches_ : switches_ << 8);
}

std::string McpKit::display(const std::string& name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    for (int i = 0; i < 6; ++i)
        if (name == DISPLAY_NAMES[i]) return texts_[productIndex(product_)][i];
    throw std::invalid_argument("mcp display: course course2 heading speed vs altitude, not '" + name + "'");
}

std::uint32_t McpKit::lamps() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lamps_[productIndex(product_)];
}

std::size_t McpKit::writeCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return writes_;
}

bool McpKit::isOpen() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return open_;
}

int McpKit::closeCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return closes_;
}

bool McpKit::isThreadRunning() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return thread_.joinable();
}

}  // namespace host
