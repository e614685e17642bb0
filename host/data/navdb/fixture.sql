-- A small navigation database for tests and the bundled scenarios. Every
-- ident is invented. Two airports: XALP (47 N, 8 E) with two parallel runway
-- pairs, its procedures and an ILS with DME; XBRV (48.5 N, 11 E) with one
-- runway pair and an ILS without DME. Frequencies as schema.sql describes.
-- The procedures' courses are magnetic, as the FMS reads them; tests give
-- this world no variation (no variation file), so they equal the true ones.

INSERT INTO config ([key], val) VALUES
    ('CycleStartDate', '15FEB24'),
    ('CycleEndDate', '14MAR24'),
    ('CycleName', '2402');

INSERT INTO Airports (ID, ICAO, Latitude, Longtitude, Elevation, PrimaryID) VALUES
    (1, 'XALP', 47.0, 8.0, 1400, 101),
    (2, 'XBRV', 48.5, 11.0, 1600, NULL);

INSERT INTO Runways (ID, AirportID, Ident, Latitude, Longtitude, Elevation, TrueHeading, Length, Width) VALUES
    (11, 1, '09L', 47.0060, 7.9700, 1400, 92.0, 10000, 150),
    (12, 1, '27R', 47.0050, 8.0300, 1400, 272.0, 10000, 150),
    (13, 1, '09R', 46.9950, 7.9700, 1395, 95.0, 11000, 200),
    (14, 1, '27L', 46.9940, 8.0300, 1395, 275.0, 11000, 200),
    (21, 2, '02', 48.4850, 11.0000, 1600, 2.0, 9000, 150),
    (22, 2, '20', 48.5150, 11.0010, 1600, 182.0, 9000, 150);

-- 110.30 MHz with DME on runway 27L; 109.50 MHz without DME on runway 20.
INSERT INTO ILSes (ID, RunwayID, Ident, Latitude, Longtitude, Elevation, Category, LocCourse, HasDme, Freq) VALUES
    (1, 14, 'IALP', 46.9955, 7.9650, 1395, 3, 275.0, 1, 0x01103000),
    (2, 22, 'IBRV', 48.4830, 10.9995, 1600, 1, 182.0, 0, 0x01095000);

INSERT INTO Navaids (ID, Ident, Latitude, Longtitude, Elevation, Freq, Channel, Usage, Type, SlavedVar) VALUES
    (1, 'ALP', 47.0500, 8.1000, 1500, 0x01136000, NULL, 'H', 1, NULL),     -- VOR 113.60
    (2, 'BRV', 48.5200, 11.1000, 1650, 0x01152000, '099X', 'B', 4, 2.0),   -- VORDME 115.20
    (3, 'KOR', 47.5000, 9.0000, 1800, 0x01168000, '115X', 'H', 2, -1.0),   -- VORTAC 116.80
    (4, 'LUP', 47.1000, 7.8000, 1400, 0x03455000, NULL, 'L', 5, NULL),     -- NDB 345.5 kHz
    (5, 'MEG', 48.4000, 10.9000, 1600, 0x04120000, '045X', 'L', 7, NULL),  -- NDBDME 412 kHz
    (6, 'DLP', 47.0100, 8.0500, 1400, NULL, '084Y', 'T', 9, NULL),         -- DME by channel only
    (7, 'TAC', 47.8000, 8.5000, 2000, NULL, '109X', 'H', 3, NULL),         -- TACAN
    (8, 'ALP', 35.0000, -100.0000, 3000, 0x02750000, NULL, 'H', 5, NULL);  -- another region's NDB

