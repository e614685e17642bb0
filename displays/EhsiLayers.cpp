// The EHSI map's layers: waypoints, airports, the plans' ends, navaids, the
// route, FIX INFO and the range-to-altitude arc, drawn around the map centre.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include "cdu/FmsParser.h"
#include "core/Units.h"
#include "displays/Ehsi.h"
#include "fms/FixInfoData.h"
#include "fms/NearbyNavdata.h"
#include "fms/RouteState.h"
#include "nav/GcNav.h"
#include "nav/Navaid.h"
#include "nav/RhumbNav.h"
#include "nav/Runway.h"

using namespace platform::gfx;

namespace {

constexpr float RUNWAY_SYMBOL_RANGE = 80;  // NM: from here a runway is a circle
// Scaled by mapScale into the pixel length of the centre-line strokes drawRunway draws at ranges
// under RUNWAY_SYMBOL_RANGE.
constexpr double CENTRE_LINE_NM = 14.2;
// placeSecondRadioLabel searches in half steps (20 px) and falls back to one full step along the
// line.
constexpr float RADIO_LABEL_STEP = 40;  // px: a label's width and a gap

// Kind, ident and database id must all agree, and a WAYPOINT_NONE waypoint matches nothing, not
// even another empty one.
bool sameFix(const Waypoint& a, const Waypoint& b) {
    return a.kind != WAYPOINT_NONE && a.kind == b.kind && a.ident == b.ident && a.databaseId == b.databaseId;
}

// A plan's end is its airport, or a runway of it once one is chosen.
bool isEndAirport(const Waypoint& airport, const Waypoint& end) {
    // An exact match covers a plan ending at the airport itself. A chosen runway needs a nonempty
    // airport ident, so a runway without one never counts as any airport's end.
    if (sameFix(airport, end)) return true;
    return end.kind == WAYPOINT_RUNWAY && !end.aptIdent.empty() && end.aptIdent == airport.ident;
}

// DrawEllipse takes the box's top-left corner, so half the diameter comes off each axis to centre
// the circle on p.
void circle(Graphics& g, const Pen& pen, PointF p, float diameter) {
    g.DrawEllipse(&pen, p.X - diameter / 2, p.Y - diameter / 2, diameter, diameter);
}

void polygonAt(Graphics& g, const Pen& pen, PointF p, std::initializer_list<PointF> shape) {
    std::vector<PointF> points;
    for (PointF q : shape) points.push_back({p.X + q.X, p.Y + q.Y});
    g.DrawPolygon(&pen, points.data(), int(points.size()));
}

const std::initializer_list<PointF> HEXAGON = {{5, -8.66f}, {10, 0}, {5, 8.66f}, {-5, 8.66f}, {-10, 0}, {-5, -8.66f}};
const std::initializer_list<PointF> DME_OUTLINE = {{5, -8.66f},   {12.5f, -12.99f}, {17.5f, -4.33f}, {10, 0},
                                                   {5, 8.66f},    {5, 16.16f},      {-5, 16.16f},    {-5, 8.66f},
                                                   {-10, 0},      {-17.5f, -4.33f}, {-12.5f, -12.99f}, {-5, -8.66f}};
const std::initializer_list<PointF> STAR = {{0, -12}, {3, -3}, {12, 0}, {3, 3}, {0, 12}, {-3, 3}, {-12, 0}, {-3, -3}};

// drawRouteSymbols skips a leg of these types when it directly follows the active leg, unless it
// is the plan's last leg.
bool isHold(int type) { return type == LEG_HA || type == 12 || type == LEG_HM; }

// A label beside a line from an origin at an angle (degrees, clockwise from
// the right), never upside down: the frame it is drawn in and its box's
// corners, both around the map centre. along moves it on along the line;
// below puts it on the line's lower side on the screen.
struct LineLabelPlace {
    // Always equivalent to an angle in (-90, 90], so the text stays upright.
    float rotation = 0;
    PointF at;        // the box's top-left corner in the turned frame
    PointF quad[4];   // the box on the screen
};

// Worked: an angle of 200 faces left, so the frame turns by 20° and the label starts at x = -90 -
// along. A label about 40 px wide then ends 50 px from the origin, mirroring an unturned label's
// 50 px start. Width and height affect only quad.
LineLabelPlace lineLabelPlace(PointF origin, float angle, float along, bool below, float width, float height) {
    // fmod keeps the sign: -100 stays -100 here and is lifted to 260 on the next line.
    float a = std::fmod(angle, 360.0f);
    if (a < 0) a += 360.0f;
    // A frame facing left is turned over.
    const bool over = a > 90 && a <= 270;
    LineLabelPlace place;
    place.rotation = over ? a - 180 : a;
    // A y of -20 puts the box above the line and 0 puts it below. Because the frame turns by less
    // than a quarter turn, this stays the screen's lower side.
    place.at = {over ? -90.0f - along : 50.0f + along, below ? 0.0f : -20.0f};
    const double r = place.rotation * RADIANS_PER_DEGREE;
    const float c = float(std::cos(r)), s = float(std::sin(r));
    const PointF corners[4] = {{0, 0}, {width, 0}, {width, height}, {0, height}};
    for (int i = 0; i < 4; ++i) {
        const PointF q{place.at.X + corners[i].X, place.at.Y + corners[i].Y};
        place.quad[i] = {origin.X + q.X * c - q.Y * s, origin.Y + q.X * s + q.Y * c};
    }
    return place;
}

// Two convex shapes overlap unless an axis of one's edges separates them.
bool shapesOverlap(const PointF* a, int na, const PointF* b, int nb) {
    // Each edge of one shape gives a candidate axis, its normal (ax, ay), and both shapes' corners
    // are projected onto it.
    const auto separated = [](const PointF* edges, int n, const PointF* p, int np, const PointF* q, int nq) {
        for (int i = 0; i < n; ++i) {
            const PointF e0 = edges[i], e1 = edges[(i + 1) % n];
            const float ax = e0.Y - e1.Y, ay = e1.X - e0.X;
            float pMin = INFINITY, pMax = -INFINITY, qMin = INFINITY, qMax = -INFINITY;
            for (int k = 0; k < np; ++k) {
                const float d = p[k].X * ax + p[k].Y * ay;
                pMin = std::min(pMin, d), pMax = std::max(pMax, d);
            }
            for (int k = 0; k < nq; ++k) {
                const float d = q[k].X * ax + q[k].Y * ay;
                qMin = std::min(qMin, d), qMax = std::max(qMax, d);
            }
            // Touching extents count as separated, so boxes that only share an edge do not
            // overlap.
            if (pMax <= qMin || qMax <= pMin) return true;
        }
        return false;
    };
    // Both shapes' edges are tried, since one shape's axes alone can miss a gap between rotated
    // boxes.
    return !separated(a, na, a, na, b, nb) && !separated(b, nb, a, na, b, nb);
}

void rectangleCorners(const RectF& r, PointF* corners) {
    corners[0] = {r.X, r.Y};
    corners[1] = {r.X + r.Width, r.Y};
    corners[2] = {r.X + r.Width, r.Y + r.Height};
    corners[3] = {r.X, r.Y + r.Height};
}

}  // namespace

