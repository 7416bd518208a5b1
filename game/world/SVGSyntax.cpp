/*
 * Parses the syntax of SVG attribute values: numbers, path data, point lists, view boxes and
 * transform lists. It also turns outlines into point steps. readPathData splits "d" into complete
 * uses of each command and hands them to AbsolutePath. AbsolutePath rewrites every use as absolute
 * M, L, C or Z in a PathData, turning quadratics and arcs into cubics. Bad input marks the data
 * malformed or records skipped letters rather than stopping the read. ellipsePath, roundedRectPath
 * and polylinePath build the same form directly, and traceOutline walks it through a mapping,
 * sampling each cubic with a count raised by samplesFor to stay within a tolerance.
 */
#include "game/world/SVGSyntax.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

using kvengine::CCAffineTransform;
using kvengine::CCPoint;

namespace svgsyntax {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool startsNumber(char c) {
    return isDigit(c) || c == '-' || c == '+' || c == '.';
}

void skipBlanks(const char*& cursor, const char* end) {
    while (cursor < end && isBlank(*cursor))
        ++cursor;
}

// Moves past what looks like a number, readable or not: at least one character.
void skipNumberLike(const char*& cursor, const char* end) {
    const char* start = cursor;
    if (cursor < end && (*cursor == '+' || *cursor == '-')) ++cursor;
    while (cursor < end && (isDigit(*cursor) || *cursor == '.'))
        ++cursor;
    // An exponent is taken only when digits follow it, so "1e" stops before the "e", which path
    // data then meets as a letter.
    if (cursor < end && (*cursor == 'e' || *cursor == 'E')) {
        const char* q = cursor + 1;
        if (q < end && (*q == '+' || *q == '-')) ++q;
        if (q < end && isDigit(*q)) {
            while (q < end && isDigit(*q))
                ++q;
            cursor = q;
        }
    }
    // Callers loop until this moves, so at least one character is always consumed, even when no
    // number shape matched.
    if (cursor == start) ++cursor;
}

// How many numbers one use of a path command takes, upper or lower case; 0 for Z and for
// letters that are no command.
int numbersPerUse(char command) {
    // For example, "C" takes 6 numbers per use and "A" takes 7; readPathData gathers that many
    // before each use.
    switch (command) {
    case 'M':
    case 'm':
    case 'L':
    case 'l':
    case 'T':
    case 't':
        return 2;
    case 'H':
    case 'h':
    case 'V':
    case 'v':
        return 1;
    case 'C':
    case 'c':
        return 6;
    case 'S':
    case 's':
    case 'Q':
    case 'q':
        return 4;
    case 'A':
    case 'a':
        return 7;
    default:
        return 0;
    }
}

constexpr double kPi = 3.14159265358979323846;

bool isPathCommand(char c) {
    return numbersPerUse(c) > 0 || c == 'Z' || c == 'z';
}

CCPoint plus(const CCPoint& p, const CCPoint& q) {
    return CCPoint(p.x + q.x, p.y + q.y);
}

// The point mirrored through `centre`: the implied control point of S and T.
CCPoint reflected(const CCPoint& point, const CCPoint& centre) {
    return CCPoint(2.0f * centre.x - point.x, 2.0f * centre.y - point.y);
}

// Turns every command into absolute M, L, C and Z, keeping what S, T and relative commands need.
class AbsolutePath {
public:
    explicit AbsolutePath(PathData& data) : m_data(data) {}