INSERT INTO Waypoints (ID, Ident, Latitude, Longtitude, Collocated, NavaidID) VALUES
    -- airway UZ100, first run A-B-C-D
    (1, 'ADLOX', 47.2000, 8.3000, 0, NULL),
    (2, 'BEREK', 47.3000, 8.6000, 0, NULL),
    (3, 'CUMOL', 47.4000, 8.9000, 0, NULL),
    (4, 'DOBAX', 47.6000, 9.3000, 0, NULL),
    -- second run, through the fix on the VORTAC
    (5, 'ELVAS', 47.3000, 9.4000, 0, NULL),
    (6, 'KOR', 47.5000, 9.0000, 1, 3),
    (7, 'FIROM', 47.8000, 8.8000, 0, NULL),
    (8, 'GAMUR', 48.0000, 8.6000, 0, NULL),
    -- the same idents in another region
    (9, 'BEREK', 35.2000, -100.3000, 0, NULL),
    (10, 'CUMOL', 35.4000, -100.1000, 0, NULL),
    -- two fixes of one ident at one place
    (11, 'HOLDA', 47.1500, 8.2000, 0, NULL),
    (12, 'HOLDA', 47.1500, 8.2000, 0, NULL),
    -- a fix named like the airport, off the airport
    (13, 'XALP', 47.0800, 8.1500, 0, NULL),
    -- for box searches: a corner of the 40 NM box round XALP, near the
    -- poles and on both sides of the 180th meridian
    (14, 'CORNA', 47.6000, 8.9000, 0, NULL),
    (15, 'NORTH', 80.7000, 10.0000, 0, NULL),
    (16, 'SOUTH', -80.7000, 10.0000, 0, NULL),
    (17, 'POLAR', 89.9000, 180.0000, 0, NULL),
    (18, 'EASTO', 10.0000, 179.9500, 0, NULL),
    (19, 'WESTO', 10.0000, -179.9500, 0, NULL),
    (20, 'DATEL', 10.0000, 178.0000, 0, NULL),
    -- approach fixes of XALP
    (21, 'RINKA', 46.9700, 8.3500, 0, NULL),
    (22, 'SOTIN', 46.9850, 8.1900, 0, NULL),
    (23, 'MISAP', 47.0500, 7.7000, 0, NULL);

INSERT INTO Airways (ID, Ident) VALUES (1, 'UZ100'), (2, 'UZ200');

INSERT INTO AirwayLegs (ID, AirwayID, Waypoint1ID, Waypoint2ID, IsStart, IsEnd) VALUES
    (101, 1, 1, 2, 1, 0),
    (102, 1, 2, 3, 0, 0),
    (103, 1, 3, 4, 0, 1),
    (104, 1, 5, 6, 1, 0),
    (105, 1, 6, 7, 0, 0),
    (106, 1, 7, 8, 0, 1),
    (201, 2, 8, 11, 1, 1);

INSERT INTO Terminals (ID, AirportID, ICAO, Proc, Name, FullName, Rwy, RwyID) VALUES
    (1, 1, 'XALP', 2, 'BRK1A', NULL, '27L', NULL),     -- SID by runway transitions RW27L, RW27R
    (2, 1, 'XALP', 2, 'ADL2B', NULL, '09R', 13),       -- SID tied to runway 09R ...
    (3, 1, 'XALP', 2, 'ADL2B', NULL, '09L', 11),       -- ... and to 09L
    (4, 1, 'XALP', 2, 'ELV1D', NULL, NULL, NULL),      -- SID for every runway
    (5, 1, 'XALP', 1, 'KOR1E', NULL, NULL, NULL),      -- STAR
    (6, 1, 'XALP', 3, 'I27L', 'ILS 27L', '27L', NULL), -- runway only in the full name
    (7, 1, 'XALP', 3, 'R09R', 'RNAV 09R', '09R', 13),
    (8, 1, 'XALP', 3, 'VORA', 'VOR-A', NULL, NULL);    -- circling: nearest runway to the MAP

