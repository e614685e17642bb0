#pragma once

#include <string>

#include "fms/FmsStatics.h"
#include "systems/Irs.h"
#include "systems/Mechanisation.h"
#include "tests/fms/FmsRig.h"
#include "tests/support/NavDbFixture.h"

// The fixture database with what the reference pages' tests need beside it:
// an identifier of seven fixes at growing distances from XALP, and a VOR
// and an ILS that share one.
inline const char* const REF_PAGES_SQL =
    "INSERT INTO Waypoints (ID, Ident, Latitude, Longtitude, Collocated, NavaidID) VALUES "
    "(50, 'SEVEN', 47.07, 8.0, 0, NULL), (51, 'SEVEN', 47.01, 8.0, 0, NULL), "
    "(52, 'SEVEN', 47.05, 8.0, 0, NULL), (53, 'SEVEN', 47.02, 8.0, 0, NULL), "
    "(54, 'SEVEN', 47.06, 8.0, 0, NULL), (55, 'SEVEN', 47.03, 8.0, 0, NULL), "
    "(56, 'SEVEN', 47.04, 8.0, 0, NULL);"
    "INSERT INTO Navaids (ID, Ident, Latitude, Longtitude, Elevation, Freq, Channel, Usage, Type, SlavedVar) VALUES "
    "(20, 'DUO', 47.5, 8.0, 1700, 0x01140000, NULL, 'H', 1, NULL);"
    "INSERT INTO ILSes (ID, RunwayID, Ident, Latitude, Longtitude, Elevation, Category, LocCourse, HasDme, Freq) "
    "VALUES (20, 13, 'DUO', 46.99, 7.99, 1395, 1, 95.0, 0, 0x01095000);";

// A powered FMS on that database with its position at XALP, where the
// identifier searches measure from. Pages are drawn by renderPage and keys
// pressed through IFms, as the CDU gauge does, without a tick in between:
// the neighbours' values a test sets stay as set.
class RefPagesRig : public FmsRig {
public:
    RefPagesRig()
        : FmsRig([](TestBed& bed) { bed.navDatabase(buildNavDb(bed.folder(), REF_PAGES_SQL)); }) {
        powerOn();
        fmsPosition.latitude = 47.0;
        fmsPosition.longitude = 8.0;
        fmsPosition.valid = 1;
        fms.messages.clear();
        fms.scratchpad.clear();
    }

    // The screen's row in UTF-8 (boxes and degree signs as themselves),
    // trailing blanks removed, after a render.
    std::string screenRow(int r) {
        fms.renderPage();
        std::string text;
        for (int c = 0; c < CDU_COLUMNS; ++c) {
            const char16_t ch = cduScreen[r * CDU_COLUMNS + c].character;
            if (ch < 0x80) {
                text += char(ch);
            } else if (ch < 0x800) {
                text += char(0xC0 | (ch >> 6));
                text += char(0x80 | (ch & 0x3F));
            } else {
                text += char(0xE0 | (ch >> 12));
                text += char(0x80 | ((ch >> 6) & 0x3F));
                text += char(0x80 | (ch & 0x3F));
            }
        }
        while (!text.empty() && text.back() == ' ') text.pop_back();
        return text;
    }
    // A row's cells as letters: L large, s small, I and i inverse.
    std::string look(int r) {
        fms.renderPage();
        std::string letters;
        for (int c = 0; c < CDU_COLUMNS; ++c) {
            const DisplayPos& cell = cduScreen[r * CDU_COLUMNS + c];
            letters += cell.inverse ? (cell.size == CDU_SMALL ? 'i' : 'I') : (cell.size == CDU_SMALL ? 's' : 'L');
        }
        return letters;
    }

    // The scratchpad typed anew (DELETE through the DEL key), then the key.
    void enter(const std::string& text, int key) {
        fms.scratchpad.clear();
        fms.messages.clear();
        if (text == "DELETE")
            fms.pressKey(KEY_DEL);
        else
            type(text);
        fms.pressKey(key);
    }
    std::string message() const { return fms.messages.empty() ? std::string() : fms.messages.back().text; }

    Irs& irs(int side) { return *(side == 2 ? aircraft->irs2() : aircraft->irs1()); }
    // An IRS in a state, powered, at a place.
    void setIrs(int side, IrsState state, double latitude = 0.0, double longitude = 0.0) {
        Irs& unit = irs(side);
        unit.unpowered = false;
        unit.state = state;
        unit.latitude = latitude;
        unit.longitude = longitude;
    }
    void setOnGround(bool onGround) { aircraft->mechanisation()->onGround = onGround ? 1 : 0; }
};
