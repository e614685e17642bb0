-- The navigation database: the tables and columns the FMS reads.
--
-- The file keeps its historic name (Kovrant/Nd/nd.mdb) but is an SQLite
-- database; `navdbbuild` makes one from SQL files such as this schema and a
-- data file. The queries are written for the Access engine and run here
-- unchanged, so:
--   * the longitude column of every table is spelled "Longtitude";
--   * text columns that queries compare are COLLATE NOCASE, as the Access
--     engine compares texts (the FMS's own comparisons stay exact);
--   * booleans are 0 or 1 (queries test "= True", which a -1 would miss);
--   * latitudes and longitudes are degrees, north and east positive;
--     elevations, runway lengths and widths are feet; runway headings, the
--     localizer course and variations are degrees true; a variation is east
--     positive (magnetic = true - variation);
--   * a procedure leg's Course and NavBear (TerminalLegs) are degrees
--     magnetic, as the FMS reads them: it adds the variation at the fix or
--     navaid for the true course.
--
-- Frequencies (the Freq columns) are the radios' own words, so that a tuned
-- radio and the database agree digit for digit:
--   * VOR, VORTAC, VORDME (Navaids.Type 1, 2, 4) and every ILS: the NAV word,
--     packed decimal digits, MHz hundreds, tens and units in bits 24-27,
--     20-23, 16-19 and kHz hundreds, tens and units in bits 12-15, 8-11, 4-7;
--     113.60 MHz is 0x01136000.
--   * NDB and NDBDME (Type 5, 7): the ADF word, kHz thousands, hundreds,
--     tens and units in bits 28-31, 24-27, 20-23, 16-19 and tenths of a kHz
--     in bits 12-15; 345.5 kHz is 0x03455000.
--   * TACAN and DME (Type 3, 9): Freq may be NULL; the station is then tuned
--     by its TACAN channel (Channel, three digits and X or Y, "084Y") through
--     the VHF frequency paired with that channel. An NDBDME's Channel is its
--     DME's channel.

CREATE TABLE config (
    [key] TEXT COLLATE NOCASE PRIMARY KEY,
    val TEXT
);

CREATE TABLE Airports (
    ID INTEGER PRIMARY KEY,
    ICAO TEXT COLLATE NOCASE,
    Latitude REAL,
    Longtitude REAL,
    Elevation INTEGER,
    PrimaryID INTEGER
);
CREATE INDEX AirportsICAO ON Airports (ICAO);
CREATE INDEX AirportsPosition ON Airports (Latitude, Longtitude);

-- Ident is the designator without "RW" (27L).
CREATE TABLE Runways (
    ID INTEGER PRIMARY KEY,
    AirportID INTEGER REFERENCES Airports (ID),
    Ident TEXT COLLATE NOCASE,
    Latitude REAL,
    Longtitude REAL,
    Elevation INTEGER,
    TrueHeading REAL,
    Length INTEGER,
    Width INTEGER
);
CREATE INDEX RunwaysAirport ON Runways (AirportID);

-- LocCourse is the localizer course, degrees true.
CREATE TABLE ILSes (
    ID INTEGER PRIMARY KEY,
    RunwayID INTEGER REFERENCES Runways (ID),
    Ident TEXT COLLATE NOCASE,
    Latitude REAL,
    Longtitude REAL,
    Elevation INTEGER,
    Category INTEGER,
    LocCourse REAL,
    HasDme INTEGER NOT NULL DEFAULT 0 CHECK (HasDme IN (0, 1)),
    Freq INTEGER
);
CREATE INDEX ILSesIdent ON ILSes (Ident);
CREATE INDEX ILSesRunway ON ILSes (RunwayID);
CREATE INDEX ILSesPosition ON ILSes (Latitude, Longtitude);
CREATE INDEX ILSesFreq ON ILSes (Freq);

-- Type: 1 VOR, 2 VORTAC, 3 TACAN, 4 VORDME, 5 NDB, 7 NDBDME, 9 DME.
-- SlavedVar: the variation the station is aligned to; NULL when unknown.
CREATE TABLE Navaids (
    ID INTEGER PRIMARY KEY,
    Ident TEXT COLLATE NOCASE,
    Latitude REAL,
    Longtitude REAL,
    Elevation INTEGER,
    Freq INTEGER,
    Channel TEXT COLLATE NOCASE,
    Usage TEXT,
    Type INTEGER,
    SlavedVar REAL
);
CREATE INDEX NavaidsIdent ON Navaids (Ident);
CREATE INDEX NavaidsPosition ON Navaids (Latitude, Longtitude);
CREATE INDEX NavaidsFreq ON Navaids (Freq);
CREATE INDEX NavaidsChannel ON Navaids (Channel);

-- A fix that lies on a navaid is Collocated, with that navaid's ID.
CREATE TABLE Waypoints (
    ID INTEGER PRIMARY KEY,
    Ident TEXT COLLATE NOCASE,
    Latitude REAL,
    Longtitude REAL,
    Collocated INTEGER NOT NULL DEFAULT 0 CHECK (Collocated IN (0, 1)),
    NavaidID INTEGER
);
CREATE INDEX WaypointsIdent ON Waypoints (Ident);
-- The position index carries the ident too, so that the box search around
-- the aircraft reads the index alone, never the table's rows.
CREATE INDEX WaypointsPosition ON Waypoints (Latitude, Longtitude, Ident);
CREATE INDEX WaypointsNavaid ON Waypoints (NavaidID);

CREATE TABLE Airways (
    ID INTEGER PRIMARY KEY,
    Ident TEXT COLLATE NOCASE
);
CREATE INDEX AirwaysIdent ON Airways (Ident);

-- An airway is one or more runs of legs in flying order. The legs of a run
-- have consecutive IDs, its first leg IsStart and its last IsEnd (a leg may
-- be both); the FMS reads a run as every leg whose ID lies between its first
-- and its last.
CREATE TABLE AirwayLegs (
    ID INTEGER PRIMARY KEY,
    AirwayID INTEGER REFERENCES Airways (ID),
    Waypoint1ID INTEGER REFERENCES Waypoints (ID),
    Waypoint2ID INTEGER REFERENCES Waypoints (ID),
    IsStart INTEGER NOT NULL DEFAULT 0 CHECK (IsStart IN (0, 1)),
    IsEnd INTEGER NOT NULL DEFAULT 0 CHECK (IsEnd IN (0, 1))
);
CREATE INDEX AirwayLegsAirway ON AirwayLegs (AirwayID);
CREATE INDEX AirwayLegsWaypoint1 ON AirwayLegs (Waypoint1ID);
CREATE INDEX AirwayLegsWaypoint2 ON AirwayLegs (Waypoint2ID);

-- Proc: 1 STAR, 2 SID, 3 approach. Rwy is the designator (27L); RwyID is
-- NULL for a procedure that is not tied to one runway.
CREATE TABLE Terminals (
    ID INTEGER PRIMARY KEY,
    AirportID INTEGER REFERENCES Airports (ID),
    ICAO TEXT COLLATE NOCASE,
    Proc INTEGER,
    Name TEXT COLLATE NOCASE,
    FullName TEXT COLLATE NOCASE,
    Rwy TEXT COLLATE NOCASE,
    RwyID INTEGER
);
CREATE INDEX TerminalsAirport ON Terminals (AirportID);
CREATE INDEX TerminalsICAO ON Terminals (ICAO);

-- Type: which part of the procedure the leg belongs to: a SID's runway
-- transitions '1', '4', common route '2', '5', enroute transitions '3', '6';
-- a STAR's enroute transitions '1', '4', '7', common route '2', '5', '8',
-- runway transitions '3', '6', '9'. Runway transitions are named "RW" and
-- the designator; an approach's final part and missed approach have a NULL
-- Transition. TrackCode is the two-letter path terminator (TF, CF, HM, ...);
-- TurnDir "L", "R" or empty; Alt "MAP" marks the missed-approach point.
CREATE TABLE TerminalLegs (
    ID INTEGER PRIMARY KEY,
    TerminalID INTEGER REFERENCES Terminals (ID),
    Type TEXT COLLATE NOCASE,
    Transition TEXT COLLATE NOCASE,
    TrackCode TEXT,
    WptID INTEGER,
    WptLat REAL,
    WptLon REAL,
    TurnDir TEXT,
    NavID INTEGER,
    NavLat REAL,
    NavLon REAL,
    NavBear REAL,
    NavDist REAL,
    Course REAL,
    Distance REAL,
    Alt TEXT COLLATE NOCASE,
    Vnav REAL
);
CREATE INDEX TerminalLegsTerminal ON TerminalLegs (TerminalID);

-- Extra data of some terminal legs, by the leg's ID. SpeedLimit (knots) is
-- absent from older databases; the FMS probes for it.
CREATE TABLE TerminalLegsEx (
    ID INTEGER PRIMARY KEY,
    IsFlyOver INTEGER NOT NULL DEFAULT 0 CHECK (IsFlyOver IN (0, 1)),
    SpeedLimit REAL
);