    // One complete use of `command` with its numbers; false when it has no current point yet.
    bool use(char command, const float* n) {
        // Lower case is relative: H and V add their one number themselves, and the others add
        // `base`, the current point.
        const bool relative = command >= 'a' && command <= 'z';
        const char kind = relative ? static_cast<char>(command - 'a' + 'A') : command;
        // Any drawing command before the first move has no current point, and is refused.
        if (kind != 'M' && !m_moved) return false;
        const CCPoint base = relative ? m_current : CCPoint();
        // S reflects the last control point only after C or S, and T only after Q or T; any other
        // command leaves this 0, so the reflection then falls back to the current point.
        char segment = 0; // what S and T may continue
        switch (kind) {
        case 'M':
            m_current = m_start = plus(base, CCPoint(n[0], n[1]));
            m_moved = true;
            push('M', m_current);
            break;
        case 'L':
            lineTo(plus(base, CCPoint(n[0], n[1])));
            break;
        case 'H':
            lineTo(CCPoint(relative ? m_current.x + n[0] : n[0], m_current.y));
            break;
        case 'V':
            lineTo(CCPoint(m_current.x, relative ? m_current.y + n[0] : n[0]));
            break;
        case 'C':
            cubicTo(plus(base, CCPoint(n[0], n[1])), plus(base, CCPoint(n[2], n[3])),
                    plus(base, CCPoint(n[4], n[5])));
            segment = 'C';
            break;
        case 'S': {
            // Example: with the last control point at (2, 0) and the current point at (4, 0), the
            // implied first control point is (6, 0).
            CCPoint first = m_previous == 'C' ? reflected(m_control, m_current) : m_current;
            cubicTo(first, plus(base, CCPoint(n[0], n[1])), plus(base, CCPoint(n[2], n[3])));
            segment = 'C';
            break;
        }
        case 'Q':
            quadraticTo(plus(base, CCPoint(n[0], n[1])), plus(base, CCPoint(n[2], n[3])));
            segment = 'Q';
            break;
        case 'T':
            quadraticTo(m_previous == 'Q' ? reflected(m_control, m_current) : m_current,
                        plus(base, CCPoint(n[0], n[1])));
            segment = 'Q';
            break;
        case 'A':
            arcTo(n[0], n[1], n[2], n[3] != 0.0f, n[4] != 0.0f, plus(base, CCPoint(n[5], n[6])));
            break;
        default: // Z
            // Z returns to the subpath's start, and m_moved stays set, so a following L continues
            // from there.
            m_data.commands.push_back(PathCommand{'Z', {}});
            m_current = m_start;
            break;
        }
        m_previous = segment;
        return true;
    }

private:
    void push(char kind, const CCPoint& p0, const CCPoint& p1 = CCPoint(), const CCPoint& p2 = CCPoint()) {
        m_data.commands.push_back(PathCommand{kind, {p0, p1, p2}});
    }
    void lineTo(const CCPoint& p) {
        push('L', p);
        m_current = p;
    }
    void cubicTo(const CCPoint& c1, const CCPoint& c2, const CCPoint& p) {
        push('C', c1, c2, p);
        // Kept for a following S to reflect.
        m_control = c2;
        m_current = p;
    }
    // A quadratic is the cubic with its control point two thirds of the way to each end.
    void quadraticTo(const CCPoint& control, const CCPoint& p) {
        const CCPoint& p0 = m_current;
        // Example: from (0, 0) with control (3, 3) to (6, 0), the cubic's controls are (2, 2) and
        // (4, 2).
        push('C', CCPoint(p0.x + 2.0f / 3.0f * (control.x - p0.x), p0.y + 2.0f / 3.0f * (control.y - p0.y)),
             CCPoint(p.x + 2.0f / 3.0f * (control.x - p.x), p.y + 2.0f / 3.0f * (control.y - p.y)), p);
        // The quadratic's own control point is kept, not the cubic's, so that T reflects the right
        // point.
        m_control = control;
        m_current = p;
    }
    // An elliptical arc in endpoint form, as cubics of at most a quarter turn each (the usual
    // conversion to centre form; radii too small to reach the end point are scaled up).
    void arcTo(float radiusX, float radiusY, float rotationDegrees, bool largeArc, bool sweep,
               const CCPoint& end) {
        const CCPoint start = m_current;
        // A zero-length arc adds no command, but m_previous is still reset by use.
        if (start.x == end.x && start.y == end.y) return; // draws nothing
        double rx = std::fabs(static_cast<double>(radiusX)), ry = std::fabs(static_cast<double>(radiusY));
        // A zero radius turns the arc into a straight line to the end point.
        if (rx == 0.0 || ry == 0.0) {
            lineTo(end);
            return;
        }
        const double phi = static_cast<double>(rotationDegrees) * kPi / 180.0;
        const double cosPhi = std::cos(phi), sinPhi = std::sin(phi);
        const double hx = (static_cast<double>(start.x) - end.x) / 2.0,
                     hy = (static_cast<double>(start.y) - end.y) / 2.0;
        // Half the chord, turned into the ellipse's unrotated frame; the centre is found from this
        // and then turned back.
        const double x1 = cosPhi * hx + sinPhi * hy, y1 = -sinPhi * hx + cosPhi * hy;
        const double lambda = x1 * x1 / (rx * rx) + y1 * y1 / (ry * ry);
        // When lambda is above 1, the radii cannot reach the end point, so they are scaled up by
        // sqrt(lambda). The numerator below then comes to 0 and the centre falls at the chord's
        // midpoint.
        if (lambda > 1.0) {
            rx *= std::sqrt(lambda);
            ry *= std::sqrt(lambda);
        }
        const double numerator = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
        const double denominator = rx * rx * y1 * y1 + ry * ry * x1 * x1;
        // The clamp at 0 absorbs rounding that would make the square root's argument slightly
        // negative.
        double coefficient = denominator > 0.0 ? std::sqrt(std::max(0.0, numerator / denominator)) : 0.0;
        // Of the two possible centres, this picks the one that gives the requested large-arc and
        // sweep combination.
        if (largeArc == sweep) coefficient = -coefficient;
        const double cx1 = coefficient * rx * y1 / ry, cy1 = -coefficient * ry * x1 / rx;
        const double cx = cosPhi * cx1 - sinPhi * cy1 + (static_cast<double>(start.x) + end.x) / 2.0;
        const double cy = sinPhi * cx1 + cosPhi * cy1 + (static_cast<double>(start.y) + end.y) / 2.0;
        const double theta1 = std::atan2((y1 - cy1) / ry, (x1 - cx1) / rx);
        double delta = std::atan2((-y1 - cy1) / ry, (-x1 - cx1) / rx) - theta1;
        // With sweep set, the arc runs in the direction of increasing angle, so delta is made
        // positive; otherwise it is made negative.
        if (sweep && delta < 0.0) delta += 2.0 * kPi;
        if (!sweep && delta > 0.0) delta -= 2.0 * kPi;
        if (!std::isfinite(delta)) {
            lineTo(end);
            return;
        }
        // One cubic per quarter turn or part of one; the 1e-9 keeps an exact quarter turn at 1
        // segment. Example: delta = pi gives 2 segments, and a little over 3 pi / 2 gives 4.
        const int segments = std::max(1, static_cast<int>(std::ceil(std::fabs(delta) / (kPi / 2.0) - 1e-9)));
        const double step = delta / segments;
        // The usual control-point distance for a unit-circle arc of angle `step`; for a quarter
        // turn it is about 0.5523.
        const double k = 4.0 / 3.0 * std::tan(step / 4.0);
        // Maps a point of the unit circle onto the ellipse: scaled by the radii, turned by phi and
        // moved to the centre.
        auto onEllipse = [&](double ux, double uy) {
            const double x = rx * ux, y = ry * uy;
            return CCPoint(static_cast<float>(cosPhi * x - sinPhi * y + cx),
                           static_cast<float>(sinPhi * x + cosPhi * y + cy));
        };
        for (int i = 0; i < segments; ++i) {
            const double a0 = theta1 + step * i, a1 = a0 + step;
            const double c0 = std::cos(a0), s0 = std::sin(a0), c1 = std::cos(a1), s1 = std::sin(a1);
            // The last end is the given point itself, so that rounding leaves no gap.
            cubicTo(onEllipse(c0 - k * s0, s0 + k * c0), onEllipse(c1 + k * s1, s1 - k * c1),
                    i + 1 == segments ? end : onEllipse(c1, s1));
        }
    }

