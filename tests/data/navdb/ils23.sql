-- A second approach at XTAL, added to host/data/navdb/flight.sql (the whole
-- flight's world, variation 2 degrees east): an ILS for runway 23 (IXTL
-- 110.30, localizer course 228 true, 1000 ft beyond runway 05's threshold,
-- with DME) and the approach I23 with its transition OSMAN (from the STAR's
-- last fix, where I05 begins too): a right downwind 5 NM south-east of the
-- runway (NEBOR abeam the threshold, KIRAS abeam the intermediate fix), a
-- left base of 5 NM to the intermediate fix ILVOT, 11 NM from the threshold,
-- and the final from ILVOT: the final fix FATEL at 7 NM and 4000 ft, 3
-- degrees to the threshold; the missed approach straight ahead to 4000 ft,
-- on to OSMAN and its hold (inbound 228 true, right turns, 5000 ft). Turns:
-- 40 degrees at OSMAN, 17 at NEBOR, 90 at KIRAS and at ILVOT, 5 NM apart.
-- Every ident invented; courses as flight.sql gives them (the procedures'
-- magnetic, 226 = 228 true less the 2 degrees east).

INSERT INTO ILSes (ID, RunwayID, Ident, Latitude, Longtitude, Elevation, Category, LocCourse, HasDme, Freq) VALUES
    (2, 22, 'IXTL', 48.588166, 9.381920, 1750, 1, 228.0, 1, 0x01103000);

INSERT INTO Waypoints (ID, Ident, Latitude, Longtitude, Collocated, NavaidID) VALUES
    (10, 'NEBOR', 48.546065, 9.499384, 0, NULL),
    (11, 'KIRAS', 48.668472, 9.706002, 0, NULL),
    (12, 'ILVOT', 48.730390, 9.621626, 0, NULL),
    (13, 'FATEL', 48.685921, 9.546450, 0, NULL);

INSERT INTO Terminals (ID, AirportID, ICAO, Proc, Name, FullName, Rwy, RwyID) VALUES
    (4, 2, 'XTAL', 3, 'I23', 'ILS 23', '23', 22);

INSERT INTO TerminalLegs (ID, TerminalID, Type, Transition, TrackCode, WptID, WptLat, WptLon, TurnDir,
                          NavID, NavLat, NavLon, NavBear, NavDist, Course, Distance, Alt, Vnav) VALUES
    (1031, 4, 'A', 'OSMAN', 'IF', 8, 48.422377, 9.105047, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '5000A', NULL),
    (1032, 4, 'A', 'OSMAN', 'TF', 10, 48.546065, 9.499384, NULL, NULL, NULL, NULL, NULL, NULL, 62.5, 17.4, '5000A', NULL),
    (1033, 4, 'A', 'OSMAN', 'TF', 11, 48.668472, 9.706002, NULL, NULL, NULL, NULL, NULL, NULL, 46.1, 11.0, '4000A', NULL),
    (1034, 4, 'A', 'OSMAN', 'TF', 12, 48.730390, 9.621626, NULL, NULL, NULL, NULL, NULL, NULL, 316.1, 5.0, '4000A', NULL),
    (1035, 4, 'F', NULL, 'IF', 12, 48.730390, 9.621626, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '4000A', NULL),
    (1036, 4, 'F', NULL, 'CF', 13, 48.685921, 9.546450, NULL, NULL, NULL, NULL, NULL, NULL, 226.0, 4.0, '4000', -3.0),
    (1037, 4, 'F', NULL, 'CF', NULL, 48.607983, 9.415212, NULL, NULL, NULL, NULL, NULL, NULL, 226.0, 7.0, 'MAP', -3.0),
    (1038, 4, 'F', NULL, 'CA', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 226.0, NULL, '4000', NULL),
    (1039, 4, 'F', NULL, 'DF', 8, 48.422377, 9.105047, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
    (1040, 4, 'F', NULL, 'HM', 8, 48.422377, 9.105047, 'R', NULL, NULL, NULL, NULL, NULL, 226.0, 4.0, '5000', NULL);
