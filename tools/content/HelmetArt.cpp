// Drawing programs of the helmets. A helmet sprite follows the body sprite's position and
// rotation at scale 0.85, and plays the same animation words, so each helmet frame is the
// helmet placed on the head of a kelvo of average size in that frame's pose.
#include <cairo.h>

#include <cmath>
#include <map>

#include "tools/content/CreatureArt.h"
#include "tools/content/DrawingKit.h"
#include "tools/content/KelvoPose.h"

namespace kvcontent {

namespace {
using namespace draw;

// Every drawing in drawHelmetFrames gets this value as r. The crown line sits 0.8 of it above the
// body centre, which is 35.2 texels before the pose scale.
const double kHeadRadius = 44;  // texels, an average kelvo
// Frames are drawn enlarged by 1 / 0.85 ≈ 1.176. Once the view shrinks the sprite by 0.85, the
// helmet lands at body size.
const double kViewScale = 0.85; // the view draws helmets at this scale
const Rgb kOutline = hex(0x3a2410);

// Each drawing builds its shape around an origin on the crown line, with negative y going up, and
// scales every length by r. Parts are painted back to front, so each later part covers the ones
// before it. With r = 44 the brim's half-axes are 41.8 by 9.68 texels.
void strawHat(cairo_t* cr, double r) {
    ellipsePath(cr, 0, 0, r * 0.95, r * 0.22);
    fillAndOutline(cr, hex(0xf2d27a), kOutline, 3);
    cairo_move_to(cr, -r * 0.5, -r * 0.05);
    cairo_curve_to(cr, -r * 0.5, -r * 0.65, r * 0.5, -r * 0.65, r * 0.5, -r * 0.05);
    cairo_close_path(cr);
    fillAndOutline(cr, hex(0xe8c35c), kOutline, 3);
    cairo_rectangle(cr, -r * 0.5, -r * 0.2, r, r * 0.13);
    fillAndOutline(cr, hex(0xd8342c), kOutline, 2);
    // Five straw lines run from i*0.18r at the top to i*0.22r at the bottom, so they fan outward.
    // For i = 2 and r = 44 that is x = 15.84 to 19.36.
    for (int i = -2; i <= 2; ++i) {
        cairo_move_to(cr, i * r * 0.18, -r * 0.42);
        cairo_line_to(cr, i * r * 0.22, -r * 0.25);
    }
    // All five lines form one path, so a single call strokes them together.
    strokeOutline(cr, hex(0xb58d2e), 1.5);
}

// The curve is built twice and stroked wide and then narrow. The 5-wide light stroke sits inside
// the 9-wide dark one, leaving a 2-texel dark rim on each side.
void seaweedBand(cairo_t* cr, double r) {
    cairo_move_to(cr, -r * 0.8, 0);
    cairo_curve_to(cr, -r * 0.4, -r * 0.25, r * 0.4, -r * 0.25, r * 0.8, 0);
    strokeOutline(cr, hex(0x1f6b3a), 9);
    cairo_move_to(cr, -r * 0.8, 0);
    cairo_curve_to(cr, -r * 0.4, -r * 0.25, r * 0.4, -r * 0.25, r * 0.8, 0);
    setColour(cr, hex(0x3bbf6c));
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    // The three fronds start at x = 0.25r, 0.45r and 0.65r, all right of centre. Each is a closed
    // leaf reaching up to about -0.8r.
    for (int i = 0; i < 3; ++i) {
        const double x = r * (0.25 + 0.2 * i);
        cairo_move_to(cr, x, -r * 0.15);
        cairo_curve_to(cr, x + r * 0.1, -r * 0.5, x - r * 0.1, -r * 0.6, x + r * 0.05, -r * 0.8);
        cairo_curve_to(cr, x + r * 0.2, -r * 0.55, x + r * 0.15, -r * 0.35, x + r * 0.08, -r * 0.12);
        cairo_close_path(cr);
        fillAndOutline(cr, hex(0x4fd67e), hex(0x1f6b3a), 2);
    }
}

// The dome closes along its bottom edge at the crown line, so the ribs drawn afterwards sit on top
// of it.
void shellHelm(cairo_t* cr, double r) {
    cairo_move_to(cr, -r * 0.75, 0);
    cairo_curve_to(cr, -r * 0.8, -r * 0.9, r * 0.8, -r * 0.9, r * 0.75, 0);
    cairo_close_path(cr);
    fillAndOutline(cr, hex(0xffd8c2), hex(0x8a4a2a), 3);
    for (int i = -3; i <= 3; ++i) {
        cairo_move_to(cr, 0, -r * 0.05);
        // Rib ends drop by 0.12r per step from the middle. The centre rib ends at -0.62r and the
        // outer ribs (i = ±3) end at -0.26r.
        cairo_line_to(cr, i * r * 0.22, -r * 0.62 + std::fabs(i) * r * 0.12);
    }
    strokeOutline(cr, hex(0xd9906a), 2.5);
    // The hinge ellipse is drawn last so it covers where all seven ribs meet.
    ellipsePath(cr, 0, 0, r * 0.22, r * 0.1);
    fillAndOutline(cr, hex(0xf0b090), hex(0x8a4a2a), 2);
}

void coralCrown(cairo_t* cr, double r) {
    const Rgb coral = hex(0xff6f8a);
    // No save/restore wraps this, so the round cap stays on cr after the function returns. Both
    // callers set round caps before drawing anyway.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Each row holds {base x, elbow y, tip x, tip y} as fractions of r. The trunk rises from
    // (0.6*base x, 0) to the elbow and then to the tip. A second twig leaves the elbow, mirrored
    // in x and reaching 0.9 of the tip's height. For the first row that twig ends at (-0.3r,
    // -0.72r).
    const double branches[][4] = {
        {-0.45, -0.55, -0.6, -0.8}, {0, -0.75, 0.12, -1.0}, {0.45, -0.55, 0.62, -0.78}};
    for (const auto& b : branches) {
        cairo_move_to(cr, b[0] * r * 0.6, 0);
        cairo_line_to(cr, b[0] * r, b[1] * r);
        cairo_line_to(cr, b[2] * r, b[3] * r);
        cairo_move_to(cr, b[0] * r, b[1] * r);
        cairo_line_to(cr, b[0] * r + (b[2] - b[0]) * -r, b[3] * r * 0.9);
    }
    // The first pass strokes every branch 9 wide in the dark colour. The second pass below
    // re-strokes the same paths 5 wide in coral, leaving a dark rim.
    strokeOutline(cr, hex(0x8a1f3a), 9);
    for (const auto& b : branches) {
        cairo_move_to(cr, b[0] * r * 0.6, 0);
        cairo_line_to(cr, b[0] * r, b[1] * r);
        cairo_line_to(cr, b[2] * r, b[3] * r);
        cairo_move_to(cr, b[0] * r, b[1] * r);
        cairo_line_to(cr, b[0] * r + (b[2] - b[0]) * -r, b[3] * r * 0.9);
    }
    setColour(cr, coral);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    // The band is drawn after the branches so it hides their bases.
    cairo_move_to(cr, -r * 0.7, 0);
    cairo_curve_to(cr, -r * 0.3, -r * 0.15, r * 0.3, -r * 0.15, r * 0.7, 0);
    strokeOutline(cr, hex(0x8a1f3a), 8);
    cairo_move_to(cr, -r * 0.7, 0);
    cairo_curve_to(cr, -r * 0.3, -r * 0.15, r * 0.3, -r * 0.15, r * 0.7, 0);
    setColour(cr, hex(0xff9fb0));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
}

// The strap is stroked first so the lenses cover it.
void divingGoggles(cairo_t* cr, double r) {
    cairo_move_to(cr, -r * 0.85, r * 0.1);
    cairo_curve_to(cr, -r * 0.4, -r * 0.15, r * 0.4, -r * 0.15, r * 0.85, r * 0.1);
    strokeOutline(cr, hex(0x222a36), 7);
    for (int side = -1; side <= 1; side += 2) {
        ellipsePath(cr, side * r * 0.3, -r * 0.12, r * 0.26, r * 0.22);
        fillAndOutline(cr, hex(0x9fe6ff), hex(0x222a36), 5);
        // Both highlights are shifted 0.08r to the left of their lens centre, so the two lenses
        // catch light from the same side.
        ellipsePath(cr, side * r * 0.3 - r * 0.08, -r * 0.2, r * 0.07, r * 0.05);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
        cairo_fill(cr);
    }
}

void pirateHat(cairo_t* cr, double r) {
    // The upper curve runs out to the right tip and the lower curve comes back. Closing them gives
    // one filled shape with a shallow hollow along the bottom.
    cairo_move_to(cr, -r * 0.95, 0);
    cairo_curve_to(cr, -r * 0.7, -r * 0.75, r * 0.7, -r * 0.75, r * 0.95, 0);
    cairo_curve_to(cr, r * 0.4, -r * 0.2, -r * 0.4, -r * 0.2, -r * 0.95, 0);
    cairo_close_path(cr);
    fillAndOutline(cr, hex(0x2a2630), hex(0x0c0a10), 3);
    cairo_move_to(cr, -r * 0.8, -r * 0.12);
    cairo_curve_to(cr, -r * 0.4, -r * 0.3, r * 0.4, -r * 0.3, r * 0.8, -r * 0.12);
    strokeOutline(cr, hex(0xe0b84a), 3);
    // A small white bone cross on the front.
    cairo_move_to(cr, -r * 0.12, -r * 0.5);
    cairo_line_to(cr, r * 0.12, -r * 0.3);
    cairo_move_to(cr, r * 0.12, -r * 0.5);
    cairo_line_to(cr, -r * 0.12, -r * 0.3);
    strokeOutline(cr, hex(0xf4f0e6), 4);
}

void snorkel(cairo_t* cr, double r) {
    cairo_move_to(cr, -r * 0.8, r * 0.05);
    cairo_curve_to(cr, -r * 0.4, -r * 0.2, r * 0.4, -r * 0.2, r * 0.8, r * 0.05);
    strokeOutline(cr, hex(0xff7a1f), 7);
    // The tube rises at x = 0.62r to -0.85r, then hooks left to end at (0.42r, -0.9r). Like the
    // strap, it is stroked 11 wide dark and then 7 wide light, so a 2-texel rim shows. The dark
    // colour is the same value as kOutline, written out.
    cairo_move_to(cr, r * 0.62, r * 0.05);
    cairo_line_to(cr, r * 0.62, -r * 0.85);
    cairo_curve_to(cr, r * 0.62, -r * 1.0, r * 0.45, -r * 1.0, r * 0.42, -r * 0.9);
    strokeOutline(cr, hex(0x3a2410), 11);
    cairo_move_to(cr, r * 0.62, r * 0.05);
    cairo_line_to(cr, r * 0.62, -r * 0.85);
    cairo_curve_to(cr, r * 0.62, -r * 1.0, r * 0.45, -r * 1.0, r * 0.42, -r * 0.9);
    setColour(cr, hex(0xffd34d));
    cairo_set_line_width(cr, 7);
    cairo_stroke(cr);
}

void pearlTiara(cairo_t* cr, double r) {
    // The zigzag peaks at x = ±0.45r (height -0.3r) and at 0 (height -0.45r).
    cairo_move_to(cr, -r * 0.65, 0);
    cairo_line_to(cr, -r * 0.45, -r * 0.3);
    cairo_line_to(cr, -r * 0.2, -r * 0.12);
    cairo_line_to(cr, 0, -r * 0.45);
    cairo_line_to(cr, r * 0.2, -r * 0.12);
    cairo_line_to(cr, r * 0.45, -r * 0.3);
    cairo_line_to(cr, r * 0.65, 0);
    cairo_close_path(cr);
    fillAndOutline(cr, hex(0xffd24a), hex(0x8a5a08), 2.5);
    // Each pearl sits just above one peak: -0.32 against -0.3, and -0.5 against -0.45. The radius
    // is 0.1r, which is 4.4 texels when r = 44.
    const double pearls[][2] = {{-0.45, -0.32}, {0, -0.5}, {0.45, -0.32}};
    for (const auto& p : pearls) {
        cairo_arc(cr, p[0] * r, p[1] * r, r * 0.1, 0, 2 * kPi);
        fillAndOutline(cr, hex(0xfdf6ff), hex(0x8a7a9a), 1.5);
    }
}

// Half a coconut shell worn as a cap: a hairy brown dome over a pale rim.
void coconut(cairo_t* cr, double r) {
    cairo_move_to(cr, -r * 0.72, 0);
    cairo_curve_to(cr, -r * 0.75, -r * 0.85, r * 0.75, -r * 0.85, r * 0.72, 0);
    cairo_close_path(cr);
    // The radial gradient runs from a small circle up and left of centre out to a 0.8r circle.
    // cairo keeps its own reference while the pattern is the source, so destroying it right after
    // the fill is fine. fill_preserve leaves the dome path in place for the outline.
    cairo_pattern_t* shell = cairo_pattern_create_radial(-r * 0.2, -r * 0.5, r * 0.05, 0, -r * 0.3, r * 0.8);
    cairo_pattern_add_color_stop_rgb(shell, 0, 0.62, 0.42, 0.24);
    cairo_pattern_add_color_stop_rgb(shell, 1, 0.36, 0.22, 0.1);
    cairo_set_source(cr, shell);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(shell);
    strokeOutline(cr, hex(0x2a1606), 3);
    // Nine hairs sit at angles from 0.15π to 0.85π on an ellipse of 0.62r by 0.55r. Each hair
    // points outward by 12% and leans up and right. For i = 4, a = 0.5π, so the hair starts at (0,
    // -0.55r). For i = 0 it starts near (-0.552r, -0.250r).
    for (int i = 0; i < 9; ++i) {
        const double a = kPi * (0.15 + 0.7 * i / 8.0);
        const double x = -std::cos(a) * r * 0.62, y = -std::sin(a) * r * 0.55;
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x * 1.12 + r * 0.04, y * 1.12 - r * 0.05);
    }
    strokeOutline(cr, hex(0x8a6038), 1.5);
    // The three eyes of the nut on the crown.
    for (int i = -1; i <= 1; ++i) {
        // The middle eye sits at -0.52r. The side eyes at x = ±0.13r are 0.06r lower, at -0.46r.
        ellipsePath(cr, i * r * 0.13, -r * 0.52 + std::fabs(i) * r * 0.06, r * 0.05, r * 0.06);
        setColour(cr, hex(0x2a1606));
        cairo_fill(cr);
    }
    // The rim is drawn last, dark 7 wide and then light 3.5 wide, so it covers the dome's lower
    // edge and the hair roots.
    cairo_move_to(cr, -r * 0.74, 0);
    cairo_curve_to(cr, -r * 0.3, -r * 0.1, r * 0.3, -r * 0.1, r * 0.74, 0);
    strokeOutline(cr, hex(0x2a1606), 7);
    cairo_move_to(cr, -r * 0.74, 0);
    cairo_curve_to(cr, -r * 0.3, -r * 0.1, r * 0.3, -r * 0.1, r * 0.74, 0);
    setColour(cr, hex(0xf4ecd8));
    cairo_set_line_width(cr, 3.5);
    cairo_stroke(cr);
}

// A crown of mother-of-pearl: rounded points shimmering pink, white and aqua, a pearl in front.
void nacreCrown(cairo_t* cr, double r) {
    cairo_move_to(cr, -r * 0.62, 0);
    // Five point centres are spaced 0.248r apart, at -0.496r, -0.248r, 0, 0.248r and 0.496r. Each
    // point rises from a shoulder at -0.18r through an arc and back down.
    for (int i = 0; i < 5; ++i) {
        const double x = -r * 0.62 + (i + 0.5) * r * 1.24 / 5;
        // The middle point reaches -0.62r, the odd ones (i = 1 and 3) reach -0.48r, and the outer
        // ones reach -0.4r.
        const double top = i == 2 ? -r * 0.62 : (i % 2 ? -r * 0.48 : -r * 0.4);
        cairo_line_to(cr, x - r * 0.1, -r * 0.18);
        cairo_curve_to(cr, x - r * 0.12, top, x + r * 0.12, top, x + r * 0.1, -r * 0.18);
    }
    cairo_line_to(cr, r * 0.62, 0);
    cairo_close_path(cr);
    // The gradient runs from the upper left (-0.6r, -0.6r) down to the right end of the band
    // (0.6r, 0), with three stops.
    cairo_pattern_t* nacre = cairo_pattern_create_linear(-r * 0.6, -r * 0.6, r * 0.6, 0);
    cairo_pattern_add_color_stop_rgb(nacre, 0, 1.0, 0.86, 0.93);
    cairo_pattern_add_color_stop_rgb(nacre, 0.45, 0.97, 0.99, 1.0);
    cairo_pattern_add_color_stop_rgb(nacre, 1, 0.72, 0.93, 0.95);
    cairo_set_source(cr, nacre);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(nacre);
    strokeOutline(cr, hex(0x4a6a8a), 2.5);
    // The front pearl gets a small white spot offset up and left of its centre.
    cairo_arc(cr, 0, -r * 0.16, r * 0.11, 0, 2 * kPi);
    fillAndOutline(cr, hex(0xfdf6ff), hex(0x8a7a9a), 1.5);
    cairo_arc(cr, -r * 0.03, -r * 0.19, r * 0.035, 0, 2 * kPi);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
}

// One crab claw of the claws crown, opening upwards from (x, 0) at `tilt` radians: a round palm
// and two curved fingers with the gap of the pincer between them.
void crabClaw(cairo_t* cr, double r, double x, double tilt, double size) {
    const Rgb red = hex(0xe8473a), dark = hex(0x5a0e08);
    // save/restore keeps this claw's translate, rotate and scale from reaching the next claw or
    // the band. The claw's origin is at (x, -0.1r), and everything after is scaled by size.
    cairo_save(cr);
    cairo_translate(cr, x, -r * 0.1);
    cairo_rotate(cr, tilt);
    cairo_scale(cr, size, size);
    // The fixed finger on the left, the movable one on the right, both bending inwards.
    cairo_move_to(cr, -r * 0.16, -r * 0.3);
    cairo_curve_to(cr, -r * 0.26, -r * 0.55, -r * 0.16, -r * 0.78, r * 0.0, -r * 0.82);
    cairo_curve_to(cr, -r * 0.08, -r * 0.66, -r * 0.08, -r * 0.5, -r * 0.01, -r * 0.4);
    cairo_close_path(cr);
    fillAndOutline(cr, red, dark, 2.5);
    cairo_move_to(cr, r * 0.04, -r * 0.38);
    cairo_curve_to(cr, r * 0.1, -r * 0.5, r * 0.16, -r * 0.6, r * 0.12, -r * 0.72);
    cairo_curve_to(cr, r * 0.26, -r * 0.64, r * 0.28, -r * 0.45, r * 0.17, -r * 0.3);
    cairo_close_path(cr);
    fillAndOutline(cr, red, dark, 2.5);
    // The palm is filled after both fingers so it covers their bases.
    ellipsePath(cr, 0, -r * 0.2, r * 0.2, r * 0.2);
    fillAndOutline(cr, red, dark, 2.5);
    ellipsePath(cr, -r * 0.07, -r * 0.26, r * 0.05, r * 0.07);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.5);
    cairo_fill(cr);
    cairo_restore(cr);
}