    PathData& m_data;
    CCPoint m_current, m_start, m_control;
    char m_previous = 0;
    bool m_moved = false;
};

} // namespace

// Reads an optional sign, digits with an optional fraction, and an exponent only when digits
// follow it. At least one digit is required, so a lone "-" or "." fails. On failure the cursor
// does not move.
bool readNumber(const char*& cursor, const char* end, float& value) {
    const char* p = cursor;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    // from_chars does not accept a leading "+", so the sign is read here and applied afterwards.
    const char* mantissa = p;
    int digits = 0;
    for (; p < end && isDigit(*p); ++p)
        ++digits;
    // A second point ends the number: "0.5.5" reads as 0.5 and then .5, as path data allows.
    if (p < end && *p == '.') {
        for (++p; p < end && isDigit(*p); ++p)
            ++digits;
    }
    if (digits == 0) return false;
    const char* numberEnd = p;
    bool negativeExponent = false;
    if (p < end && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        bool minus = false;
        if (q < end && (*q == '+' || *q == '-')) {
            minus = *q == '-';
            ++q;
        }
        if (q < end && isDigit(*q)) {
            while (q < end && isDigit(*q))
                ++q;
            numberEnd = q;
            negativeExponent = minus;
        }
    }
    // from_chars, unlike atof, ignores the locale, and it is handed exactly the digits found above.
    double parsed = 0.0;
    std::from_chars_result result = std::from_chars(mantissa, numberEnd, parsed);
    // An out-of-range result with a negative exponent is an underflow, read as 0; for example
    // "1e-400".
    if (result.ec == std::errc::result_out_of_range && negativeExponent) {
        parsed = 0.0;
    } else if (result.ec != std::errc() || result.ptr != numberEnd || !(std::fabs(parsed) <= FLT_MAX)) {
        return false;
    }
    value = static_cast<float>(negative ? -parsed : parsed);
    // The cursor moves only past what was read, exponent included.
    cursor = numberEnd;
    return true;
}

