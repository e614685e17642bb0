#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "core/FlightFile.h"

// Saved raw blocks are file formats: a flight saved by one build must load in
// every other build and in every later version, byte for byte. Every block
// lists each of its fields once, in one of two forms.
//
// 1. Record, for blocks laid out with the object's own alignment. A plain
//    struct of fixed-width fields (flags as std::uint8_t, padding as named
//    members, the defaults as member initializers), checked with static_assert
//    on its size and offsets. The object keeps the record as its state by
//    deriving from it, and save and load copy it whole:
//
//        struct GpuRecord {
//            std::uint8_t ready = 0;
//            std::uint8_t padding[3] = {};
//            std::int32_t metTime = 0;
//            bool operator==(const GpuRecord&) const = default;  // see below
//        };
//        static_assert(sizeof(GpuRecord) == 8);
//        static_assert(offsetof(GpuRecord, metTime) == 4);
//        class Gpu : public PowerSource, public IGpu, public GpuRecord { ... };
//
//        saveRecord<GpuRecord>(context, section, "gpuData", *this);
//        GpuRecord r = *this;          // a key the flight lacks keeps the state
//        loadRecord(context, section, "gpuData", r);
//        ... check r's values ...
//        static_cast<GpuRecord&>(*this) = r;
//
// 2. Field table, for blocks whose layout no struct of the object's members
//    can have (packed blocks with 32-bit numbers at odd offsets). The object
//    keeps ordinary members; one table of (offset, member) says where each one
//    lies, the member's type gives its size (a bool is one byte, 0 or 1), and
//    both save and load walk that table. Bytes no field covers are saved as 0.
//    (A table declared as a static member of the class reaches its private
//    members too.)
//
//        constexpr auto CLOCK_BLOCK = savedFields<Clock, 47>(
//            SAVED_FIELD(0, clock1Powered),
//            SAVED_FIELD(7, chrono[0].time),
//            ...);
//        static_assert(CLOCK_BLOCK.fits());
//        CLOCK_BLOCK.save(context, "737.Clock", "data", *this);
//        CLOCK_BLOCK.load(context, "737.Clock", "data", *this);
//
// Either way a loaded float or double that is not finite keeps the value it
// held before the load (as built: a flight loads at the first tick): a NaN or
// an infinity restored into a filter or a law would stay there for good. A
// field table knows each field's type. A record's reals the compiler finds:
// it builds the record from bytes that make one place NaN at a time and asks
// whether the record still equals itself, so each record declares
//
//        bool operator==(const GpuRecord&) const = default;
//
// (and so does any struct it holds), and no real of it can be left out.

namespace saved_block_detail {

static_assert(std::endian::native == std::endian::little, "saved blocks are little-endian");

// A real loaded from a flight: kept when finite, else the value held.
template <class T>
void loadReal(T& value, const std::uint8_t* at) {
    T loaded;
    std::memcpy(&loaded, at, sizeof loaded);
    if (std::isfinite(loaded)) value = loaded;
}

enum RealPlace : std::uint8_t { NO_REAL, FLOAT_AT, DOUBLE_AT };

// A quiet NaN, low byte first. As the upper half of a double the float's is
// finite, so a double's upper half never reads as a float of its own.
inline constexpr std::uint8_t FLOAT_NAN[4] = {0x00, 0x00, 0xC0, 0x7F};
inline constexpr std::uint8_t DOUBLE_NAN[8] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF8, 0x7F};

// The record made of zero bytes but for a NaN at one place: not equal to
// itself exactly when a real lies there.
template <class Record, std::size_t N>
constexpr bool nanAt(std::size_t at, const std::uint8_t (&nan)[N]) {
    std::array<std::uint8_t, sizeof(Record)> bytes{};
    for (std::size_t k = 0; k < N; ++k) bytes[at + k] = nan[k];
    const Record record = std::bit_cast<Record>(bytes);
    return !(record == record);
}

// Where the record's floats and doubles begin. Records lay out their reals
// on 4-byte boundaries at least.
template <class Record>
constexpr std::array<RealPlace, sizeof(Record)> findReals() {
    std::array<RealPlace, sizeof(Record)> places{};
    for (std::size_t at = 0; at + 4 <= sizeof(Record); at += 4)
        if (nanAt<Record>(at, FLOAT_NAN)) places[at] = FLOAT_AT;
    // A NaN double's upper half is a NaN float: a float there is no double.
    for (std::size_t at = 0; at + 8 <= sizeof(Record); at += 4)
        if (places[at + 4] != FLOAT_AT && nanAt<Record>(at, DOUBLE_NAN)) places[at] = DOUBLE_AT;
    return places;
}

