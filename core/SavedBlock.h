#pragma once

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

template <class Record>
void saveRecord(FlightFileContext* context, const char* section, const char* key, const Record& record) {
    static_assert(std::is_trivially_copyable_v<Record> && std::is_standard_layout_v<Record>,
                  "a saved record is a plain struct of fixed-width fields");
    Record copy = record;
    writeFlightFileKey(context, section, key, FLIGHT_KEY_RAW, &copy, sizeof copy);
}

// A key the flight does not hold, or a block of another size, leaves the record as it was.
template <class Record>
void loadRecord(FlightFileContext* context, const char* section, const char* key, Record& record) {
    static_assert(std::is_trivially_copyable_v<Record> && std::is_standard_layout_v<Record>,
                  "a saved record is a plain struct of fixed-width fields");
    readFlightFileKey(context, section, key, FLIGHT_KEY_RAW, &record, sizeof record);
}

// A block that is a slice of a record: Size bytes from Offset (a record whose
// trailing alignment is not saved, or one of several blocks cut from one
// layout). Missing or mis-sized, the slice keeps its bytes.
template <std::size_t Offset, std::size_t Size, class Record>
void saveRecordSlice(FlightFileContext* context, const char* section, const char* key, const Record& record) {
    static_assert(std::is_trivially_copyable_v<Record> && std::is_standard_layout_v<Record>,
                  "a saved record is a plain struct of fixed-width fields");
    static_assert(Offset + Size <= sizeof(Record), "the slice lies inside the record");
    Record copy = record;
    writeFlightFileKey(context, section, key, FLIGHT_KEY_RAW, reinterpret_cast<std::uint8_t*>(&copy) + Offset,
                       Size);
}

template <std::size_t Offset, std::size_t Size, class Record>
void loadRecordSlice(FlightFileContext* context, const char* section, const char* key, Record& record) {
    static_assert(std::is_trivially_copyable_v<Record> && std::is_standard_layout_v<Record>,
                  "a saved record is a plain struct of fixed-width fields");
    static_assert(Offset + Size <= sizeof(Record), "the slice lies inside the record");
    readFlightFileKey(context, section, key, FLIGHT_KEY_RAW, reinterpret_cast<std::uint8_t*>(&record) + Offset, Size);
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
