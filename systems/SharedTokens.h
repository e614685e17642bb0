#pragma once

// The simulator values that more than one system reads.
enum : int {
    TOKEN_ON_GROUND = 60,
    TOKEN_WIND_SPEED = 343,
    TOKEN_WIND_DIRECTION = 344,
};