// Lets a fix entered on FIX INFO show even with its own layer off. Returns false when there is no
// FIX INFO data.
bool Ehsi::isFixInfoFix(const Waypoint& w) const {
    if (!neighbours.fixInfo) return false;
    for (const FixEntry& e : neighbours.fixInfo->entries)
        if (sameFix(e.fix, w)) return true;
    return false;
}

// Nothing draws while the FMS is unpowered. The origin moves to the map centre because project
// returns points relative to it. Later layers draw over earlier ones.
void Ehsi::drawLayers(Graphics& g, const MapFrame& map) {
    if (!neighbours.fms.powered) return;
    const GraphicsState state = g.Save();
    at(g, map.cx, map.cy);
    if (mode == CTR_MAP) {
        g.SetClip(RectF{-250, -250, 500, 500}, CombineModeIntersect);
    } else {
        // In PLAN the map centre sits 160 px above the rose centre (270 + 160 = 430 in drawPlan),
        // so the clip circle shifts down to the rose.
        const float below = mode == PLAN ? 160.0f : 0.0f;
        GraphicsPath rose;
        rose.AddEllipse(-arcRadius, below - arcRadius, 2 * arcRadius, 2 * arcRadius);
        g.SetClip(&rose, CombineModeIntersect);
    }
    g.SetPixelOffsetMode(PixelOffsetModeNone);
    // Each drawn pixel replaces what lies beneath it instead of blending with it.
    g.SetCompositingMode(CompositingModeSourceCopy);
    drawWaypoints(g, map);
    drawAirports(g, map);
    drawPlanEnds(g, map);
    drawNavaids(g, map);
    drawRoute(g, map);
    drawFixInfo(g, map);
    if (mode != PLAN) drawAltitudeArc(g);
    g.Restore(state);
    applyQuality(g);
}

