#pragma once

#include <cstddef>
#include <cstdint>

// The simulator's gauge-module interface as the module sees it: the records it
// exports, the tables the simulator fills in and the layouts both sides share.

// Module ids of the import table.
enum : std::uint32_t {
    PANELS_MODULE = 0x0F,
    SIM_CORE_MODULE = 0x01,
    SIM_STATE_MODULE = 0x02,
    FLIGHT_FILE_MODULE = 0x2C,
    AIRCRAFT_DATA_MODULE = 0x19,
    JOYSTICK_GATE_MODULE = 0x10,
    POSITION_MODULE = 0x14,
    WEATHER_MODULE = 0x1C,
    MODULE_ID = 0xAF01,
    MODULE_VERSION = 0x900,
};

class IAircraft;

// The exported module record: id, init, deinit, flags, status, version and the
// function that returns the root object, in this order.
struct ModuleLinkage {
    std::uint32_t moduleId;
    void (*moduleInit)();
    void (*moduleDeinit)();
    std::uint32_t flags;
    std::uint32_t status;
    std::uint32_t version;
    IAircraft* (*getAircraft)();
};

// One entry of the exported import table; the simulator fills in the pointer.
struct ImportEntry {
    std::uint32_t moduleId;
    void* table;
};

enum : int { IMPORT_TABLE_SIZE = 15 };  // 14 requests and the closing {0, 0}

// Value types a token lookup reports.
enum TokenValueType : std::int32_t {
    TOKEN_TYPE_NONE = 0,
    TOKEN_TYPE_INT = 1,   // 32-bit integer in the first four bytes of the value
    TOKEN_TYPE_FLAG = 2,  // likewise, 0 or 1
    TOKEN_TYPE_REAL = 3,  // double
    TOKEN_TYPE_TEXT = 4,  // pointer to the simulator's zero-terminated text (null when none)
};

#pragma pack(push, 1)
// One token variable in the simulator's layout (packed; the pointer has the
// native width).
struct TokenVar {
    std::int32_t id;
    void* var;
    std::int32_t type;
    union {
        double real;
        std::int32_t integer;
        const char* text;
    } value;
    union {
        double real;
        std::int32_t integer;
    } previous;

    double realValue() const {
        return type == TOKEN_TYPE_REAL ? value.real : type == TOKEN_TYPE_TEXT ? 0.0 : double(value.integer);
    }
    std::int32_t intValue() const {
        return type == TOKEN_TYPE_REAL ? tokenInteger(value.real) : type == TOKEN_TYPE_TEXT ? 0 : value.integer;
    }
    // The text of a text token; null for any other token or when there is none.
    const char* textValue() const { return type == TOKEN_TYPE_TEXT ? value.text : nullptr; }

    // A real value as an integer token: truncated toward zero and kept inside
    // the 32-bit range (a NaN gives 0), never an undefined conversion.
    static std::int32_t tokenInteger(double v) {
        if (!(v == v)) return 0;
        if (v >= 2147483647.0) return 2147483647;
        if (v <= -2147483648.0) return -2147483647 - 1;
        return std::int32_t(v);
    }
};
#pragma pack(pop)
static_assert(sizeof(TokenVar) == 24 + sizeof(void*), "token record layout");
static_assert(offsetof(TokenVar, type) == 4 + sizeof(void*), "token record layout");

enum : std::int32_t {
    SIM_TICK_TOKEN = 1,
    SIM_TIME_TOKEN = 604,
    NAMED_VAR_TYPE_POINTER = 0x26,
    NOTIFY_SIM_STARTED = 2,
    NOTIFY_FLIGHT_FILE = 0x10,
    FLIGHT_FILE_LOADED = 0x25,
    FLIGHT_FILE_SAVING = 0x26,
    QUERY_MODULE_FILE = 21,
    PANEL_WINDOW_CDU = 10000,
};

using KeyEventHandler = void (*)(std::int32_t event, std::uint32_t value, void* userData);
using NotificationCallback = void (*)(std::uint32_t event, void* data);