template <class Record>
constexpr void checkRecord() {
    static_assert(std::is_trivially_copyable_v<Record> && std::is_standard_layout_v<Record>,
                  "a saved record is a plain struct of fixed-width fields");
    static_assert(std::equality_comparable<Record>,
                  "a saved record declares bool operator==(const Record&) const = default: the load finds its "
                  "reals through it");
}

template <class Record>
inline constexpr std::array<RealPlace, sizeof(Record)> REAL_PLACES = findReals<Record>();

template <class T>
void keepFinite(std::uint8_t* at, const std::uint8_t* held) {
    T value;
    std::memcpy(&value, at, sizeof value);
    if (!std::isfinite(value)) std::memcpy(at, held, sizeof value);
}

// Reads the bytes [offset, offset + size) of the record from the key: a key
// missing or of another size keeps them, and so does a real read that is not
// finite.
template <class Record>
void loadRecordBytes(FlightFileContext* context, const char* section, const char* key, Record& record,
                     std::size_t offset, std::size_t size) {
    checkRecord<Record>();
    const Record held = record;
    auto* bytes = reinterpret_cast<std::uint8_t*>(&record);
    const auto* heldBytes = reinterpret_cast<const std::uint8_t*>(&held);
    readFlightFileKey(context, section, key, FLIGHT_KEY_RAW, bytes + offset, std::uint32_t(size));
    const std::array<RealPlace, sizeof(Record)>& places = REAL_PLACES<Record>;
    for (std::size_t at = 0; at < sizeof(Record); ++at) {
        if (places[at] == FLOAT_AT) keepFinite<float>(bytes + at, heldBytes + at);
        if (places[at] == DOUBLE_AT) keepFinite<double>(bytes + at, heldBytes + at);
    }
}

}  // namespace saved_block_detail

template <class Record>
void saveRecord(FlightFileContext* context, const char* section, const char* key, const Record& record) {
    saved_block_detail::checkRecord<Record>();
    Record copy = record;
    writeFlightFileKey(context, section, key, FLIGHT_KEY_RAW, &copy, sizeof copy);
}

// A key the flight does not hold, or a block of another size, leaves the record as it was.
template <class Record>
void loadRecord(FlightFileContext* context, const char* section, const char* key, Record& record) {
    saved_block_detail::loadRecordBytes(context, section, key, record, 0, sizeof record);
}

// A block that is a slice of a record: size bytes from offset (a record whose
// trailing alignment is not saved, or one of several blocks cut from one
// layout). Missing or mis-sized, the slice keeps its bytes. A slice that
// does not lie inside the record is neither saved nor loaded.
template <class Record>
void saveRecordSlice(FlightFileContext* context, const char* section, const char* key, const Record& record,
                     std::size_t offset, std::size_t size) {
    saved_block_detail::checkRecord<Record>();
    if (offset > sizeof(Record) || size > sizeof(Record) - offset) return;
    Record copy = record;
    writeFlightFileKey(context, section, key, FLIGHT_KEY_RAW, reinterpret_cast<std::uint8_t*>(&copy) + offset,
                       std::uint32_t(size));
}

template <class Record>
void loadRecordSlice(FlightFileContext* context, const char* section, const char* key, Record& record,
                     std::size_t offset, std::size_t size) {
    if (offset > sizeof(Record) || size > sizeof(Record) - offset) return;
    saved_block_detail::loadRecordBytes(context, section, key, record, offset, size);
}

// The same with the slice checked at compile time.
template <std::size_t Offset, std::size_t Size, class Record>
void saveRecordSlice(FlightFileContext* context, const char* section, const char* key, const Record& record) {
    static_assert(Offset + Size <= sizeof(Record), "the slice lies inside the record");
    saveRecordSlice(context, section, key, record, Offset, Size);
}

template <std::size_t Offset, std::size_t Size, class Record>
void loadRecordSlice(FlightFileContext* context, const char* section, const char* key, Record& record) {
    static_assert(Offset + Size <= sizeof(Record), "the slice lies inside the record");
    loadRecordSlice(context, section, key, record, Offset, Size);
}