// Only the leading number counts and anything after it is ignored, so "100px" reads as 100; null
// or no digits gives false.
bool readLeadingNumber(const char* text, float& value) {
    if (text == nullptr) return false;
    const char* end = text + std::strlen(text);
    skipBlanks(text, end);
    return readNumber(text, end, value);
}

PathData readPathData(const char* text) {
    PathData data;
    // Null text gives empty data that is not marked malformed.
    if (text == nullptr) return data;
    AbsolutePath path(data);
    const char* p = text;
    const char* end = text + std::strlen(text);
    // The command that takes the numbers read next: 0 before any, '?' for a skipped one.
    char command = 0;
    float numbers[7];
    int count = 0; // numbers gathered for the current use of the command
    int uses = 0;  // complete uses since the command letter

    // A command letter, a stray character or the end closes the previous command's numbers.
    auto closeCommand = [&]() {
        // A command left with a partial use, or a command letter with no numbers at all, is
        // malformed. Examples: "L 1 M" and "L M". Z and skipped commands take no numbers, so they
        // are never flagged here.
        if (numbersPerUse(command) > 0 && (count != 0 || uses == 0)) data.malformed = true;
        count = 0;
        uses = 0;
    };
    // Drops a number no command can take, and the rest of its command's numbers with it, rather
    // than pair them up wrongly.
    auto dropCommand = [&]() {
        data.malformed = true;
        command = '?';
        count = 0;
    };

    while (true) {
        while (p < end && (isBlank(*p) || *p == ',')) {
            ++p;
        }
        if (p >= end) break;
        char c = *p;
        if (startsNumber(c)) {
            float value = 0.0f;
            // Numbers 3 and 4 of an arc, counted from 0, are its large-arc and sweep flags.
            const bool flag = (command == 'A' || command == 'a') && (count == 3 || count == 4);
            if (flag) {
                // An arc's two flags are single digits and may run into what follows ("0110").
                if (c != '0' && c != '1') {
                    skipNumberLike(p, end);
                    dropCommand();
                    continue;
                }
                value = c == '1' ? 1.0f : 0.0f;
                ++p;
            } else if (!readNumber(p, end, value)) {
                skipNumberLike(p, end); // a lone sign or point, or beyond the float range
                dropCommand();
                continue;
            }
            // Numbers after an unknown letter are consumed silently; the letter was already
            // recorded in skippedCommands.
            if (command == '?') continue; // a number of a skipped command
            int needed = numbersPerUse(command);
            // This covers numbers before any command letter and numbers after a Z, for example "Z
            // 5 5".
            if (needed == 0) {
                data.malformed = true; // before any command, or after a Z
                continue;
            }
            numbers[count++] = value;
            if (count == needed) {
                // use refuses only a drawing command met before any move.
                if (!path.use(command, numbers)) data.malformed = true;
                count = 0;
                // Counting complete uses lets a command repeat without its letter: "L 1 2 3 4"
                // draws two lines.
                ++uses;
                // Further pairs after a move are lines, relative when the move was.
                if (command == 'M') command = 'L';
                if (command == 'm') command = 'l';
            }
            continue;
        }
        closeCommand();
        ++p;
        // Z takes no numbers, so it is applied at once; the numbers array passed with it is not
        // read.
        if (c == 'Z' || c == 'z') {
            command = 'Z';
            if (!path.use('Z', numbers)) data.malformed = true;
        } else if (isPathCommand(c)) {
            command = c;
        } else {
            command = '?';
            // Letters that are no command are recorded once each and their numbers skipped. Any
            // other character marks the data malformed, and both cases set the command to "?".
            if (isLetter(c)) {
                if (data.skippedCommands.find(c) == std::string::npos) data.skippedCommands += c;
            } else {
                data.malformed = true;
            }
        }
    }
    // The end closes the last command, so a trailing "M 0" is malformed.
    closeCommand();
    return data;
}