// A gold band crowned with three red crab claws.
void clawsCrown(cairo_t* cr, double r) {
    // The side claws sit at ±0.38r, turned ±0.35 rad, at 0.85 size. The centre claw is drawn last
    // at 1.05 size so it overlaps them. The band comes after all three and covers their lower
    // ends.
    crabClaw(cr, r, -r * 0.38, -0.35, 0.85);
    crabClaw(cr, r, r * 0.38, 0.35, 0.85);
    crabClaw(cr, r, 0, 0, 1.05);
    cairo_move_to(cr, -r * 0.62, 0);
    cairo_curve_to(cr, -r * 0.3, -r * 0.16, r * 0.3, -r * 0.16, r * 0.62, 0);
    strokeOutline(cr, hex(0x6a4a08), 10);
    cairo_move_to(cr, -r * 0.62, 0);
    cairo_curve_to(cr, -r * 0.3, -r * 0.16, r * 0.3, -r * 0.16, r * 0.62, 0);
    setColour(cr, hex(0xffc83a));
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
}

// A carved wooden tiki face on a crown of palm leaves.
void tikiMask(cairo_t* cr, double r) {
    // Five leaves are spaced 0.16r apart on y = -0.2r. Each is rotated i*0.35 rad so they fan out,
    // and each rises 0.9r from its own origin. Per-leaf save/restore keeps each rotation local,
    // and drawing them first puts them behind the face.
    for (int i = -2; i <= 2; ++i) {
        cairo_save(cr);
        cairo_translate(cr, i * r * 0.16, -r * 0.2);
        cairo_rotate(cr, i * 0.35);
        cairo_move_to(cr, 0, 0);
        cairo_curve_to(cr, -r * 0.16, -r * 0.35, -r * 0.08, -r * 0.75, 0, -r * 0.9);
        cairo_curve_to(cr, r * 0.08, -r * 0.75, r * 0.16, -r * 0.35, 0, 0);
        cairo_close_path(cr);
        fillAndOutline(cr, hex(0x4fbf4a), hex(0x1a5a18), 2);
        cairo_restore(cr);
    }
    // The face widens from ±0.34r just below the crown line to ±0.38r at -0.62r, with an arched
    // top.
    cairo_move_to(cr, -r * 0.34, r * 0.02);
    cairo_line_to(cr, -r * 0.38, -r * 0.62);
    cairo_curve_to(cr, -r * 0.2, -r * 0.74, r * 0.2, -r * 0.74, r * 0.38, -r * 0.62);
    cairo_line_to(cr, r * 0.34, r * 0.02);
    cairo_close_path(cr);
    fillAndOutline(cr, hex(0xb07a42), hex(0x3a200a), 3);
    // Grain, eyes, brow and the wide grin of the carving.
    cairo_move_to(cr, -r * 0.3, -r * 0.12);
    cairo_line_to(cr, r * 0.3, -r * 0.12);
    strokeOutline(cr, hex(0x8a5a2a), 1.5);
    cairo_move_to(cr, -r * 0.3, -r * 0.5);
    cairo_line_to(cr, r * 0.3, -r * 0.5);
    strokeOutline(cr, hex(0x3a200a), 3);
    // The eyes sit at x = ±0.15r, height -0.38r. Each is a pale ellipse with a dark pupil of
    // radius 0.035r.
    for (int side = -1; side <= 1; side += 2) {
        ellipsePath(cr, side * r * 0.15, -r * 0.38, r * 0.1, r * 0.08);
        fillAndOutline(cr, hex(0xf4ecd8), hex(0x3a200a), 2);
        cairo_arc(cr, side * r * 0.15, -r * 0.38, r * 0.035, 0, 2 * kPi);
        setColour(cr, hex(0x3a200a));
        cairo_fill(cr);
    }
    // The grin spans -0.24r to -0.12r. Three dividers at x = -0.11r, 0 and 0.11r split it into
    // teeth.
    cairo_rectangle(cr, -r * 0.22, -r * 0.24, r * 0.44, r * 0.12);
    fillAndOutline(cr, hex(0xf4ecd8), hex(0x3a200a), 2);
    for (int i = -1; i <= 1; ++i) {
        cairo_move_to(cr, i * r * 0.11, -r * 0.24);
        cairo_line_to(cr, i * r * 0.11, -r * 0.12);
    }
    strokeOutline(cr, hex(0x3a200a), 1.5);
}