// Table 0x0F: the panel services.
struct PanelServices {
    int (*isWindowOpen)(std::uint32_t windowId);
    void (*registerNamedVariable)(void* value, std::int32_t typeCode, const char* name);
    void (*unregisterNamedVariables)();
    void (*findNamedVariable)(TokenVar* record, const char* name);
    void (*lookupToken)(TokenVar* record);
    std::int32_t (*getNamedVariableId)(const char* name);
    double (*getNamedVariableValue)(std::int32_t id);
    void (*setNamedVariableValue)(std::int32_t id, double value);
    bool (*executeCalculatorCode)(const char* code, double* realResult, std::int32_t* intResult,
                                  const char** textResult);
    std::int32_t (*getUnitId)(const char* unitName);
    double (*readAircraftVariable)(std::int32_t variable, std::int32_t unit, std::int32_t index);
    void* (*getSimInterface)(const char* name);
    void (*triggerKeyEvent)(std::uint32_t event, std::uint32_t value);
    void (*registerKeyEventHandler)(KeyEventHandler handler, void* userData);
    void (*unregisterKeyEventHandler)(KeyEventHandler handler, void* userData);
};

// Table 0x01: notifications and module queries.
struct SimCoreServices {
    void (*registerNotification)(std::uint32_t code, NotificationCallback callback);
    void (*unregisterNotification)(std::uint32_t code, NotificationCallback callback);
    void (*queryModuleFile)(std::uint32_t* result, const char* modulePath, std::int32_t code);
};

// The simulator's saved-flight context: opaque to the module.
struct FlightFileContext {
    std::uint8_t bytes[2592];
};
static_assert(sizeof(FlightFileContext) == 2592, "flight-file context size");

enum FlightFileKeyType : std::uint32_t {
    FLIGHT_KEY_TEXT = 2,
    FLIGHT_KEY_INT32 = 5,
    FLIGHT_KEY_BOOL = 6,
    FLIGHT_KEY_DOUBLE = 19,
    FLIGHT_KEY_RAW = 24,
};

// Descriptor of one key; an array of them ends with an all-zero record.
struct FlightFileKey {
    const char* name;
    void* value;
    std::uint32_t count;
    std::uint32_t type;
    std::uint32_t size;
    std::uint32_t reserved;
};

// Table 0x2C: sections of saved flights.
struct FlightFileServices {
    void (*readSection)(const char* section, FlightFileKey* keys, std::uint32_t zero, FlightFileContext* context);
    void (*writeSection)(const char* section, FlightFileKey* keys, std::uint32_t zero, FlightFileContext* context);
    void (*readKey)(const char* section, FlightFileKey* key, std::uint32_t zero, FlightFileContext* context);
    void (*writeKey)(const char* section, FlightFileKey* key, std::uint32_t zero, FlightFileContext* context);
};

// Table 0x02: the simulator's state block, read in place.
struct SimStateBlock {
    std::uint8_t reserved0[616];
    std::uint8_t paused;
    std::uint8_t reserved1[2848 - 617];
    std::uint8_t soundOn;
    std::uint8_t reserved2[4446 - 2849];
    std::uint16_t stateWord;  // read by the panel lighting
};
static_assert(offsetof(SimStateBlock, paused) == 616, "paused byte");
static_assert(offsetof(SimStateBlock, soundOn) == 2848, "sound-on byte");
static_assert(offsetof(SimStateBlock, stateWord) == 4446, "state word");
static_assert(sizeof(SimStateBlock) == 4448, "state block size");

// One of the simulator's engine tables: a row count, a column count and the
// cells in row order. The first row is the column axis, the first column the
// row axis. The cells have a fixed room; the counts say how much is used.
enum : int { SIM_TABLE_CELLS = 64 };
struct SimTable {
    std::int32_t rows;
    std::int32_t columns;
    double cells[SIM_TABLE_CELLS];

