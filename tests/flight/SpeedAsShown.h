#pragma once

// VNAV's speed as the crew reads it. In the cruise, where CRZ shows a Mach
// and VNAV flies one, VNAV's is the page's (the page shows three digits, so
// a step of MACH_STEP is a different Mach). DRAG REQUIRED asks for drag
// because the aircraft is fast: shown, the speed is at or over VNAV's target
// speed unless the path's regain explains it (the aircraft above the path
// beyond its margin in a path descent).
struct SpeedAsShown {
    static constexpr double MACH_STEP = 0.001;

    // The Mach VNAV flies off the one CRZ shows; 0 where either is not a Mach.
    static double machOffPage(double vnavMach, double pageMach);
    // kt under the target speed with DRAG REQUIRED shown, where no path to
    // regain explains it; else 0.
    static double dragWhileSlowKt(double iasKt, double targetKt, bool dragShown, bool aboveThePath);
};