PathData ellipsePath(float cx, float cy, float rx, float ry) {
    // Four quarter arcs, clockwise on screen from the right-hand end, then closed.
    PathData data;
    AbsolutePath path(data);
    // The first use is the move, so none of the uses below can be refused; their results are
    // ignored.
    const float move[2] = {cx + rx, cy};
    (void)path.use('M', move);
    // Each step is a quarter turn with sweep set: in y-down drawing coordinates the path goes from
    // the right end to the bottom, left and top, then back to the right.
    const CCPoint ends[4] = {{cx, cy + ry}, {cx - rx, cy}, {cx, cy - ry}, {cx + rx, cy}};
    for (const CCPoint& end : ends) {
        const float arc[7] = {rx, ry, 0.0f, 0.0f, 1.0f, end.x, end.y};
        (void)path.use('A', arc);
    }
    (void)path.use('Z', move);
    return data;
}

// Reads numbers split by blanks or commas, in pairs, into points. Empty text gives true with no
// points. A bad number or an odd count gives false. `points` is filled only after the whole text
// has been read, so it stays empty on failure.
bool readPointList(const char* text, std::vector<CCPoint>& points) {
    points.clear();
    if (text == nullptr) return false;
    const char* p = text;
    const char* end = text + std::strlen(text);
    std::vector<float> numbers;
    while (true) {
        while (p < end && (isBlank(*p) || *p == ','))
            ++p;
        if (p >= end) break;
        float value = 0.0f;
        if (!readNumber(p, end, value)) return false;
        numbers.push_back(value);
    }
    // Example: "0,0 10,0 10,10" makes three points, while "1 2 3" is refused.
    if (numbers.size() % 2 != 0) return false;
    for (size_t i = 0; i < numbers.size(); i += 2)
        points.emplace_back(numbers[i], numbers[i + 1]);
    return true;
}

// Starts on the top edge at (x + rx, y), then alternates straight edges and quarter arcs. Example:
// x = 0, y = 0, width 10, height 4, rx = ry = 1 gives a move to (1, 0), a line to (9, 0), an arc
// to (10, 1), a line to (10, 3), and so on.
PathData roundedRectPath(float x, float y, float width, float height, float rx, float ry) {
    PathData data;
    AbsolutePath path(data);
    const float right = x + width, bottom = y + height;
    const float move[2] = {x + rx, y};
    (void)path.use('M', move);
    // Clockwise on screen: top edge, top right corner, right edge and so on.
    const float steps[8][7] = {
        {right - rx, y},      {rx, ry, 0, 0, 1, right, y + ry},
        {right, bottom - ry}, {rx, ry, 0, 0, 1, right - rx, bottom},
        {x + rx, bottom},     {rx, ry, 0, 0, 1, x, bottom - ry},
        {x, y + ry},          {rx, ry, 0, 0, 1, x + rx, y},
    };
    // Even steps are lines, which read only their first two numbers; odd steps are arcs, which
    // read all seven.
    for (int i = 0; i < 8; ++i)
        (void)path.use(i % 2 == 0 ? 'L' : 'A', steps[i]);
    (void)path.use('Z', move);
    return data;
}

