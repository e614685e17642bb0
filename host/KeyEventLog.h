#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

namespace host {

// The key events sent, numbered from 0 in the order sent (since the last
// clear), of which the latest `capacity` are kept: a long run's memory stays
// flat. size() counts every event; an event older than the kept ones is gone,
// and asking for it raises.
class KeyEventLog {
public:
    using Event = std::pair<std::uint32_t, std::uint32_t>;  // event, value

    // About an hour of a flight's events.
    static constexpr std::size_t DEFAULT_CAPACITY = std::size_t(1) << 17;

    explicit KeyEventLog(std::size_t capacity = DEFAULT_CAPACITY);

    void push(std::uint32_t event, std::uint32_t value);
    void clear();

    // Every event sent since the last clear, kept or not.
    std::size_t size() const { return total_; }
    bool empty() const { return total_ == 0; }
    // The number of the oldest event still kept.
    std::size_t firstKept() const { return total_ - events_.size(); }
    std::size_t capacity() const { return capacity_; }
    // Event number i; std::out_of_range unless firstKept() <= i < size().
    const Event& operator[](std::size_t i) const;
    // The events from number `from` on (from firstKept() for an older one).
    std::vector<Event> since(std::size_t from) const;

    // The kept events in order.
    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = Event;
        using difference_type = std::ptrdiff_t;
        using pointer = const Event*;
        using reference = const Event&;

        const_iterator() = default;
        const_iterator(const KeyEventLog* log, std::size_t number) : log_(log), number_(number) {}
        reference operator*() const { return (*log_)[number_]; }
        pointer operator->() const { return &(*log_)[number_]; }
        reference operator[](difference_type n) const { return (*log_)[std::size_t(difference_type(number_) + n)]; }
        const_iterator& operator++() { ++number_; return *this; }
        const_iterator operator++(int) { const_iterator was = *this; ++number_; return was; }
        const_iterator& operator--() { --number_; return *this; }
        const_iterator operator--(int) { const_iterator was = *this; --number_; return was; }
        const_iterator& operator+=(difference_type n) { number_ = std::size_t(difference_type(number_) + n); return *this; }
        const_iterator& operator-=(difference_type n) { return *this += -n; }
        friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
        friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
            return difference_type(a.number_) - difference_type(b.number_);
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.number_ == b.number_; }
        friend bool operator!=(const const_iterator& a, const const_iterator& b) { return a.number_ != b.number_; }
        friend bool operator<(const const_iterator& a, const const_iterator& b) { return a.number_ < b.number_; }
        friend bool operator>(const const_iterator& a, const const_iterator& b) { return a.number_ > b.number_; }
        friend bool operator<=(const const_iterator& a, const const_iterator& b) { return a.number_ <= b.number_; }
        friend bool operator>=(const const_iterator& a, const const_iterator& b) { return a.number_ >= b.number_; }

    private:
        const KeyEventLog* log_ = nullptr;
        std::size_t number_ = 0;
    };
    const_iterator begin() const { return {this, firstKept()}; }
    const_iterator end() const { return {this, total_}; }

private:
    std::size_t capacity_;
    std::size_t total_ = 0;
    // A ring once full: event number n sits at n % capacity_.
    std::vector<Event> events_;
};

}  // namespace host