void Ehsi::drawWaypoints(Graphics& g, const MapFrame& map) {
    if (!neighbours.nearby) return;
    // Every nearby waypoint shows only with the waypoint layer on at range 40 or less. Otherwise
    // only FIX INFO fixes show, and entries with database id 0 never show.
    const bool all = waypoints && range <= 40;
    for (const Waypoint& w : neighbours.nearby->waypoints) {
        if (w.databaseId == 0 || (!all && !isFixInfoFix(w))) continue;
        const PointF p = project(map, w.latitude, w.longitude);
        if (!visible(p)) continue;
        polygonAt(g, pen(3), p, {{0, -10}, {-8.66f, 5}, {8.66f, 5}});
        text(g, ehsiText(w.ident.c_str()), font20, cyanBrush, p.X + 14, p.Y);
    }
}

void Ehsi::drawAirport(Graphics& g, const MapFrame& map, const Waypoint& airport, std::int32_t ownField) {
    const PointF p = project(map, airport.latitude, airport.longitude);
    if (!visible(p)) return;
    // A nonzero value gets only the ident, raised 16 px and with no circle. drawPlanEnds passes 0,
    // so a plan's end always gets its circle.
    if (ownField != 0) {
        text(g, ehsiText(airport.ident.c_str()), font20, cyanBrush, p.X + 14, p.Y - 16);
        return;
    }
    circle(g, pen(3), p, 20);
    text(g, ehsiText(airport.ident.c_str()), font20, cyanBrush, p.X + 14, p.Y);
}

void Ehsi::drawAirports(Graphics& g, const MapFrame& map) {
    if (!neighbours.nearby) return;
    const RouteState* route = neighbours.route;
    for (const Airport& a : neighbours.nearby->airports) {
        if (a.databaseId == 0) continue;
        // Ends of either plan are left to drawPlanEnds so that they are not drawn twice.
        if (route && (isEndAirport(a, route->modFpl.org) || isEndAirport(a, route->modFpl.dest) ||
                      isEndAirport(a, route->actFpl.org) || isEndAirport(a, route->actFpl.dest)))
            continue;
        if (!airports && !isFixInfoFix(a)) continue;
        drawAirport(g, map, a, a.primaryId);
    }
}