bool readViewBox(const char* text, float box[4]) {
    std::vector<CCPoint> pairs;
    // Exactly four numbers are required: minimum x, minimum y, width and height.
    if (!readPointList(text, pairs) || pairs.size() != 2) return false;
    box[0] = pairs[0].x;
    box[1] = pairs[0].y;
    box[2] = pairs[1].x;
    box[3] = pairs[1].y;
    return true;
}

CCAffineTransform viewBoxTransform(const float box[4], float width, float height,
                                   const char* preserveAspectRatio) {
    // Example: box (0, 0, 100, 50) into 200 by 200 gives sx = 2 and sy = 4. By default the
    // smaller, 2, is used and the box is centred vertically: ty = (200 - 100) * 0.5 = 50.
    float sx = width / box[2], sy = height / box[3];
    std::string preserve = preserveAspectRatio != nullptr ? preserveAspectRatio : "";
    // The default: scaled evenly to fit, centred in the other direction.
    float alignX = 0.5f, alignY = 0.5f;
    // "none" keeps both scales, stretching the box; "slice" takes the larger scale, so the box
    // fills the size and its overflow is cut off centred: tx = (200 - 400) * 0.5 = -100 in the
    // example.
    if (preserve.find("none") == std::string::npos) {
        float scale = preserve.find("slice") != std::string::npos ? std::max(sx, sy) : std::min(sx, sy);
        sx = sy = scale;
        // Alignment is found by substring, so "xMinYMax" sets both directions.
        if (preserve.find("xMin") != std::string::npos) alignX = 0.0f;
        if (preserve.find("xMax") != std::string::npos) alignX = 1.0f;
        if (preserve.find("YMin") != std::string::npos) alignY = 0.0f;
        if (preserve.find("YMax") != std::string::npos) alignY = 1.0f;
    }
    // The box's own origin is moved to 0 first, then the leftover space is shared according to the
    // alignment.
    const float tx = (width - box[2] * sx) * alignX - box[0] * sx;
    const float ty = (height - box[3] * sy) * alignY - box[1] * sy;
    return kvengine::makeAffineTransform(sx, 0.0f, 0.0f, sy, tx, ty);
}

// The first point is a move and the rest are lines; `closed` adds a Z for a polygon. No points
// give no commands.
PathData polylinePath(const std::vector<CCPoint>& points, bool closed) {
    PathData data;
    for (size_t i = 0; i < points.size(); ++i)
        data.commands.push_back(PathCommand{i == 0 ? 'M' : 'L', {points[i]}});
    if (closed && !points.empty()) data.commands.push_back(PathCommand{'Z', {}});
    return data;
}