    // The cell at (row, column), or null outside the table or its room.
    double* at(int row, int column) {
        if (row < 0 || column < 0 || row >= rows || column >= columns) return nullptr;
        long index = long(row) * columns + column;
        return index < SIM_TABLE_CELLS ? &cells[index] : nullptr;
    }
    const double* at(int row, int column) const { return const_cast<SimTable*>(this)->at(row, column); }
};

// The simulator's flap record: the two angles of the last flap detent (radians).
struct SimFlapRecord {
    double angleA;
    double angleB;
};

// The simulator's internal data of the user's aircraft, as a typed record:
// the systems that read or write it add their fields here. The records the
// simulator reaches through pointers are null when it does not have them.
struct SimAircraftData {
    // Fuel tank quantities in pounds (kept at 0x854, 0x878 and 0x92C of the
    // simulator's record): the simulator's one store of fuel; the engines and
    // the APU burn from them.
    double tank1Quantity;
    double tank2Quantity;
    double centreTankQuantity;
    // Static thrust of one engine (lb) and the fuel-flow scalar (0x4A4, 0x341).
    double staticThrust;
    double fuelFlowScalar;
    // Engine tables: idle source (0x4E0), A (0x960), B (0xC38).
    SimTable idleTable;
    SimTable tableA;
    SimTable tableB;
    SimFlapRecord* flapRecord;
    double* recordZ;         // the double at offset 190 of record Z
    double* steeringLimit;   // nose-wheel steering limit (radians)
    double spoilers[4];      // spoiler deflections, fraction 0..1 (1628, 1636, 1644, 1652)
    double bodyPitchRate;    // rad/s, with the sign of d(pitch)/dt at wings level (nose down positive)
    std::uint8_t radio1Failed;  // bytes 5560 and 5561
    std::uint8_t radio2Failed;
};

// The object that table 0x19's further function returns. Its sixth operation
// sets simulator values by number; the first five are not used.
class SimValueSetter {
public:
    virtual void unused0() {}
    virtual void unused1() {}
    virtual void unused2() {}
    virtual void unused3() {}
    virtual void unused4() {}
    virtual void setValue(std::int32_t id, const std::int32_t* values, std::int32_t count) = 0;

protected:
    ~SimValueSetter() = default;
};

// Table 0x19: the aircraft data and the value setter.
struct AircraftDataServices {
    SimAircraftData* (*userAircraft)();
    SimValueSetter* (*valueSetter)();
};

// Table 0x10: the joystick gate.
struct JoystickGate {
    int (*inputEnabled)();
};

// The simulator's weather at a point, in two steps: table 0x14 turns a
// point into its own 16-byte position form, and table 0x1C answers the
// weather record at that position.
struct SimPointQuery {
    double latitude;   // degrees, north positive
    double longitude;  // degrees, east positive
    double altitude;   // metres
};
struct SimPosition {
    std::uint8_t bytes[16];  // the simulator's own form, opaque to the module
};
static_assert(sizeof(SimPosition) == 16, "the simulator's position form");

// The weather record's layer block: its temperature (°C) is the float at byte 8.
struct SimWeatherLayer {
    std::uint8_t reserved[8];
    float temperature;
};
static_assert(offsetof(SimWeatherLayer, temperature) == 8, "weather layer temperature");

// The weather record; its pointer member at byte 0x38 leads to the layer,
// null when the simulator has none there.
struct SimWeatherRecord {
    std::uint8_t reserved[0x38];
    const SimWeatherLayer* layer;
};
static_assert(offsetof(SimWeatherRecord, layer) == 0x38, "weather record layer");

// Table 0x14: positions.
struct SimPositionServices {
    void (*toPosition)(const SimPointQuery* point, SimPosition* position);
};

// Table 0x1C: the weather at a position (the position's size, 16, goes
// with it); null when the simulator has no record there.
struct SimWeatherServices {
    const SimWeatherRecord* (*weatherAt)(const SimPosition* position, std::int32_t size);
};

