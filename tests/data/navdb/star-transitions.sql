-- An enroute transition KAT for each of XTAL's STARs, added to the world of
-- flight.sql, ils23.sql and sov1c.sql so that a STAR's transition can be
-- chosen: KAT, MUDEK at or above 17000 ft, SOVIL, where the STAR's common
-- part begins. Invented, as every ident; courses magnetic.

INSERT INTO TerminalLegs (ID, TerminalID, Type, Transition, TrackCode, WptID, WptLat, WptLon, TurnDir,
                          NavID, NavLat, NavLon, NavBear, NavDist, Course, Distance, Alt, Vnav) VALUES
    (1061, 2, '1', 'KAT', 'IF', 4, 47.059144, 7.907842, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
    (1062, 2, '1', 'KAT', 'TF', 5, 47.585191, 8.405287, NULL, NULL, NULL, NULL, NULL, NULL, 30.0, 37.0, '17000A', NULL),
    (1063, 2, '1', 'KAT', 'TF', 6, 47.985986, 8.792467, NULL, NULL, NULL, NULL, NULL, NULL, 31.0, 29.0, NULL, NULL),
    (1071, 5, '1', 'KAT', 'IF', 4, 47.059144, 7.907842, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
    (1072, 5, '1', 'KAT', 'TF', 5, 47.585191, 8.405287, NULL, NULL, NULL, NULL, NULL, NULL, 30.0, 37.0, '17000A', NULL),
    (1073, 5, '1', 'KAT', 'TF', 6, 47.985986, 8.792467, NULL, NULL, NULL, NULL, NULL, NULL, 31.0, 29.0, NULL, NULL);