void Ehsi::drawRunway(Graphics& g, const MapFrame& map, const Waypoint& end) {
    // The caller must pass an object that really is a Runway; drawPlanEnds passes the plan's
    // runway member.
    const Runway& runway = static_cast<const Runway&>(end);
    const PointF p = project(map, runway.latitude, runway.longitude);
    // The direction on the screen: the runway's true heading, as the map is
    // turned by the true track.
    const float screen = float(runway.rwData.trueHeading) - map.rotation;
    // With y pointing down, (s, -c) runs along the runway and (c, s) across it. A heading of 90
    // with no map rotation gives s = 1, c = 0, a runway pointing right.
    const float s = float(std::sin(screen * RADIANS_PER_DEGREE)), c = float(std::cos(screen * RADIANS_PER_DEGREE));
    if (float(range) < RUNWAY_SYMBOL_RANGE) {
        // Feet to nautical miles (0.305 m per foot, 1852 m per NM), then to pixels: 10000 ft is
        // about 1.65 NM.
        const float length = float(runway.rwData.length) * 0.305f / 1852.0f * mapScale;
        const float back = float(CENTRE_LINE_NM) * mapScale;
        for (float side7 : {-7.0f, 7.0f})
            g.DrawLine(&pen(2), p.X + c * side7, p.Y + s * side7, p.X + c * side7 + s * length,
                       p.Y + s * side7 - c * length);
        g.DrawLine(&pen(13), p.X, p.Y, p.X - s * back, p.Y + c * back);
        g.DrawLine(&pen(13), p.X + s * length, p.Y - c * length, p.X + s * back, p.Y - c * back);
    } else {
        circle(g, pen(2), p, 24);
        g.DrawLine(&pen(2), p.X, p.Y, p.X + s * 24, p.Y - c * 24);
    }
    // The symbol draws even when p is off screen, leaving it to the clip; the label draws only
    // when p is visible.
    if (!visible(p)) return;
    // "RW27L" is labelled "27L".
    const std::string ident = runway.ident.size() > 2 ? runway.ident.substr(2) : std::string();
    text(g, ehsiText(ident.c_str()), font20, whiteBrush, p.X + 14, p.Y + 16);
}

void Ehsi::drawPlanEnds(Graphics& g, const MapFrame& map) {
    const RouteState* route = neighbours.route;
    if (!route) return;
    // An end without a runway chosen draws as its airport. With one, the
    // plan's end may be the runway itself (the origin is its far end): the
    // label is the airport's ident all the same.
    auto drawEnd = [&](const Waypoint& end, const Runway& runway) {
        if (end.kind == WAYPOINT_NONE) return;
        // A runway counts only with runway kind and a nonempty ident. Otherwise an airport end
        // gets its airport symbol, and any other end draws nothing.
        if (runway.kind == WAYPOINT_RUNWAY && !runway.ident.empty()) {
            drawRunway(g, map, runway);
            const PointF p = project(map, runway.latitude, runway.longitude);
            // Prefers the runway's airport ident, then the end's airport ident, then the end's own
            // ident.
            const std::string& airport = !runway.aptIdent.empty() ? runway.aptIdent
                                         : !end.aptIdent.empty()  ? end.aptIdent
                                                                  : end.ident;
            if (visible(p)) text(g, ehsiText(airport.c_str()), font20, whiteBrush, p.X + 14, p.Y);
        } else if (end.kind == WAYPOINT_AIRPORT) {
            drawAirport(g, map, end, 0);
        }
    };
    const FlightPlan& mod = route->modFpl;
    const FlightPlan& act = route->actFpl;
    // The modified plan's ends always draw. The active plan's ends draw only where they differ, so
    // a shared end is drawn once.
    drawEnd(mod.org, mod.orgRwy);
    drawEnd(mod.dest, mod.destRwy);
    if (!sameFix(act.org, mod.org)) drawEnd(act.org, act.orgRwy);
    if (!sameFix(act.dest, mod.dest)) drawEnd(act.dest, act.destRwy);
}