// A padded red sparring headguard: a dome over the head, cheek pads down the sides, a white
// stripe over the crown and the laces at the back.
void boxingHelmet(cairo_t* cr, double r) {
    const Rgb red = hex(0xd83030), dark = hex(0x4a0a0a);
    // The cheek pads at x = ±0.68r are drawn before the dome so it covers their tops.
    for (int side = -1; side <= 1; side += 2) {
        ellipsePath(cr, side * r * 0.68, -r * 0.02, r * 0.2, r * 0.34);
        fillAndOutline(cr, red, dark, 3);
    }
    cairo_move_to(cr, -r * 0.78, -r * 0.05);
    cairo_curve_to(cr, -r * 0.82, -r * 0.95, r * 0.82, -r * 0.95, r * 0.78, -r * 0.05);
    cairo_curve_to(cr, r * 0.4, -r * 0.22, -r * 0.4, -r * 0.22, -r * 0.78, -r * 0.05);
    cairo_close_path(cr);
    fillAndOutline(cr, red, dark, 3);
    cairo_move_to(cr, 0, -r * 0.72);
    cairo_line_to(cr, 0, -r * 0.2);
    setColour(cr, hex(0xf6f0e8));
    // Unlike the fixed widths elsewhere, this stripe width scales with r. It is 6.16 when r = 44
    // and about 6.05 for the 96-texel icon, where r = 43.2.
    cairo_set_line_width(cr, r * 0.14);
    cairo_stroke(cr);
    cairo_move_to(cr, -r * 0.7, -r * 0.12);
    cairo_curve_to(cr, -r * 0.35, -r * 0.28, r * 0.35, -r * 0.28, r * 0.7, -r * 0.12);
    strokeOutline(cr, hex(0x8a1414), 4);
    ellipsePath(cr, -r * 0.3, -r * 0.6, r * 0.14, r * 0.07);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.45);
    cairo_fill(cr);
}