TransformReading readTransform(const char* text, CCAffineTransform& transform) {
    transform = kvengine::identityAffineTransform();
    // No attribute reads as the identity.
    if (text == nullptr) return TransformReading::Read;
    const char* p = text;
    const char* end = text + std::strlen(text);
    CCAffineTransform total = kvengine::identityAffineTransform();
    bool first = true;
    while (true) {
        skipBlanks(p, end);
        // A comma is allowed between functions, but not before the first.
        if (!first && p < end && *p == ',') {
            ++p;
            skipBlanks(p, end);
        }
        if (p >= end) break;
        const char* word = p;
        while (p < end && isLetter(*p))
            ++p;
        std::string keyword(word, p);
        static const char* const kKeywords[] = {"translate", "scale", "rotate", "matrix", "skewX", "skewY"};
        int kind = -1;
        for (int i = 0; i < 6; ++i) {
            if (keyword == kKeywords[i]) kind = i;
        }
        // An unknown first word reports Unknown, and one after a known function reports Malformed.
        // A word that is not letters reads as empty, so it is also unknown.
        if (kind < 0) return first ? TransformReading::Unknown : TransformReading::Malformed;
        skipBlanks(p, end);
        if (p >= end || *p != '(') return TransformReading::Malformed;
        ++p;
        float v[6];
        int count = 0;
        while (true) {
            skipBlanks(p, end);
            if (p < end && *p == ')') {
                ++p;
                break;
            }
            if (count > 0 && p < end && *p == ',') {
                ++p;
                skipBlanks(p, end);
            }
            // More than six numbers, or a missing ")", ends in a failed read and Malformed.
            if (count == 6 || !readNumber(p, end, v[count])) return TransformReading::Malformed;
            ++count;
        }
        CCAffineTransform step;
        const float kRadiansPerDegree = 0.017453292f;
        switch (kind) {
        case 0: // translate(tx [ty]): ty defaults to 0
            if (count != 1 && count != 2) return TransformReading::Malformed;
            step = kvengine::makeAffineTransform(1, 0, 0, 1, v[0], count == 2 ? v[1] : 0.0f);
            break;
        case 1: // scale(sx [sy]): sy defaults to sx
            if (count != 1 && count != 2) return TransformReading::Malformed;
            step = kvengine::makeAffineTransform(v[0], 0, 0, count == 2 ? v[1] : v[0], 0, 0);
            break;
        case 2: { // rotate(angle [cx cy]): about the origin, or about (cx, cy)
            if (count != 1 && count != 3) return TransformReading::Malformed;
            float theta = v[0] * kRadiansPerDegree;
            float cosine = std::cos(theta), sine = std::sin(theta);
            // Fields a, b, c and d: x' = x cos - y sin and y' = x sin + y cos.
            step = kvengine::makeAffineTransform(cosine, sine, -sine, cosine, 0, 0);
            if (count == 3) {
                // The first argument of concat acts first, as in the list below: a move by (-cx,
                // -cy), then the turn, then the move back.
                step = kvengine::concatAffineTransform(
                    kvengine::makeAffineTransform(1, 0, 0, 1, -v[1], -v[2]), step);
                step = kvengine::concatAffineTransform(step,
                                                       kvengine::makeAffineTransform(1, 0, 0, 1, v[1], v[2]));
            }
            break;
        }
        case 3:
            if (count != 6) return TransformReading::Malformed;
            step = kvengine::makeAffineTransform(v[0], v[1], v[2], v[3], v[4], v[5]);
            break;
        case 4:
            if (count != 1) return TransformReading::Malformed;
            // skewX sets c to tan(angle), so x' = x + y tan(angle); skewX(45) takes (0, 1) to (1,
            // 1).
            step = kvengine::makeAffineTransform(1, 0, std::tan(v[0] * kRadiansPerDegree), 1, 0, 0);
            break;
        default:
            if (count != 1) return TransformReading::Malformed;
            step = kvengine::makeAffineTransform(1, std::tan(v[0] * kRadiansPerDegree), 0, 1, 0, 0);
            break;
        }
        // In a list the rightmost function acts on a point first.
        total = kvengine::concatAffineTransform(step, total);
        first = false;
    }
    transform = total;
    return TransformReading::Read;
}

// Appends n points of the cubic at t = 0, 1/n, ... (n - 1)/n, by forward differences. t = 1 is not
// included, and n below 1 adds nothing.
void sampleCubic(const CCPoint& p0, const CCPoint& p1, const CCPoint& p2, const CCPoint& p3, int n,
                 std::vector<CCPoint>& samples) {
    if (n < 1) return;
    const float h = 1.0f / static_cast<float>(n);
    const float h2 = h * h, h3 = h2 * h;
    // B(t) = a t^3 + b t^2 + c t + p0.
    const float ax = -p0.x + 3.0f * p1.x - 3.0f * p2.x + p3.x;
    const float ay = -p0.y + 3.0f * p1.y - 3.0f * p2.y + p3.y;
    const float bx = 3.0f * p0.x - 6.0f * p1.x + 3.0f * p2.x;
    const float by = 3.0f * p0.y - 6.0f * p1.y + 3.0f * p2.y;
    const float cx = 3.0f * (p1.x - p0.x);
    const float cy = 3.0f * (p1.y - p0.y);
    float x = p0.x, y = p0.y;
    // These start as B(h) - B(0), the first difference; the second difference; and the constant
    // third difference 6 a h^3.
    float dx = ax * h3 + bx * h2 + cx * h, dy = ay * h3 + by * h2 + cy * h;
    float ddx = 6.0f * ax * h3 + 2.0f * bx * h2, ddy = 6.0f * ay * h3 + 2.0f * by * h2;
    const float dddx = 6.0f * ax * h3, dddy = 6.0f * ay * h3;
    // Rounding builds up over the additions, so traceOutline ends each curve at its exact end
    // point rather than the last sample.
    samples.reserve(samples.size() + static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        samples.emplace_back(x, y);
        x += dx;
        y += dy;
        dx += ddx;
        dy += ddy;
        ddx += dddx;
        ddy += dddy;
    }
}