void Ehsi::drawNavaids(Graphics& g, const MapFrame& map) {
    if (!neighbours.nearby) return;
    const NearbyNavdata& nearby = *neighbours.nearby;
    for (const Navaid& n : nearby.navaids) {
        if (n.databaseId == 0) continue;
        // A station may be tuned on both receivers: each gets its own lines.
        bool tunedOn[2] = {};
        // A receiver counts as tuned here only with a signal, an active frequency equal to the
        // station's, and a matching ident.
        for (int h = 0; h < 2; ++h) {
            const EhsiRadioReading& half = neighbours.radio[h];
            tunedOn[h] =
                half.signalStrength > 0 && std::int32_t(half.nav.navActive) == n.frequency && half.ident == n.ident;
        }
        const bool tuned = tunedOn[0] || tunedOn[1];
        // Tuned stations always draw. Others need the navaid layer or FIX INFO, and from range 41
        // up only usage "H" or "B" is kept.
        if (!tuned) {
            if (!navaids && !isFixInfoFix(n)) continue;
            if (range >= 41 && n.usage != "H" && n.usage != "B") continue;
        }
        const PointF p = project(map, n.latitude, n.longitude);
        const Pen& symbol = pen(tuned ? 9 : 3);
        // Radio lines draw before the visibility test, so a tuned station off screen still shows
        // its lines.
        for (int h = 0; h < 2; ++h)
            if (tunedOn[h] && vorAdf && mode != PLAN) drawRadioLines(g, map, n, p, h + 1, h == 1 && tunedOn[0]);
        if (!visible(p)) continue;
        switch (n.navaidClass) {
            case NAVAID_VOR: polygonAt(g, symbol, p, HEXAGON); break;
            case NAVAID_VORTAC:
            case NAVAID_VORDME:
                polygonAt(g, symbol, p, HEXAGON);
                polygonAt(g, symbol, p, DME_OUTLINE);
                break;
            case NAVAID_TACAN:
            case NAVAID_NDBDME:
            case NAVAID_DME: polygonAt(g, symbol, p, DME_OUTLINE); break;
            default: break;
        }
        text(g, ehsiText(n.ident.c_str()), font20, tuned ? greenBrush : cyanBrush, p.X + 14, p.Y);
    }
}

void Ehsi::drawLineLabel(Graphics& g, const MapFrame& map, PointF origin, float angle, const std::u16string& label,
                         float along, bool below) {
    const LineLabelPlace place = lineLabelPlace(origin, angle, along, below, 0, 0);
    at(g, map.cx + origin.X, map.cy + origin.Y, place.rotation);
    text(g, label, font18, greenBrush, place.at.X, place.at.Y);
    // Returns to the unturned map-centre frame that the callers' following drawing expects.
    at(g, map.cx, map.cy);
}

void Ehsi::placeSecondRadioLabel(Graphics& g, const MapFrame& map, const Navaid& navaid, PointF p, float angle,
                                 float& along, bool& below) {
    // Both receivers on one station draw one line twice: "V2" goes where it
    // covers neither "V1" nor the station's symbol and ident (a close
    // station lies where the labels stand), first beside "V1" across the
    // line, else farther along on either side; where it can, clear of the
    // course labels through the station as well.
    RectF v1Box, v2Box, identBox, courseBox;
    g.MeasureString(u"V1", 2, &font18, PointF{0, 0}, &v1Box);
    g.MeasureString(u"V2", 2, &font18, PointF{0, 0}, &v2Box);
    g.MeasureString(u"000", 3, &font18, PointF{0, 0}, &courseBox);
    const std::u16string ident = ehsiText(navaid.ident.c_str());
    g.MeasureString(ident.c_str(), int(ident.size()), &font20, PointF{0, 0}, &identBox);
    // As drawNavaids draws them: the widest symbol, the ident right of it.
    std::vector<std::array<PointF, 4>> must(3), rather;
    // The box of DME_OUTLINE, the widest symbol, and the ident where drawNavaids writes it.
    rectangleCorners(RectF{p.X - 17.5f, p.Y - 13, 35, 29.2f}, must[0].data());
    rectangleCorners(RectF{p.X + 14, p.Y, identBox.Width, identBox.Height}, must[1].data());
    const LineLabelPlace v1 = lineLabelPlace(PointF{0, 0}, angle, 0, false, v1Box.Width, v1Box.Height);
    std::copy(std::begin(v1.quad), std::end(v1.quad), must[2].begin());
    for (int half = 1; half <= 2; ++half)
        for (int reciprocal = 0; reciprocal < 2; ++reciprocal) {
            int shown = 0;
            if (!manualCourse(half, reciprocal, shown)) continue;
            const LineLabelPlace course = lineLabelPlace(p, courseLabelAngle(map, navaid, shown), 0, false,
                                                         courseBox.Width, courseBox.Height);
            rather.emplace_back();
            std::copy(std::begin(course.quad), std::end(course.quad), rather.back().begin());
        }
    const auto clear = [](const LineLabelPlace& label, const std::vector<std::array<PointF, 4>>& shapes) {
        for (const auto& shape : shapes)
            if (shapesOverlap(label.quad, 4, shape.data(), 4)) return false;
        return true;
    };
    constexpr float STEP = RADIO_LABEL_STEP / 2;
    // The first pass keeps clear of the course labels as well. The second pass, reached only if
    // nothing was clear, ignores them.
    for (const bool fussy : {true, false}) {
        // Steps run from 0 to 280 px along, trying below before above; k = 0 below is beside V1
        // across the line.
        for (int k = 0; k <= 14; ++k) {
            for (const bool side : {true, false}) {
                const LineLabelPlace v2 =
                    lineLabelPlace(PointF{0, 0}, angle, k * STEP, side, v2Box.Width, v2Box.Height);
                if (!clear(v2, must) || (fussy && !clear(v2, rather))) continue;
                along = k * STEP;
                below = side;
                return;
            }
        }
    }
    // When no place is clear in either pass, V2 goes 40 px along, above the line.
    along = RADIO_LABEL_STEP;
    below = false;
}