using HelmetDrawing = void (*)(cairo_t*, double);
// A function-local static, built on first use. Lookups by name that miss the table find no
// drawing.
const std::map<std::string, HelmetDrawing>& helmetDrawings() {
    static const std::map<std::string, HelmetDrawing> table = {
        {"straw_hat", strawHat},
        {"seaweed_band", seaweedBand},
        {"shell_helm", shellHelm},
        {"coral_crown", coralCrown},
        {"diving_goggles", divingGoggles},
        {"pirate_hat", pirateHat},
        {"snorkel", snorkel},
        {"pearl_tiara", pearlTiara},
        {"coconut", coconut},
        {"nacre_crown", nacreCrown},
        {"claws_crown", clawsCrown},
        {"tiki_mask", tikiMask},
        {"boxing_helmet", boxingHelmet},
    };
    return table;
}
} // namespace

bool hasHelmetDrawing(const std::string& helmet) {
    // count is 0 or 1 here because map keys are unique.
    return helmetDrawings().count(helmet) != 0;
}

std::vector<SheetFrame> drawHelmetFrames(const std::string& helmet,
                                         const std::vector<AnimationSpec>& animations) {
    // An unknown helmet returns an empty vector.
    std::vector<SheetFrame> frames;
    const auto drawing = helmetDrawings().find(helmet);
    if (drawing == helmetDrawings().end()) return frames;
    // Every frame is a 192 by 192 texel image. Frames come out in animation order, then frame
    // order.
    const int size = 192;
    for (const AnimationSpec& animation : animations) {
        for (int i = 0; i < animation.frames; ++i) {
            // The pose supplies the offset, rotation, scales and alpha used below.
            const Pose p = kelvoPose(animation.word, i, animation.frames);
            cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
            cairo_t* cr = cairo_create(surface);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            // The body frame's transform, undone by the view's helmet scale, then up to the crown.
            cairo_translate(cr, size / 2.0, size / 2.0);
            cairo_scale(cr, 1 / kViewScale, 1 / kViewScale);
            cairo_translate(cr, p.dx, p.dy);
            cairo_rotate(cr, p.angle);
            cairo_scale(cr, p.scale * p.sx, p.scale * p.sy);
            cairo_translate(cr, 0, -kHeadRadius * 0.8);
            // The helmet is drawn into a group and then painted once with the pose alpha.
            // Overlapping parts fade as one image, instead of lower layers showing through upper
            // ones.
            cairo_push_group(cr);
            drawing->second(cr, kHeadRadius);
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, p.alpha);
            cairo_destroy(cr);
            // Frame numbers passed to frameName start at 1.
            frames.push_back({frameName(helmet, animation.word, i + 1), imageFromSurface(surface)});
            // The surface is released only after imageFromSurface has read it.
            cairo_surface_destroy(surface);
        }
    }
    return frames;
}

SheetFrame drawHelmetPicture(const std::string& helmet, int size, const std::string& frameName) {
    const auto drawing = helmetDrawings().find(helmet);
    // An unknown helmet gets a default-constructed SheetFrame.
    if (drawing == helmetDrawings().end()) return {};
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(surface);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The drawings reach from about -r above the crown line to a little below it.
    cairo_translate(cr, size / 2.0, size * 0.64);
    drawing->second(cr, size * 0.45);
    // Here the surface and context both go to finishDrawing, and this function destroys neither of
    // them itself.
    return {frameName, finishDrawing(surface, cr)};
}

SheetFrame drawHelmetIcon(const std::string& helmet) {
    // 48 x 48 points: the picture sits inside the 66 x 71 item frame of the portrait lists.
    return drawHelmetPicture(helmet, 96, helmet + "_frontend_01.png");
}

} // namespace kvcontent