// One member of an object at its offset in a saved block.
template <class Owner>
struct SavedField {
    std::size_t offset;
    std::size_t size;
    void (*encode)(const Owner& owner, std::uint8_t* at);
    void (*decode)(Owner& owner, const std::uint8_t* at);
};

namespace saved_block_detail {

template <class T>
constexpr void checkFieldType() {
    static_assert(std::is_arithmetic_v<T> || std::is_enum_v<T>, "a saved field is a number, a flag or an enum");
}

template <class Owner, class Get>
using FieldType = std::remove_cvref_t<decltype(std::declval<Get>()(std::declval<Owner&>()))>;

template <class Owner, class Get>
void encode(const Owner& owner, std::uint8_t* at) {
    using T = FieldType<Owner, Get>;
    const T& value = Get{}(owner);
    if constexpr (std::is_same_v<T, bool>)
        *at = value ? 1 : 0;
    else
        std::memcpy(at, &value, sizeof value);
}

template <class Owner, class Get>
void decode(Owner& owner, const std::uint8_t* at) {
    using T = FieldType<Owner, Get>;
    T& value = Get{}(owner);
    // Any byte but 0 is true: a damaged flag must not land in a bool as is.
    if constexpr (std::is_same_v<T, bool>)
        value = *at != 0;
    else if constexpr (std::is_floating_point_v<T>)
        loadReal(value, at);
    else
        std::memcpy(&value, at, sizeof value);
}

}  // namespace saved_block_detail

template <class Owner, class Get>
constexpr SavedField<Owner> savedField(std::size_t offset) {
    using T = saved_block_detail::FieldType<Owner, Get>;
    saved_block_detail::checkFieldType<T>();
    return SavedField<Owner>{offset, std::is_same_v<T, bool> ? 1 : sizeof(T), &saved_block_detail::encode<Owner, Get>,
                             &saved_block_detail::decode<Owner, Get>};
}

// A member at an offset, before its owner is known: Get is a captureless
// lambda that hands out the member of a const or non-const owner.
template <class Get>
struct FieldAt {
    std::size_t offset;
};

template <class Get>
constexpr FieldAt<Get> fieldAt(std::size_t offset, Get) {
    return FieldAt<Get>{offset};
}

// The member expression is relative to the owner: SAVED_FIELD(7, chrono[0].time).
#define SAVED_FIELD(offset, member) fieldAt(offset, [](auto& owner) -> auto& { return owner.member; })

template <class Owner, std::size_t Size, std::size_t N>
struct SavedFields {
    SavedField<Owner> fields[N];

    static constexpr std::size_t size = Size;

    // Every field inside the block, in offset order, none overlapping.
    constexpr bool fits() const {
        std::size_t end = 0;
        for (const SavedField<Owner>& f : fields) {
            if (f.offset < end || f.offset + f.size > Size) return false;
            end = f.offset + f.size;
        }
        return true;
    }

    void encode(const Owner& owner, std::uint8_t (&block)[Size]) const {
        std::memset(block, 0, Size);
        for (const SavedField<Owner>& f : fields) f.encode(owner, block + f.offset);
    }

    void decode(Owner& owner, const std::uint8_t (&block)[Size]) const {
        for (const SavedField<Owner>& f : fields) f.decode(owner, block + f.offset);
    }

    void save(FlightFileContext* context, const char* section, const char* key, const Owner& owner) const {
        std::uint8_t block[Size];
        encode(owner, block);
        writeFlightFileKey(context, section, key, FLIGHT_KEY_RAW, block, Size);
    }

    // A key the flight does not hold, or a block of another size, leaves the owner as it was.
    void load(FlightFileContext* context, const char* section, const char* key, Owner& owner) const {
        std::uint8_t block[Size];
        encode(owner, block);
        readFlightFileKey(context, section, key, FLIGHT_KEY_RAW, block, Size);
        decode(owner, block);
    }
};

template <class Owner, std::size_t Size, class... Gets>
constexpr SavedFields<Owner, Size, sizeof...(Gets)> savedFields(FieldAt<Gets>... fields) {
    return SavedFields<Owner, Size, sizeof...(Gets)>{{savedField<Owner, Gets>(fields.offset)...}};
}