bool Ehsi::manualCourse(int half, int reciprocal, int& shown) const {
    const NearbyNavdata* nearby = neighbours.nearby;
    if (!nearby || !(half == 1 ? nearby->nav1Manual : nearby->nav2Manual)) return false;
    // The reciprocal adds 180 and wraps, so a course of 270 gives 090.
    shown = (neighbours.radio[half - 1].nav.selectedCourse + 180 * reciprocal) % 360;
    return true;
}

// 90 is subtracted to turn a bearing clockwise from up into lineLabelPlace's angle clockwise from
// the right. Course 090 with no variation or rotation gives 0, a line pointing right.
float Ehsi::courseLabelAngle(const MapFrame& map, const Navaid& navaid, int shown) {
    // True by the station's variation (magnetic = true - variation).
    return float(shown + navaid.magneticVariation) - map.rotation - 90;
}

void Ehsi::drawRadioLines(Graphics& g, const MapFrame& map, const Navaid& navaid, PointF p, int half,
                          bool labelFarther) {
    // The radio line from the aircraft towards the station, labelled along it.
    const float length = std::hypot(p.X, p.Y);
    if (length > 0) {
        at(g, map.cx, map.cy);
        // The line always runs 400 px, whatever the station's distance; a station exactly at the
        // centre has no direction and is skipped.
        g.DrawLine(&pen(half == 1 ? 17 : 18), 0, 0, p.X / length * 400, p.Y / length * 400);
        // atan2(x, -y) is the screen bearing clockwise from straight up.
        const float direction = float(std::atan2(p.X, -p.Y) / RADIANS_PER_DEGREE);
        float along = 0;
        bool below = false;
        if (labelFarther) placeSecondRadioLabel(g, map, navaid, p, direction - 90, along, below);
        drawLineLabel(g, map, PointF{0, 0}, direction - 90, half == 1 ? u"V1" : u"V2", along, below);
    }
    // The selected course through the station and its reciprocal.
    const RhumbNav station(navaid.latitude, navaid.longitude);
    for (int reciprocal = 0; reciprocal < 2; ++reciprocal) {
        int shown = 0;
        // manualCourse does not depend on reciprocal, so a receiver draws both the course and its
        // reciprocal, or neither.
        if (!manualCourse(half, reciprocal, shown)) return;
        // The selected course is magnetic; adding the variation gives the true course. The course
        // line is projected through 21 points at distance 50·k from the station.
        const double trueCourse = shown + navaid.magneticVariation;
        PointF points[21];
        for (int k = 0; k <= 20; ++k) {
            double lat = 0, lon = 0;
            station.project(trueCourse, 50.0 * k, lat, lon);
            points[k] = project(map, lat, lon);
        }
        at(g, map.cx, map.cy);
        g.DrawLines(&pen(11), points, 21);
        char label[8];
        std::snprintf(label, sizeof label, "%03d", shown);
        drawLineLabel(g, map, p, courseLabelAngle(map, navaid, shown), ehsiText(label));
    }
}

