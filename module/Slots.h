#pragma once

// The Aircraft's slots by name. The numbers are fixed: the outside gauges and
// the stepping order rely on them. Index 0 of each table stays empty, and no
// code names a slot by its number.

enum SystemSlot : int {
    SLOT_ENGINE_1 = 1,
    SLOT_ENGINE_2 = 2,
    SLOT_ENGINE_3 = 3,  // always empty
    SLOT_ENGINE_4 = 4,  // always empty
    SLOT_HYDRAULIC_1 = 5,
    SLOT_HYDRAULIC_2 = 6,
    SLOT_HYDRAULIC_3 = 7,  // always empty
    SLOT_HYDRAULIC_4 = 8,  // always empty
    SLOT_ELECTRIC = 9,
    SLOT_MECHANISATION = 10,
    SLOT_BARO = 11,
    SLOT_ADC = 12,
    SLOT_GPS = 13,
    SLOT_IRS_1 = 14,
    SLOT_IRS_2 = 15,
    SLOT_RAD_ALT = 16,
    SLOT_GPWS = 17,
    SLOT_FUEL_SYSTEM = 18,
    SLOT_EICAS_DAU = 19,
    SLOT_RADIO = 20,
    SLOT_FMS = 21,
    SLOT_AUTOPILOT = 22,
    SLOT_PNEUMATIC = 23,
    SLOT_PRESSURE = 24,
    SLOT_TCAS = 25,
    SLOT_AWS = 26,
    SLOT_LIGHTS = 27,
    SLOT_CLOCK = 28,
    SLOT_WXR = 29,
    SLOT_CALLOUTS = 30,
    // createSystem fills these; the engines and hydraulics come before them.
    FIRST_CREATED_SYSTEM_SLOT = SLOT_ELECTRIC,
    LAST_SYSTEM_SLOT = SLOT_CALLOUTS,
    SYSTEM_SLOTS = LAST_SYSTEM_SLOT + 1,
};

enum DisplaySlot : int {
    DISPLAY_PFD_1 = 1,
    DISPLAY_PFD_2 = 2,
    DISPLAY_EHSI_1 = 3,
    DISPLAY_EHSI_2 = 4,
    DISPLAY_ENG = 5,
    DISPLAY_CDU = 6,
    DISPLAY_IRS = 7,
    DISPLAY_FINFO = 8,
    FIRST_DISPLAY_SLOT = DISPLAY_PFD_1,
    LAST_DISPLAY_SLOT = DISPLAY_FINFO,
    DISPLAY_SLOTS = LAST_DISPLAY_SLOT + 1,
};
