#pragma once

// The autopilot's turn law at its default settings (heading gain scheduled
// from -1.5 at 150 kt to -2.5 at 250 kt, 30 degrees of bank, less with
// altitude), for an aircraft that has no autopilot to ask. Returns the turn
// radius (NM) and writes the anticipation distance (NM). A turn flown without
// bank (no heading change) has radius and anticipation 0.
double defaultTurnRadiusForHeadingChange(double headingChange, double speed, double* anticipation, double altitude);

// The bank limit's share of the maximum bank at an altitude (feet).
double bankLimitFactor(double altitude);

// The turn flown at a commanded bank (degrees) and speed (knots): its radius
// (NM), and the anticipation (NM) of a heading change, both 0 without bank.
double turnRadiusForBank(double bank, double speed, double headingChange, double* anticipation);