void Ehsi::drawRoutePath(Graphics& g, const MapFrame& map, const FlightPlan& plan, const Pen& routePen) {
    // Drawing starts at the active leg, or at leg 0 while none is active.
    for (int i = std::max(0, plan.activeLegIndex); i < plan.legCount(); ++i) {
        for (const PathSegment& s : plan.legs[std::size_t(i)].path) {
            const PointF a = project(map, s.startLatitude, s.startLongitude);
            const PointF b = project(map, s.endLatitude, s.endLongitude);
            if (s.turnDirection == 0) {
                g.DrawLine(&routePen, a, b);
                continue;
            }
            // A turning segment is drawn as a tension-0.5 cardinal spline through its start, five
            // stored arc points and its end.
            PointF arc[7] = {a};
            for (int k = 0; k < 5; ++k) arc[k + 1] = project(map, s.arcPoints[k][0], s.arcPoints[k][1]);
            arc[6] = b;
            g.DrawCurve(&routePen, arc, 7, 0.5f);
        }
    }
}

void Ehsi::drawRouteSymbols(Graphics& g, const MapFrame& map, const FlightPlan& plan, bool active) {
    const int count = plan.legCount();
    const int activeIndex = plan.activeLegIndex;
    // From the leg before the active one; the active leg only when it exists.
    const bool activeExists = activeIndex >= 0 && activeIndex < count;
    const FmsParser parser;
    // Starts one leg before the active leg, so the active leg's starting fix can appear.
    for (int i = std::max(0, activeIndex - 1); i < count; ++i) {
        const FlightPlanLeg& leg = plan.legs[std::size_t(i)];
        if (i == activeIndex + 1 && isHold(leg.trmLeg.legType) && i != count - 1) continue;
        // The previous leg's fix is skipped when the active leg exists and has its own source
        // waypoint.
        if (i == activeIndex - 1 && activeExists && plan.legs[std::size_t(activeIndex)].src.kind != WAYPOINT_NONE)
            continue;
        bool star = false;
        // Named fixes get a star. Unnamed ones get a circle, except discontinuities, the listed
        // leg types and "(INTC)" points, which get nothing.
        if (leg.hasNamedFix()) {
            star = true;
        } else {
            const int type = leg.trmLeg.legType;
            if (leg.discontinuity || type == LEG_DS || type == LEG_FM || type == LEG_VM || leg.wpt.ident == "(INTC)")
                continue;
        }
        const PointF p = project(map, leg.wpt.latitude, leg.wpt.longitude);
        if (!visible(p)) continue;
        const bool isActive = active && i == activeIndex;
        const Pen& symbol = pen(isActive ? 4 : 2);
        if (star)
            polygonAt(g, symbol, p, STAR);
        else
            circle(g, symbol, p, 12);
        text(g, ehsiText(leg.wpt.ident.c_str()), font20, isActive ? magentaBrush : whiteBrush, p.X + 14, p.Y);
        // Constraints and ETAs are drawn only for the active plan with the route-data option on.
        if (!active || !routeData) continue;
        float y = p.Y + 18;
        if (leg.vnav.altitudeType != ALTITUDE_NONE && leg.vnav.altitudeValid) {
            const std::string constraint =
                leg.vnav.altitudeType == ALTITUDE_WINDOW
                    ? parser.formatAltitude(leg.vnav.altitude) + " " + parser.formatAltitude(leg.vnav.secondAltitude)
                    : parser.formatAltitudeConstraint(leg.vnav.altitude, leg.vnav.altitudeType);
            text(g, ehsiText(constraint.c_str()), font20, whiteBrush, p.X + 14, y);
            // The ETA goes on the line below the constraint, or 18 px below the fix when there is
            // no constraint. A negative arrival time draws no ETA.
            y = p.Y + 36;
        }
        if (const double arrival = plan.arrivalTime(i); arrival >= 0) {
            const std::string eta = parser.formatZulu(arrival) + "Z";
            text(g, ehsiText(eta.c_str()), font20, whiteBrush, p.X + 14, y);
        }
    }
}