INSERT INTO TerminalLegs (ID, TerminalID, Type, Transition, TrackCode, WptID, WptLat, WptLon, TurnDir,
                          NavID, NavLat, NavLon, NavBear, NavDist, Course, Distance, Alt, Vnav) VALUES
    -- BRK1A
    (1001, 1, '1', 'RW27L', 'VA', NULL, NULL, NULL, '', NULL, NULL, NULL, NULL, NULL, 275.0, 0.0, '1900', NULL),
    (1002, 1, '4', 'RW27R', 'VA', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 272.0, 0.0, '1900', NULL),
    (1003, 1, '2', NULL, 'DF', 1, 47.2, 8.3, 'L', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
    (1004, 1, '5', NULL, 'TF', 2, 47.3, 8.6, 'R', 1, 47.05, 8.1, 52.5, 18.4, 62.0, 16.5, '5000A', NULL),
    (1005, 1, '3', 'CUMOL', 'TF', 3, 47.4, 8.9, NULL, NULL, NULL, NULL, NULL, NULL, 62.0, 13.5, NULL, NULL),
    (1006, 1, '6', 'DOBAX', 'TF', 3, 47.4, 8.9, NULL, NULL, NULL, NULL, NULL, NULL, 62.0, 13.5, NULL, NULL),
    (1007, 1, '6', 'DOBAX', 'TF', 4, 47.6, 9.3, NULL, NULL, NULL, NULL, NULL, NULL, 53.0, 19.9, NULL, NULL),
    -- ADL2B, both runways
    (1011, 2, '2', NULL, 'CF', 1, 47.2, 8.3, NULL, NULL, NULL, NULL, NULL, NULL, 45.0, 14.0, NULL, NULL),
    (1012, 3, '2', NULL, 'CF', 1, 47.2, 8.3, NULL, NULL, NULL, NULL, NULL, NULL, 45.0, 14.5, NULL, NULL),
    -- ELV1D
    (1021, 4, '2', NULL, 'TF', 5, 47.3, 9.4, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
    -- KOR1E: enroute transition ELVAS, common route, runway transitions
    (1031, 5, '1', 'ELVAS', 'IF', 5, 47.3, 9.4, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
    (1032, 5, '1', 'ELVAS', 'TF', 6, 47.5, 9.0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
    (1033, 5, '2', NULL, 'TF', 3, 47.4, 8.9, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
    (1034, 5, '5', NULL, 'TF', 2, 47.3, 8.6, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '8000', NULL),
    (1035, 5, '3', 'RW27L', 'TF', 21, 46.97, 8.35, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '4000', NULL),
    (1036, 5, '6', 'RW09R', 'TF', 23, 47.05, 7.7, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '4000', NULL),
    -- I27L: transition RINKA with a course reversal, final approach to the
    -- missed-approach point, missed approach ending in a hold
    (1041, 6, 'A', 'RINKA', 'IF', 21, 46.97, 8.35, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '4000', NULL),
    (1042, 6, 'A', 'RINKA', 'PI', 21, 46.97, 8.35, 'L', 1, 47.05, 8.1, NULL, NULL, 95.0, 10.0, '4000', NULL),
    (1043, 6, 'F', NULL, 'CF', 22, 46.985, 8.19, NULL, NULL, NULL, NULL, NULL, NULL, 275.0, 6.8, '2400', -3.0),
    (1044, 6, 'F', NULL, 'CF', NULL, 46.994, 8.03, NULL, NULL, NULL, NULL, NULL, NULL, 275.0, 6.6, 'MAP', -3.0),
    (1045, 6, 'F', NULL, 'CA', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 275.0, NULL, '2000', NULL),
    (1046, 6, 'F', NULL, 'DF', 23, 47.05, 7.7, 'R', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
    (1047, 6, 'F', NULL, 'HM', 23, 47.05, 7.7, 'R', NULL, NULL, NULL, NULL, NULL, 95.0, 4.0, '4000', NULL),
    -- R09R
    (1051, 7, 'F', NULL, 'IF', 23, 47.05, 7.7, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '3000', NULL),
    (1052, 7, 'F', NULL, 'TF', NULL, 46.995, 7.97, NULL, NULL, NULL, NULL, NULL, NULL, 95.0, 7.5, 'MAP', -3.0),
    -- VORA
    (1061, 8, 'F', NULL, 'IF', 5, 47.3, 9.4, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '4000', NULL),
    (1062, 8, 'F', NULL, 'CF', NULL, 46.99, 8.04, NULL, 1, 47.05, 8.1, NULL, NULL, 250.0, 28.0, 'MAP', NULL);

INSERT INTO TerminalLegsEx (ID, IsFlyOver, SpeedLimit) VALUES
    (1003, 1, NULL),
    (1004, 0, 250.9),
    (1046, 1, NULL);
