-- Runway 23's own arrival at XTAL, added to host/data/navdb/flight.sql and
-- ils23.sql (the three make the whole flight's world with runway 23's
-- arrival): the STAR SOV1C for runway 23 (SOVIL at or below 15000 ft, NEBOR
-- at 9000 ft and 250 kt, KIRAS at or above 5000 ft and 210 kt) and the
-- approach I23's transition KIRAS (KIRAS, base to ILVOT at or above 4000 ft).
-- Every ident invented; courses magnetic, as flight.sql gives them.

INSERT INTO Terminals (ID, AirportID, ICAO, Proc, Name, FullName, Rwy, RwyID) VALUES
    (5, 2, 'XTAL', 1, 'SOV1C', NULL, '23', 22);

INSERT INTO TerminalLegs (ID, TerminalID, Type, Transition, TrackCode, WptID, WptLat, WptLon, TurnDir,
                          NavID, NavLat, NavLon, NavBear, NavDist, Course, Distance, Alt, Vnav) VALUES
    (1051, 5, '2', NULL, 'IF', 6, 47.985986, 8.792467, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '15000B',
     NULL),
    (1052, 5, '2', NULL, 'TF', 10, 48.546065, 9.499384, NULL, NULL, NULL, NULL, NULL, NULL, 39.0, 44.0, '9000', NULL),
    (1053, 5, '2', NULL, 'TF', 11, 48.668472, 9.706002, NULL, NULL, NULL, NULL, NULL, NULL, 46.1, 11.0, '5000A', NULL),
    (1041, 4, 'A', 'KIRAS', 'IF', 11, 48.668472, 9.706002, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '5000A', NULL),
    (1042, 4, 'A', 'KIRAS', 'TF', 12, 48.730390, 9.621626, NULL, NULL, NULL, NULL, NULL, NULL, 316.1, 5.0, '4000A', NULL);

INSERT INTO TerminalLegsEx (ID, IsFlyOver, SpeedLimit) VALUES
    (1052, 0, 250.0),
    (1053, 0, 210.0);