void Ehsi::drawRoute(Graphics& g, const MapFrame& map) {
    const RouteState* route = neighbours.route;
    if (!route) return;
    const FlightPlan& act = route->actFpl;
    if (route->routeActive) {
        drawRoutePath(g, map, act, pen(4));
        drawRouteSymbols(g, map, act, true);
        for (int i = std::max(0, act.activeLegIndex); i < act.legCount(); ++i) {
            const FlightPlanLeg& leg = act.legs[std::size_t(i)];
            if (!leg.isRegularLeg()) continue;
            for (const PilotPoint& pw : leg.pseudoWaypoints) {
                const PointF p = project(map, pw.latitude, pw.longitude);
                if (!visible(p, 400)) continue;
                circle(g, pen(9), p, 12);
                text(g, ehsiText(pw.ident.c_str()), font20, greenBrush, p.X + 14, p.Y);
            }
        }
    }
    // The modified plan draws after the active one, so it lies on top of it. It uses pen 14 over
    // an active plan that has legs, and pen 15 otherwise.
    if (!route->routeActive || route->modPending) {
        const bool overActive = route->routeActive && act.legCount() > 0;
        drawRoutePath(g, map, route->modFpl, pen(overActive ? 14 : 15));
        drawRouteSymbols(g, map, route->modFpl, false);
    }
}

void Ehsi::drawFixInfo(Graphics& g, const MapFrame& map) {
    if (!neighbours.fixInfo) return;
    for (const FixEntry& e : neighbours.fixInfo->entries) {
        if (e.fix.kind == WAYPOINT_NONE) continue;
        const PointF c = project(map, e.fix.latitude, e.fix.longitude);
        circle(g, pen(9), c, 40);
        for (int line = 0; line < 4; ++line) {
            if (line == 3 && !(e.abeamRequested && e.crossingFound[3])) continue;
            // The diameter is twice the distance, so the circle's radius is the entered distance.
            if (line < 3 && e.distanceEntered[line] && e.distance[line] > 0)
                circle(g, pen(11), c, 2 * float(e.distance[line]) * mapScale);
            if (!e.radialEntered[line]) continue;
            const double length = e.distanceEntered[line] ? e.distance[line] : 1000.0;
            // Adding the fix's variation turns the magnetic radial into the true course. A radial
            // with no distance entered runs 1000 out.
            const double course = e.radial[line] + e.fix.magneticVariation;
            GcNav from(e.fix.latitude, e.fix.longitude);
            PointF points[21];
            for (int k = 0; k <= 20; ++k) {
                double lat = 0, lon = 0;
                from.project(course, length * k / 20, lat, lon);
                points[k] = project(map, lat, lon);
            }
            g.DrawLines(&pen(11), points, 21);
            char label[16];
            // The radial is rounded and padded: 45.4 reads "045R".
            std::snprintf(label, sizeof label, "%03.0lfR", e.radial[line]);
            drawLineLabel(g, map, c, float(course) - map.rotation - 90, ehsiText(label));
        }
    }
}

void Ehsi::drawAltitudeArc(Graphics& g) {
    const EhsiNeighbours& n = neighbours;
    if (!headingValid()) return;
    const float vs = n.irs.verticalSpeed;
    const float difference = n.mcpAltitude - n.baroAltitude;
    // The arc shows only when climbing faster than 100 toward a higher MCP altitude, or descending
    // faster than 100 toward a lower one.
    if (!((vs > 100 && difference > 0) || (vs < -100 && difference < 0))) return;
    // The time to go is |difference / vs|, and dividing by 60 applies a per-hour ground speed to
    // those minutes. Worked: 3000 ft at 1500 ft/min is 2 min, which at 240 kt is 8 NM.
    const float distance = n.gpsGroundSpeed * std::fabs(difference / vs) / 60;
    const float y = distance * mapScale;
    // The negated test also stops a NaN.
    if (!(y < 600)) return;
    // The top quarter of a 300 × 200 ellipse whose box top is y px above the aircraft, so the
    // arc's apex marks where the altitude is reached.
    g.DrawArc(&pen(10), -150, -y, 300, 200, -135, 90);
}