int samplesFor(const CCPoint& p0, const CCPoint& p1, const CCPoint& p2, const CCPoint& p3, int samples,
               float tolerance) {
    // A tolerance of 0 or less, or NaN, keeps the given count.
    if (!(tolerance > 0.0f)) return samples;
    // A chord of parameter length h strays at most |B''| h^2 / 8 from the curve, and |B''| is at
    // most 6 times the larger second difference of the control points. Straight curves need none.
    const float ax = p0.x - 2.0f * p1.x + p2.x, ay = p0.y - 2.0f * p1.y + p2.y;
    const float bx = p1.x - 2.0f * p2.x + p3.x, by = p1.y - 2.0f * p2.y + p3.y;
    const float chordX = p3.x - p0.x, chordY = p3.y - p0.y, chord = std::hypot(chordX, chordY);
    auto off = [&](const CCPoint& p) {
        return chord > 0.0f ? std::fabs((p.x - p0.x) * chordY - (p.y - p0.y) * chordX) / chord
                            : std::hypot(p.x - p0.x, p.y - p0.y);
    };
    // Control points within a quarter of the tolerance of the chord mark a nearly straight curve,
    // which keeps the given count.
    if (std::max(off(p1), off(p2)) <= tolerance / 4.0f) return samples;
    const float bend = 6.0f * std::max(std::hypot(ax, ay), std::hypot(bx, by));
    // Example: controls (0, 0), (0, 10), (10, 10), (10, 0) give second differences of length about
    // 14.14 and a bend of about 84.85. A tolerance of 0.01 then needs ceil(sqrt(84.85 / 0.08)) =
    // 33 samples, while 0.5 needs 5, which is raised to the given count.
    const float needed = std::ceil(std::sqrt(bend / (8.0f * tolerance)));
    constexpr int kMostSamples = 256;
    // The negated test also catches a NaN or infinite bend, which then gets the 256 cap.
    if (!(needed <= static_cast<float>(kMostSamples))) return std::max(samples, kMostSamples);
    return std::max(samples, static_cast<int>(needed));
}

// Steps are in mapped coordinates, and the tolerance is measured there, because control points are
// mapped before sampling. A move starts a step without an edge; every other step draws from the
// previous one. Each cubic adds as many steps as samples were taken.
std::vector<OutlineStep> traceOutline(const PathData& path, const std::function<CCPoint(const CCPoint&)>& map,
                                      int samplesPerCubic, float tolerance) {
    std::vector<OutlineStep> steps;
    CCPoint current, start;
    std::vector<CCPoint> samples;
    for (const PathCommand& command : path.commands) {
        switch (command.kind) {
        case 'M':
            current = start = map(command.points[0]);
            // The false marks a move: no edge leads to this step.
            steps.push_back({current, false});
            break;
        case 'L':
            current = map(command.points[0]);
            steps.push_back({current, true});
            break;
        case 'C': {
            samples.clear();
            const CCPoint first = map(command.points[0]), second = map(command.points[1]),
                          last = map(command.points[2]);
            sampleCubic(current, first, second, last,
                        samplesFor(current, first, second, last, samplesPerCubic, tolerance), samples);
            // The first sample is the current point itself; the curve ends at its end point, so
            // that what follows starts where the drawing does.
            for (size_t i = 1; i < samples.size(); ++i)
                steps.push_back({samples[i], true});
            steps.push_back({last, true});
            current = last;
            break;
        }
        default: // Z
            // Z always adds a step back to the start, even when the outline is already there.
            current = start;
            steps.push_back({current, true});
            break;
        }
    }
    return steps;
}

} // namespace svgsyntax
