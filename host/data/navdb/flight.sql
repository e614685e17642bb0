-- The whole flight's world: a navigation database of its own, every ident
-- invented. XVEN (45.5 N, 6.5 E, 820 ft) and XTAL (48.6 N, 9.4 E, 1750 ft)
-- lie 220 nm apart; XVEN's runway 03 has the SID RAL1A to RALON on the
-- airway UY300 (RALON, BEKOS, KAT, MUDEK, SOVIL), and XTAL's runway 05 the
-- STAR SOV1B from SOVIL with altitude and speed constraints, then ILS 05
-- (3 degrees, with DME). VOR-DMEs VEN, KAT and TAL. Frequencies as
-- schema.sql describes; positions, runway headings and the localizer course
-- degrees true; the procedures' courses magnetic, as the FMS reads them: this
-- world's variation is 2 degrees east (the whole flight's `variation 2`), so
-- runway 03's 032 true is flown on 030.

INSERT INTO config ([key], val) VALUES
    ('CycleStartDate', '15FEB24'),
    ('CycleEndDate', '14MAR24'),
    ('CycleName', '2402');

INSERT INTO Airports (ID, ICAO, Latitude, Longtitude, Elevation, PrimaryID) VALUES
    (1, 'XVEN', 45.5000, 6.5000, 820, NULL),
    (2, 'XTAL', 48.6000, 9.4000, 1750, NULL);

-- Each runway's position is its threshold; the far end is the opposite one.
INSERT INTO Runways (ID, AirportID, Ident, Latitude, Longtitude, Elevation, TrueHeading, Length, Width) VALUES
    (11, 1, '03', 45.490000, 6.490000, 820, 32.0, 10500, 150),
    (12, 1, '21', 45.514423, 6.511781, 820, 212.0, 10500, 150),
    (21, 2, '05', 48.590000, 9.385000, 1750, 48.0, 9800, 150),
    (22, 2, '23', 48.607983, 9.415212, 1750, 228.0, 9800, 150);

-- 109.90 MHz, the localizer 1000 ft beyond runway 05's far end.
INSERT INTO ILSes (ID, RunwayID, Ident, Latitude, Longtitude, Elevation, Category, LocCourse, HasDme, Freq) VALUES
    (1, 21, 'ITAL', 48.609818, 9.418296, 1750, 1, 48.0, 1, 0x01099000);

INSERT INTO Navaids (ID, Ident, Latitude, Longtitude, Elevation, Freq, Channel, Usage, Type, SlavedVar) VALUES
    (1, 'VEN', 45.5600, 6.4700, 900, 0x01143000, '090X', 'B', 4, 2.0),    -- VORDME 114.30
    (2, 'KAT', 47.059144, 7.907842, 2400, 0x01161000, '108X', 'H', 4, 2.0), -- VORDME 116.10, on UY300
    (3, 'TAL', 48.571419, 9.410281, 1800, 0x01127000, '074X', 'B', 4, 2.0); -- VORDME 112.70

INSERT INTO Waypoints (ID, Ident, Latitude, Longtitude, Collocated, NavaidID) VALUES
    (1, 'VEXAR', 45.603029, 6.590991, 0, NULL),
    (2, 'RALON', 46.000793, 6.941843, 0, NULL),
    (3, 'BEKOS', 46.530985, 7.420137, 0, NULL),
    (4, 'KAT', 47.059144, 7.907842, 1, 2),
    (5, 'MUDEK', 47.585191, 8.405287, 0, NULL),
    (6, 'SOVIL', 47.985986, 8.792467, 0, NULL),
    (7, 'LARIK', 48.241046, 8.978134, 0, NULL),
    (8, 'OSMAN', 48.422377, 9.105047, 0, NULL),
    (9, 'TALIF', 48.511861, 9.254125, 0, NULL);

INSERT INTO Airways (ID, Ident) VALUES (1, 'UY300');

INSERT INTO AirwayLegs (ID, AirwayID, Waypoint1ID, Waypoint2ID, IsStart, IsEnd) VALUES
    (101, 1, 2, 3, 1, 0),
    (102, 1, 3, 4, 0, 0),
    (103, 1, 4, 5, 0, 0),
    (104, 1, 5, 6, 0, 1);

INSERT INTO Terminals (ID, AirportID, ICAO, Proc, Name, FullName, Rwy, RwyID) VALUES
    (1, 1, 'XVEN', 2, 'RAL1A', NULL, '03', NULL),
    (2, 2, 'XTAL', 1, 'SOV1B', NULL, NULL, NULL),
    (3, 2, 'XTAL', 3, 'I05', 'ILS 05', '05', 21);

INSERT INTO TerminalLegs (ID, TerminalID, Type, Transition, TrackCode, WptID, WptLat, WptLon, TurnDir,
                          NavID, NavLat, NavLon, NavBear, NavDist, Course, Distance, Alt, Vnav) VALUES
    -- RAL1A: runway heading to 1800 ft, then VEXAR at or above 5000 ft and
    -- RALON at or above 10000 ft
    (1001, 1, '1', 'RW03', 'VA', NULL, NULL, NULL, '', NULL, NULL, NULL, NULL, NULL, 30.0, 0.0, '1800', NULL),
    (1002, 1, '2', NULL, 'DF', 1, 45.603029, 6.590991, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '5000A', NULL),
    (1003, 1, '2', NULL, 'TF', 2, 46.000793, 6.941843, NULL, NULL, NULL, NULL, NULL, NULL, 30.0, 24.5, '10000A',
     NULL),
    -- SOV1B: SOVIL at or below 15000 ft, LARIK at 10000 ft and 250 kt,
    -- OSMAN at or above 5000 ft and 210 kt
    (1011, 2, '2', NULL, 'IF', 6, 47.985986, 8.792467, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '15000B',
     NULL),
    (1012, 2, '2', NULL, 'TF', 7, 48.241046, 8.978134, NULL, NULL, NULL, NULL, NULL, NULL, 24.0, 17.0, '10000', NULL),
    (1013, 2, '2', NULL, 'TF', 8, 48.422377, 9.105047, NULL, NULL, NULL, NULL, NULL, NULL, 23.0, 12.0, '5000A', NULL),
    -- I05: OSMAN, the final approach fix TALIF at 4000 ft, 3 degrees to the
    -- threshold; missed approach straight ahead to 3000 ft, back to OSMAN and
    -- its hold
    (1021, 3, 'F', NULL, 'IF', 8, 48.422377, 9.105047, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '5000A', NULL),
    (1022, 3, 'F', NULL, 'CF', 9, 48.511861, 9.254125, NULL, NULL, NULL, NULL, NULL, NULL, 46.0, 8.0, '4000', -3.0),
    (1023, 3, 'F', NULL, 'CF', NULL, 48.590000, 9.385000, NULL, NULL, NULL, NULL, NULL, NULL, 46.0, 7.0, 'MAP', -3.0),
    (1024, 3, 'F', NULL, 'CA', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 46.0, NULL, '3000', NULL),
    (1025, 3, 'F', NULL, 'DF', 8, 48.422377, 9.105047, 'L', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
    (1026, 3, 'F', NULL, 'HM', 8, 48.422377, 9.105047, 'R', NULL, NULL, NULL, NULL, NULL, 46.0, 4.0, '5000', NULL);

INSERT INTO TerminalLegsEx (ID, IsFlyOver, SpeedLimit) VALUES
    (1012, 0, 250.0),
    (1013, 0, 210.0);
