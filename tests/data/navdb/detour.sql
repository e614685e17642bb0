-- Fixes west and north of UY300, added to host/data/navdb/flight.sql, for a
-- detour a crew types on LEGS: BEKOS, ZOLDA, ZEPIR, ZUMAT, MUDEK (turns of
-- 79 L at BEKOS, 54 R, 55 R, 97 R and 127 L at MUDEK back onto UY300), and
-- ZIVAR 30 NM from ZEPIR on 212 true. Every ident invented.

INSERT INTO Waypoints (ID, Ident, Latitude, Longtitude, Collocated, NavaidID) VALUES
    (10, 'ZOLDA', 46.950000, 6.750000, 0, NULL),
    (11, 'ZEPIR', 48.050000, 6.950000, 0, NULL),
    (12, 'ZUMAT', 48.400000, 7.950000, 0, NULL),
    (13, 'ZIVAR', 47.625185, 6.558105, 0, NULL);
