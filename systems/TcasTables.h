#pragma once

#include <cstdint>

// The sensitivity levels: times in seconds, DMOD in NM, ZTHR and ALIM in feet.
// Level 2 gives no resolution advisories (its RA values are 0).
struct TcasSensitivity {
    double taTau, raTau;
    double taDmod, raDmod;
    double zthr, alim;
};
inline constexpr int TCAS_LEVELS = 9;  // 1..8, index 0 and 1 unused for advisories
inline constexpr TcasSensitivity TCAS_SENSITIVITY[TCAS_LEVELS] = {
    {0, 0, 0, 0, 0, 0},         {0, 0, 0, 0, 0, 0},         {20, 0, 0.30, 0, 850, 0},
    {25, 15, 0.33, 0.20, 850, 300}, {30, 20, 0.48, 0.35, 850, 300}, {40, 25, 0.75, 0.55, 850, 350},
    {45, 30, 1.0, 0.8, 850, 400},   {48, 35, 1.3, 1.1, 850, 600},   {48, 35, 1.3, 1.1, 1200, 700},
};

// The resolution advisories by index: sense, whether corrective, and the
// vertical speed the prediction assumes the crew will fly (ft/min).
enum class TcasSense { Up, Down, Level };
struct TcasAdvisory {
    TcasSense sense;
    bool corrective;
    double targetVerticalSpeed;
};
enum : int {
    RA_CLIMB = 0,
    RA_MAINTAIN_CLIMB = 1,
    RA_INCREASE_CLIMB = 2,
    RA_DONT_DESCEND = 3,
    RA_DONT_DESCEND_2000 = 6,
    RA_DESCEND = 7,
    RA_MAINTAIN_DESCENT = 8,
    RA_INCREASE_DESCENT = 9,
    RA_DONT_CLIMB = 10,
    RA_DONT_CLIMB_2000 = 13,
    RA_LEVEL_OFF = 14,
    TCAS_ADVISORIES = 15,
};
inline constexpr TcasAdvisory TCAS_ADVISORY[TCAS_ADVISORIES] = {
    {TcasSense::Up, true, 1500},     {TcasSense::Up, true, 1500},     {TcasSense::Up, true, 2500},
    {TcasSense::Up, false, 0},       {TcasSense::Up, false, -500},    {TcasSense::Up, false, -1000},
    {TcasSense::Up, false, -2000},   {TcasSense::Down, true, -1500},  {TcasSense::Down, true, -1500},
    {TcasSense::Down, true, -2500},  {TcasSense::Down, false, 0},     {TcasSense::Down, false, 500},
    {TcasSense::Down, false, 1000},  {TcasSense::Down, false, 2000},  {TcasSense::Level, false, -250},
};

// The voices.
enum : int {
    TCAS_SOUND_ADJUST_VS = 0,
    TCAS_SOUND_CLIMB = 1,
    TCAS_SOUND_CLIMB_CROSSING = 2,
    TCAS_SOUND_INCREASE_CLIMB = 3,
    TCAS_SOUND_CLIMB_NOW = 4,
    TCAS_SOUND_DESCEND = 5,
    TCAS_SOUND_DESCEND_CROSSING = 6,
    TCAS_SOUND_INCREASE_DESCENT = 7,
    TCAS_SOUND_DESCEND_NOW = 8,
    TCAS_SOUND_MAINTAIN_VS = 9,
    TCAS_SOUND_MAINTAIN_VS_CROSSING = 10,
    TCAS_SOUND_MONITOR_VS = 11,
    TCAS_SOUND_TRAFFIC = 12,
    TCAS_SOUND_CLEAR_OF_CONFLICT = 13,
    TCAS_SOUND_TEST_OK = 14,
};
