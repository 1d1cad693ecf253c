// Figures: the story cast as coloured silhouettes, the two mascots, the robot and the
// protagonist's bug; their faces (blinking idle faces, talking faces) and attachments.
#include <cmath>
#include <sstream>
#include <vector>

#include "paint.hpp"

namespace assetgen {
namespace {

// Centre and radius in sprite pixels. The human and mascot figures take their proportions from r,
// so a larger head enlarges the whole figure.
struct Head {
  double x = 0, y = 0, r = 50;
};

Head parse_head(const Look& look, Head fallback) {
  std::string text = look.get("head");
  if (text.empty()) return fallback;
  Head h;
  char c1 = 0, c2 = 0;
  std::istringstream in(text);
  // Expects three numbers with one character between them, as in "120,90,40"; which character it
  // is does not matter. If a number is missing the whole text is dropped for the fallback, never
  // half used.
  if (in >> h.x >> c1 >> h.y >> c2 >> h.r) return h;
  return fallback;
}

// The head tint every face and eyelid uses, so that face sprites sit seamlessly on bodies.
Rgb head_colour(Rgb body) {
  // A body channel of 0.5 becomes 0.5 + 0.5 * 0.62 = 0.81. Changing the factor recolours heads and
  // eyelids together, which keeps them matching.
  return lighten(body, 0.62);
}
Rgb ink_colour(Rgb body) {
  return scale(body, 0.22);
}
// Used for the mascots and the separate arm attachment; the story cast gets its skin from
// head_colour instead.
const Rgb kSkin{1.0, 0.87, 0.78};

// Filling also clears the current path, so the next shape starts empty.
void fill(cairo_t* cr, Rgb c, double a = 1) {
  set_colour(cr, c, a);
  cairo_fill(cr);
}

// Torso outline from the shoulders down: a trapezoid that narrows to the waist and
// widens to the hem at the bottom of the sprite.
void torso(cairo_t* cr, double cx, double top, double shoulder, double waist_y, double waist, double hem_y,
           double hem) {
  // The top edge starts 8% of the shoulder width in from the side, and the curve meets the side
  // 16% down. For a shoulder of 100 that is 42 from the centre and 16 below the top. The function
  // just builds the path; the caller fills it.
  cairo_move_to(cr, cx - shoulder / 2 + shoulder * 0.08, top);
  cairo_line_to(cr, cx + shoulder / 2 - shoulder * 0.08, top);
  cairo_curve_to(cr, cx + shoulder / 2, top, cx + shoulder / 2, top + shoulder * 0.1, cx + shoulder / 2,
                 top + shoulder * 0.16);
  cairo_line_to(cr, cx + waist / 2, waist_y);
  cairo_line_to(cr, cx + hem / 2, hem_y);
  cairo_line_to(cr, cx - hem / 2, hem_y);
  cairo_line_to(cr, cx - waist / 2, waist_y);
  cairo_line_to(cr, cx - shoulder / 2, top + shoulder * 0.16);
  cairo_curve_to(cr, cx - shoulder / 2, top + shoulder * 0.1, cx - shoulder / 2, top,
                 cx - shoulder / 2 + shoulder * 0.08, top);
  cairo_close_path(cr);
}

// Round caps reach half the width past both end points, which hides the joints where limbs meet
// hands or each other. Cap, width and colour stay set in the context afterwards.
void limb(cairo_t* cr, double x0, double y0, double x1, double y1, double width, Rgb c) {
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, width);
  set_colour(cr, c);
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  cairo_stroke(cr);
}

// Lightens the left side by up to 12% white and darkens the right by up to 22% black, with no
// change in the middle.
void shade_left_to_right(cairo_t* cr, double x, double w, double h) {
  cairo_pattern_t* p = cairo_pattern_create_linear(x, 0, x + w, 0);
  cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0.12);
  cairo_pattern_add_color_stop_rgba(p, 0.5, 1, 1, 1, 0);
  cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 0.22);
  cairo_set_source(cr, p);
  // ATOP colours only what has already been painted and leaves the transparent surroundings alone,
  // so the shading must come after the figure is complete. The operator goes back to OVER for
  // whatever is drawn next.
  cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
  cairo_rectangle(cr, x, 0, w, h);
  cairo_fill(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_pattern_destroy(p);
}

void buttons(cairo_t* cr, double x, double y0, double y1, int n, double r, Rgb c) {
  for (int i = 0; i < n; ++i) {
    // Spreads n buttons evenly with one at each end: 3 buttons from 10 to 30 sit at 10, 20 and 30.
    // The max avoids dividing by zero for a single button, which lands at y0.
    cairo_arc(cr, x, y0 + (y1 - y0) * i / std::max(1, n - 1), r, 0, 2 * M_PI);
    fill(cr, c);
  }
}

// A standing person seen from the front.
struct Person {
  // Widths are multiplied by the head radius. `hem` matters only for a dress, since the trouser
  // branch derives its lower edge from the waist. Callers fill the members by position, so their
  // order must stay.
  double shoulder = 3, waist = 2, hem = 4;  // in head radii
  bool dress = true;
  double arm_width = 0.55;
};

// Paints from back to front: arms, neck, clothes, head. Things meant to lie behind the figure must
// be drawn before this call, and hair, collars and aprons after it.
void person(cairo_t* cr, const Head& h, double bottom, Rgb body, const Person& shape, Rgb skin) {
  double r = h.r, cx = h.x;
  // Heights follow from the head. With y = 100 and r = 50 the shoulders are at 157.5, the waist at
  // 287.5 and the hands near 367.5.
  double top = h.y + r * 1.15;
  double waist_y = top + r * 2.6;
  Rgb dark = scale(body, 0.75);
  // arms behind the torso edges
  double sh = shape.shoulder * r;
  double hand_y = waist_y + r * 1.6;
  limb(cr, cx - sh / 2 + r * 0.25, top + r * 0.4, cx - sh / 2 - r * 0.15, hand_y, shape.arm_width * r, dark);
  limb(cr, cx + sh / 2 - r * 0.25, top + r * 0.4, cx + sh / 2 + r * 0.15, hand_y, shape.arm_width * r, dark);
  cairo_arc(cr, cx - sh / 2 - r * 0.15, hand_y + r * 0.1, r * 0.28, 0, 2 * M_PI);
  cairo_arc(cr, cx + sh / 2 + r * 0.15, hand_y + r * 0.1, r * 0.28, 0, 2 * M_PI);
  fill(cr, skin);
  // neck
  cairo_rectangle(cr, cx - r * 0.3, h.y + r * 0.6, r * 0.6, r * 0.7);
  fill(cr, scale(skin, 0.9));
  set_colour(cr, body);
  if (shape.dress) {
    torso(cr, cx, top, sh, waist_y, shape.waist * r, bottom, shape.hem * r);
    cairo_fill(cr);
  } else {
    // The jacket ends 0.9 radii below the waist, slightly lower than the top of the trousers at
    // 0.8; the trousers are painted later and cover that strip.
    torso(cr, cx, top, sh, waist_y, shape.waist * r, waist_y + r * 0.9, shape.waist * r * 1.05);
    cairo_fill(cr);
    // trousers
    set_colour(cr, scale(body, 0.6));
    // The legs span -0.52 to -0.04 and 0.04 to 0.52 of the waist width, leaving a narrow gap
    // between them. Their height is the full `bottom`, so they run past the lower edge and the
    // frame's clip trims them.
    cairo_rectangle(cr, cx - shape.waist * r * 0.52, waist_y + r * 0.8, shape.waist * r * 0.48, bottom);
    cairo_rectangle(cr, cx + shape.waist * r * 0.04, waist_y + r * 0.8, shape.waist * r * 0.48, bottom);
    cairo_fill(cr);
  }
  // head
  cairo_arc(cr, cx, h.y, r, 0, 2 * M_PI);
  fill(cr, skin);
}

// Hair over the top of the head, down to `line` head radii above the centre (the brows
// sit at about 0.35).
void hair_cap(cairo_t* cr, const Head& h, Rgb c, double line = 0.5) {
  cairo_save(cr);
  cairo_arc(cr, h.x, h.y, h.r * 1.04, 0, 2 * M_PI);
  cairo_clip(cr);
  cairo_rectangle(cr, h.x - h.r * 1.2, h.y - h.r * 1.2, h.r * 2.4, h.r * (1.2 - line));
  fill(cr, c);
  cairo_restore(cr);
}

void body_mother(cairo_t* cr, const SpriteSpec& s, const Head& h, Rgb c) {
  Rgb hair = scale(c, 0.45);
  // The bun comes before the figure, so the head hides its lower part.
  cairo_arc(cr, h.x, h.y - h.r * 1.05, h.r * 0.5, 0, 2 * M_PI);  // bun
  fill(cr, hair);
  person(cr, h, s.height, c, {2.7, 1.9, 4.6, true, 0.5}, head_colour(c));
  hair_cap(cr, h, hair, 0.5);
  double top = h.y + h.r * 1.15;
  if (s.look.get("variant") == "apron") {
    // The apron is given the sprite's full height and so reaches beyond the bottom edge, where the
    // clip cuts it. That hides its lower rounded corners.
    rounded_rect(cr, h.x - h.r * 0.9, top + h.r * 1.2, h.r * 1.8, s.height, h.r * 0.2);
    fill(cr, {0.93, 0.92, 0.88});
  }
  // lace collar
  ellipse(cr, h.x, top + h.r * 0.1, h.r * 0.7, h.r * 0.25);
  fill(cr, lighten(c, 0.75));
  buttons(cr, h.x, top + h.r * 0.5, top + h.r * 1.0, 3, h.r * 0.06, scale(c, 0.5));
}

void body_father(cairo_t* cr, const SpriteSpec& s, const Head& h, Rgb c) {
  std::string v = s.look.get("variant");
  // The gown shifts only the cloth colour, 55% of the way to brown. Head and hands still use the
  // tint of `c`, so a face sprite made from the same colour keeps matching.
  Rgb cloth = v == "gown" ? mix(c, {0.5, 0.25, 0.2}, 0.55) : c;
  if (v == "stick") {
    // the right arm raised with a walking stick
    limb(cr, h.x + h.r * 1.4, h.y + h.r * 1.6, h.x + h.r * 2.3, h.y - h.r * 0.2, h.r * 0.55,
         scale(cloth, 0.75));
    // The stick is a thin limb crossing the raised fist, which is drawn over it.
    limb(cr, h.x + h.r * 2.35, h.y + h.r * 0.6, h.x + h.r * 2.2, h.y - h.r * 2.0, h.r * 0.16,
         {0.3, 0.2, 0.1});
    cairo_arc(cr, h.x + h.r * 2.3, h.y - h.r * 0.25, h.r * 0.3, 0, 2 * M_PI);
    fill(cr, head_colour(c));
  }
  // The third number, the hem, has no effect here because `dress` is false.
  person(cr, h, s.height, cloth, {3.3, 2.8, 3.0, false, 0.62}, head_colour(c));
  hair_cap(cr, h, {0.75, 0.75, 0.75}, 0.78);  // grey, receding
  double top = h.y + h.r * 1.15;
  if (v == "uniform") {
    // Two columns of five buttons, mirrored about the centre line.
    buttons(cr, h.x - h.r * 0.45, top + h.r * 0.4, top + h.r * 2.6, 5, h.r * 0.09, {0.95, 0.8, 0.3});
    buttons(cr, h.x + h.r * 0.45, top + h.r * 0.4, top + h.r * 2.6, 5, h.r * 0.09, {0.95, 0.8, 0.3});
    // Mirrors one shoulder piece to both sides; `side` flips the offset, while the 0.35 radii
    // subtracted centres the 0.7-wide box.
    for (int side : {-1, 1}) {
      rounded_rect(cr, h.x + side * h.r * 1.55 - h.r * 0.35, top - h.r * 0.05, h.r * 0.7, h.r * 0.22,
                   h.r * 0.1);
      fill(cr, {0.95, 0.8, 0.3});
    }
    cairo_rectangle(cr, h.x - h.r * 0.5, top - h.r * 0.1, h.r, h.r * 0.3);
    fill(cr, scale(c, 0.5));
  } else if (v == "gown") {
    // The open "V" is stroked rather than filled, so the gown's collar appears as a broad band on
    // both sides of the neck.
    set_colour(cr, scale(cloth, 0.6));
    cairo_move_to(cr, h.x - h.r * 0.8, top);
    cairo_line_to(cr, h.x, top + h.r * 2.2);
    cairo_line_to(cr, h.x + h.r * 0.8, top);
    cairo_set_line_width(cr, h.r * 0.35);
    cairo_stroke(cr);
    cairo_rectangle(cr, h.x - h.r * 1.45, top + h.r * 2.4, h.r * 2.9, h.r * 0.25);
    fill(cr, scale(cloth, 0.5));
  } else {
    // lapels and tie
    set_colour(cr, {0.92, 0.92, 0.9});
    cairo_move_to(cr, h.x - h.r * 0.45, top);
    cairo_line_to(cr, h.x, top + h.r * 1.4);
    cairo_line_to(cr, h.x + h.r * 0.45, top);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_move_to(cr, h.x - h.r * 0.12, top + h.r * 0.1);
    cairo_line_to(cr, h.x + h.r * 0.12, top + h.r * 0.1);
    cairo_line_to(cr, h.x + h.r * 0.18, top + h.r * 1.1);
    cairo_line_to(cr, h.x, top + h.r * 1.3);
    cairo_line_to(cr, h.x - h.r * 0.18, top + h.r * 1.1);
    cairo_close_path(cr);
    fill(cr, {0.55, 0.15, 0.15});
  }
  // Has to stay last, so that clothing details and hair are shaded too.
  shade_left_to_right(cr, 0, s.width, s.height);
}

void body_clerk(cairo_t* cr, const SpriteSpec& s, const Head& h, Rgb c) {
  person(cr, h, s.height, c, {2.8, 1.8, 2.2, false, 0.5}, head_colour(c));
  double top = h.y + h.r * 1.15, r = h.r;
  // tailcoat tails
  set_colour(cr, scale(c, 0.85));
  // The two tails are painted over the trousers, which are already in place, and start close to
  // where the trousers do.
  cairo_move_to(cr, h.x - r * 1.0, top + r * 3.2);
  cairo_line_to(cr, h.x - r * 1.5, top + r * 6.5);
  cairo_line_to(cr, h.x - r * 0.6, top + r * 6.2);
  cairo_close_path(cr);
  cairo_move_to(cr, h.x + r * 1.0, top + r * 3.2);
  cairo_line_to(cr, h.x + r * 1.5, top + r * 6.5);
  cairo_line_to(cr, h.x + r * 0.6, top + r * 6.2);
  cairo_close_path(cr);
  cairo_fill(cr);
  // high collar and bow tie
  cairo_rectangle(cr, h.x - r * 0.45, top - r * 0.25, r * 0.9, r * 0.4);
  fill(cr, {0.96, 0.96, 0.94});
  set_colour(cr, {0.1, 0.1, 0.1});
  // Two triangles meet in one point at the centre to form the bow; closing each lets a single fill
  // paint both.
  cairo_move_to(cr, h.x, top + r * 0.2);
  cairo_line_to(cr, h.x - r * 0.35, top);
  cairo_line_to(cr, h.x - r * 0.35, top + r * 0.4);
  cairo_close_path(cr);
  cairo_move_to(cr, h.x, top + r * 0.2);
  cairo_line_to(cr, h.x + r * 0.35, top);
  cairo_line_to(cr, h.x + r * 0.35, top + r * 0.4);
  cairo_close_path(cr);
  cairo_fill(cr);
  buttons(cr, h.x, top + r * 0.9, top + r * 2.4, 3, r * 0.07, {0.85, 0.85, 0.8});
  // slick parted hair
  hair_cap(cr, h, {0.12, 0.1, 0.08}, 0.6);
  shade_left_to_right(cr, 0, s.width, s.height);
}

void body_lisbel(cairo_t* cr, const SpriteSpec& s, const Head& h, Rgb c) {
  Rgb hair = {0.45, 0.28, 0.15};
  // ponytail behind
  ellipse(cr, h.x + h.r * 0.9, h.y + h.r * 0.9, h.r * 0.45, h.r * 1.3);
  // The ponytail is filled before the figure, so head and shoulder cover its inner edge.
  fill(cr, hair);
  person(cr, h, s.height, c, {2.4, 1.6, 3.6, true, 0.45}, head_colour(c));
  hair_cap(cr, h, hair, 0.52);
  // ribbon
  ellipse(cr, h.x + h.r * 0.75, h.y - h.r * 0.55, h.r * 0.3, h.r * 0.18);
  fill(cr, lighten(c, 0.3));
  double top = h.y + h.r * 1.15;
  ellipse(cr, h.x, top + h.r * 0.05, h.r * 0.6, h.r * 0.22);
  fill(cr, {0.95, 0.95, 0.95});
  // sash
  cairo_rectangle(cr, h.x - h.r * 0.85, top + h.r * 2.4, h.r * 1.7, h.r * 0.25);
  fill(cr, lighten(c, 0.35));
}

void body_charwoman(cairo_t* cr, const SpriteSpec& s, const Head& h, Rgb c) {
  person(cr, h, s.height, c, {3.3, 3.2, 4.2, true, 0.62}, head_colour(c));
  // headscarf with a knot under the chin
  cairo_save(cr);
  // Angles grow clockwise on screen, so this arc runs over the top of the head. Both ends lie a
  // little below the centre, about 0.17 head radii, and the closing line joins them straight
  // across.
  cairo_arc(cr, h.x, h.y, h.r * 1.1, M_PI * 0.95, M_PI * 2.05);
  cairo_close_path(cr);
  fill(cr, {0.75, 0.3, 0.25});
  cairo_restore(cr);
  ellipse(cr, h.x, h.y + h.r * 1.1, h.r * 0.25, h.r * 0.18);
  fill(cr, {0.75, 0.3, 0.25});
  double top = h.y + h.r * 1.15;
  // The apron runs out past the lower edge like the other long garments; the pocket is painted on
  // top of it.
  rounded_rect(cr, h.x - h.r * 1.2, top + h.r * 1.6, h.r * 2.4, s.height, h.r * 0.3);
  fill(cr, {0.9, 0.88, 0.82});
  cairo_rectangle(cr, h.x - h.r * 0.6, top + h.r * 2.4, h.r * 1.2, h.r * 0.7);
  fill(cr, {0.8, 0.78, 0.72});
  shade_left_to_right(cr, 0, s.width, s.height);
}

void bearded_face(cairo_t* cr, const Head& h, Rgb body, bool features) {
  Rgb beard = scale(body, 0.4);
  // The first curve sags below the chin and the second returns higher up, so the beard is a
  // crescent from cheek to cheek.
  cairo_move_to(cr, h.x - h.r * 0.9, h.y + h.r * 0.1);
  cairo_curve_to(cr, h.x - h.r * 0.8, h.y + h.r * 1.6, h.x + h.r * 0.8, h.y + h.r * 1.6, h.x + h.r * 0.9,
                 h.y + h.r * 0.1);
  cairo_curve_to(cr, h.x + h.r * 0.5, h.y + h.r * 0.6, h.x - h.r * 0.5, h.y + h.r * 0.6, h.x - h.r * 0.9,
                 h.y + h.r * 0.1);
  fill(cr, beard);
  // Without `features` the eye area stays blank, as on the other cast bodies, leaving room for a
  // face sprite. The two side tenants have eyes and brows painted in.
  if (!features) return;
  Rgb ink = ink_colour(body);
  for (int side : {-1, 1}) {
    cairo_arc(cr, h.x + side * h.r * 0.38, h.y - h.r * 0.1, h.r * 0.1, 0, 2 * M_PI);
    fill(cr, ink);
    limb(cr, h.x + side * h.r * 0.2, h.y - h.r * 0.35, h.x + side * h.r * 0.6, h.y - h.r * 0.28, h.r * 0.08,
         ink);
  }
}

void body_tenants(cairo_t* cr, const SpriteSpec& s, const Head& h, Rgb c) {
  // The companions stand 3.3 head radii to either side, 0.6 lower and 5% smaller. For a head at
  // (300, 100) with radius 40 the left one is at (168, 124) with radius 38.
  Head left{h.x - h.r * 3.3, h.y + h.r * 0.6, h.r * 0.95},
      right{h.x + h.r * 3.3, h.y + h.r * 0.6, h.r * 0.95};
  Rgb side_colour = scale(c, 0.88);
  // The side figures are complete before the middle one is painted, so he stands in front. Their
  // skin uses `c` rather than the darker side colour, which gives the three the same head tint.
  for (const Head& s_head : {left, right}) {
    person(cr, s_head, s.height, side_colour, {3.1, 2.6, 2.9, false, 0.58}, head_colour(c));
    hair_cap(cr, s_head, scale(c, 0.35), 0.68);
    bearded_face(cr, s_head, side_colour, true);
  }
  person(cr, h, s.height, c, {3.2, 2.7, 3.0, false, 0.6}, head_colour(c));
  hair_cap(cr, h, scale(c, 0.35), 0.68);
  bearded_face(cr, h, c, false);
  shade_left_to_right(cr, 0, s.width, s.height);
}

// Laid out in fractions of the sprite size and takes no Head. Leg widths, knee offsets and ridge
// steps are in pixels, though, so they do not grow with the sprite.
void body_bug(cairo_t* cr, const SpriteSpec& s, Rgb c) {
  double w = s.width, hgt = s.height;
  Rgb shell = c, dark = scale(c, 0.55), leg = scale(c, 0.4);
  // six legs
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  for (int i = 0; i < 6; ++i) {
    // The leg roots run from 0.3 to 0.75 of the width. Knees lean left for even i and right for
    // odd, and their height cycles through 0.75, 0.77 and 0.79, so the legs do not look identical.
    double bx = w * (0.3 + 0.09 * i), by = hgt * 0.62;
    double kx = bx + (i % 2 ? 40 : -40), ky = hgt * (0.75 + 0.02 * (i % 3));
    set_colour(cr, leg);
    cairo_set_line_width(cr, 20);
    cairo_move_to(cr, bx, by);
    cairo_line_to(cr, kx, ky);
    // The first three feet point left and the last three right, each 60 pixels from its knee.
    cairo_line_to(cr, kx + (i < 3 ? -60 : 60), hgt * 0.97);
    cairo_stroke(cr);
  }
  // abdomen and shell
  ellipse(cr, w * 0.42, hgt * 0.5, w * 0.4, hgt * 0.22);
  fill(cr, dark);
  ellipse(cr, w * 0.45, hgt * 0.45, w * 0.36, hgt * 0.2);
  fill(cr, shell);
  cairo_set_line_width(cr, 6);
  set_colour(cr, scale(c, 0.45));
  for (int k = 1; k <= 4; ++k) {
    // Ridges on the shell: each arc opens about 52 degrees above and below the horizontal. The
    // radius grows by a tenth of the width per step while the centre moves 20 pixels left.
    cairo_arc(cr, w * 0.3 - k * 20, hgt * 0.45, w * 0.1 * k, -0.9, 0.9);
    cairo_stroke(cr);
  }
  // sheen
  ellipse(cr, w * 0.42, hgt * 0.36, w * 0.2, hgt * 0.05);
  fill(cr, {1, 1, 1}, 0.18);
  // head, eye and antennae, facing right towards the text
  ellipse(cr, w * 0.84, hgt * 0.42, w * 0.12, hgt * 0.1);
  fill(cr, scale(c, 0.8));
  cairo_arc(cr, w * 0.88, hgt * 0.4, w * 0.03, 0, 2 * M_PI);
  fill(cr, {0.95, 0.9, 0.7});
  cairo_arc(cr, w * 0.885, hgt * 0.4, w * 0.014, 0, 2 * M_PI);
  fill(cr, {0.05, 0.05, 0.05});
  set_colour(cr, leg);
  cairo_set_line_width(cr, 8);
  // Both antennae are collected in one path, the second move starting it anew without a joining
  // line, and stroked together.
  cairo_move_to(cr, w * 0.86, hgt * 0.34);
  cairo_curve_to(cr, w * 0.9, hgt * 0.2, w * 0.95, hgt * 0.12, w * 0.99, hgt * 0.1);
  cairo_move_to(cr, w * 0.82, hgt * 0.33);
  cairo_curve_to(cr, w * 0.8, hgt * 0.18, w * 0.86, hgt * 0.08, w * 0.92, hgt * 0.04);
  cairo_stroke(cr);
}

// ---- mascots ------------------------------------------------------------------

void body_mascot(cairo_t* cr, const SpriteSpec& s, const Head& h, Rgb c, bool ysa) {
  // Everything hangs from the head: the shoulders lie 1.3 radii below its centre. Parts are
  // painted from back to front, with the head near the end so that it covers the neck.
  double r = h.r, cx = h.x;
  double neck_y = h.y + r * 0.9, sh_y = h.y + r * 1.3;
  double bottom = s.height;
  Rgb outfit = c, trim = {1, 1, 1}, dark = scale(c, 0.7);
  // legs
  for (int side : {-1, 1}) {
    // The legs are longer than the space left and are trimmed at the sprite's edge. The shoes also
    // end 0.1 radii below it, which cuts off their lower rounded corners.
    cairo_rectangle(cr, cx + side * r * 0.45 - r * 0.22, sh_y + r * 2.4, r * 0.44, bottom);
    fill(cr, kSkin);
    rounded_rect(cr, cx + side * r * 0.45 - r * 0.3, bottom - r * 0.6, r * 0.6, r * 0.7, r * 0.2);
    fill(cr, scale(c, 0.45));
  }
  // arms (Ysa's left arm is an attachment of its own)
  limb(cr, cx + r * 0.95, sh_y + r * 0.3, cx + r * 1.45, sh_y + r * 1.9, r * 0.36, dark);
  cairo_arc(cr, cx + r * 1.48, sh_y + r * 2.0, r * 0.2, 0, 2 * M_PI);
  fill(cr, kSkin);
  if (!ysa) {
    limb(cr, cx - r * 0.95, sh_y + r * 0.3, cx - r * 1.45, sh_y + r * 1.9, r * 0.36, dark);
    cairo_arc(cr, cx - r * 1.48, sh_y + r * 2.0, r * 0.2, 0, 2 * M_PI);
    fill(cr, kSkin);
  }
  // neck and torso
  cairo_rectangle(cr, cx - r * 0.18, neck_y, r * 0.36, r * 0.5);
  fill(cr, scale(kSkin, 0.92));
  // Same torso for both mascots apart from the hem, which is 2.9 radii wide for Ysa and 2.4
  // otherwise.
  torso(cr, cx, sh_y, r * 2.1, sh_y + r * 1.5, r * 1.3, sh_y + r * 2.7, ysa ? r * 2.9 : r * 2.4);
  fill(cr, outfit);
  // collar and trim
  if (ysa) {
    for (int k = 0; k < 9; ++k) {
      // Nine half circles hang from the hem as scallops, from -1.45 to 1.43 radii. Their step of
      // 0.36 is less than their width of 0.4, so they overlap without gaps.
      cairo_arc(cr, cx - r * 1.45 + k * r * 0.36, sh_y + r * 2.7, r * 0.2, 0, M_PI);
      fill(cr, trim);
    }
    cairo_rectangle(cr, cx - r * 0.7, sh_y + r * 1.4, r * 1.4, r * 0.18);
    fill(cr, scale(c, 0.5));
  } else {
    cairo_move_to(cr, cx - r * 0.55, sh_y);
    cairo_line_to(cr, cx, sh_y + r * 0.55);
    cairo_line_to(cr, cx + r * 0.55, sh_y);
    cairo_close_path(cr);
    fill(cr, trim);
    cairo_rectangle(cr, cx - r * 1.2, sh_y + r * 2.55, r * 2.4, r * 0.15);
    fill(cr, trim);
    // a star badge
    cairo_save(cr);
    // Moves the origin to the middle of the badge, so the star's points can be given by angle and
    // radius alone.
    cairo_translate(cr, cx + r * 0.5, sh_y + r * 0.9);
    for (int k = 0; k < 10; ++k) {
      // Ten points 36 degrees apart, the first straight up, alternate between an outer radius of
      // 0.2 and an inner one of 0.08, which makes five tips.
      double a = -M_PI / 2 + k * M_PI / 5, rr = k % 2 ? r * 0.08 : r * 0.2;
      if (k == 0)
        cairo_move_to(cr, rr * std::cos(a), rr * std::sin(a));
      else
        cairo_line_to(cr, rr * std::cos(a), rr * std::sin(a));
    }
    cairo_close_path(cr);
    fill(cr, {1, 0.9, 0.4});
    cairo_restore(cr);
  }
  // head and ears
  for (int side : {-1, 1}) {
    // Painted before the head, which covers their inner halves.
    ellipse(cr, cx + side * r * 0.98, h.y + r * 0.05, r * 0.14, r * 0.22);
    fill(cr, scale(kSkin, 0.95));
  }
  cairo_arc(cr, cx, h.y, r, 0, 2 * M_PI);
  fill(cr, kSkin);
}

void paint_mascot_face(cairo_t* cr, double w, double hgt, const std::string& ch, const std::string& mood,
                       bool talk, double closure, double mouth_open) {
  // Positions are fractions of the face sprite. `closure` runs from 0 for open eyes to 1 for shut,
  // and `mouth_open` from 0 to 1.
  double cx = w / 2, eye_y = hgt * 0.46, mouth_y = hgt * 0.8, dx = w * 0.23;
  Rgb iris = ch == "ysa" ? Rgb{0.78, 0.25, 0.75} : Rgb{0.15, 0.65, 0.8};
  Rgb ink = {0.2, 0.12, 0.15};
  // cheeks
  for (int side : {-1, 1}) {
    ellipse(cr, cx + side * dx * 1.25, eye_y + hgt * 0.2, w * 0.07, hgt * 0.04);
    fill(cr, {1.0, 0.5, 0.55}, mood == "happy" ? 0.55 : 0.3);
  }
  for (int side : {-1, 1}) {
    double ex = cx + side * dx, rx = w * 0.1, ry = hgt * 0.17;
    if (mood == "happy" && closure < 0.5) {
      // closed, smiling eyes
      set_colour(cr, ink);
      cairo_set_line_width(cr, w * 0.025);
      // With y pointing down, angles from 1.1 to 1.9 pi trace the upper part of a circle, so the
      // eye becomes an arch.
      cairo_arc(cr, ex, eye_y + ry * 0.3, rx * 0.9, M_PI * 1.1, M_PI * 1.9);
      cairo_stroke(cr);
    } else if (closure > 0.85) {
      // Beyond 0.85 the eye would be a sliver, so one stroke stands for the closed lid.
      limb(cr, ex - rx, eye_y + ry * 0.2, ex + rx, eye_y + ry * 0.2, w * 0.022, ink);
    } else {
      // The vertical radii of eye, iris and pupil shrink with this factor, so at closure 0.5 the
      // eye is half as high but just as wide.
      double open = 1 - closure;
      ellipse(cr, ex, eye_y, rx, ry * open);
      fill(cr, {1, 1, 1});
      // A smaller iris leaves more white showing, which gives the nervous look.
      double ir = mood == "nervous" ? 0.45 : 0.75;
      ellipse(cr, ex, eye_y + ry * 0.1 * open, rx * ir, ry * ir * open);
      fill(cr, iris);
      ellipse(cr, ex, eye_y + ry * 0.1 * open, rx * ir * 0.5, ry * ir * 0.5 * open);
      fill(cr, scale(iris, 0.3));
      // The highlight keeps at least a fifth of its size while the eye narrows.
      cairo_arc(cr, ex - rx * 0.3, eye_y - ry * 0.35 * open, rx * 0.22 * std::max(open, 0.2), 0, 2 * M_PI);
      fill(cr, {1, 1, 1});
      set_colour(cr, ink);
      cairo_set_line_width(cr, w * 0.018);
      // The outline is a second copy of the eye shape, stroked after the fills so that they cannot
      // cover it.
      ellipse(cr, ex, eye_y, rx, ry * open);
      cairo_stroke(cr);
    }
    // brows
    double tilt = mood == "nervous" ? -0.35 : (mood == "happy" ? 0.1 : 0.0);
    double by = eye_y - hgt * 0.27;
    // Multiplying by `side` mirrors the slope between left and right. The offset is in pixels: a
    // tilt of 0.1 moves the ends 3 up or down.
    limb(cr, ex - rx * 0.8, by + side * tilt * 30 * -1, ex + rx * 0.8, by + side * tilt * 30, w * 0.02, ink);
  }
  // mouth
  set_colour(cr, ink);
  cairo_set_line_width(cr, w * 0.02);
  // A talking face in a frame with a nearly closed mouth drops below the 0.05 limit and shows the
  // resting mouth of its mood instead.
  double open = talk ? mouth_open : 0;
  if (open > 0.05 || (mood == "happy" && !talk)) {
    // The curve depth runs from 5% of the height towards 15% when talking; a silent happy mouth
    // uses the middle value of 10%.
    double mh = hgt * (0.05 + 0.1 * (talk ? open : 0.5));
    cairo_move_to(cr, cx - w * 0.08, mouth_y - mh * 0.3);
    cairo_curve_to(cr, cx - w * 0.06, mouth_y + mh, cx + w * 0.06, mouth_y + mh, cx + w * 0.08,
                   mouth_y - mh * 0.3);
    cairo_close_path(cr);
    fill(cr, {0.65, 0.2, 0.25});
  } else if (mood == "nervous") {
    cairo_move_to(cr, cx - w * 0.09, mouth_y);
    // Six steps of 0.03 widths lead from -0.09 to +0.09, alternating 6 pixels up and down into a
    // wavy line.
    for (int k = 1; k <= 6; ++k) cairo_line_to(cr, cx - w * 0.09 + k * w * 0.03, mouth_y + (k % 2 ? -6 : 6));
    cairo_stroke(cr);
  } else {
    cairo_arc(cr, cx, mouth_y - hgt * 0.06, w * 0.06, M_PI * 0.25, M_PI * 0.75);
    cairo_stroke(cr);
  }
  if (mood == "nervous") {
    // a sweat drop at the temple
    double sx = cx + w * 0.4, sy = hgt * 0.3;
    cairo_move_to(cr, sx, sy - hgt * 0.1);
    // The second curve mirrors the first back to the tip, giving a drop that is pointed above and
    // round below.
    cairo_curve_to(cr, sx + w * 0.04, sy, sx + w * 0.04, sy + hgt * 0.05, sx, sy + hgt * 0.05);
    cairo_curve_to(cr, sx - w * 0.04, sy + hgt * 0.05, sx - w * 0.04, sy, sx, sy - hgt * 0.1);
    fill(cr, {0.6, 0.85, 1.0}, 0.9);
  }
}

void paint_robot_face(cairo_t* cr, double w, double hgt, const std::string& mood, bool talk, double closure,
                      double mouth_open) {
  // The dark plate fills the whole sprite and the lighter screen sits inside it as a frame; both
  // must come before the glowing parts.
  rounded_rect(cr, 0, 0, w, hgt, hgt * 0.14);
  fill(cr, {0.06, 0.08, 0.12});
  rounded_rect(cr, w * 0.03, hgt * 0.04, w * 0.94, hgt * 0.92, hgt * 0.12);
  fill(cr, {0.1, 0.16, 0.22});
  Rgb led =
      mood == "annoyed" ? Rgb{1.0, 0.55, 0.3} : (mood == "scared" ? Rgb{0.7, 0.8, 1.0} : Rgb{0.3, 0.95, 1.0});
  for (int side : {-1, 1}) {
    double ex = w / 2 + side * w * 0.22, ey = hgt * 0.38;
    // A closed eye keeps a tenth of its height, so it reads as a lit line: at sprite height 200 it
    // goes from 44 pixels to 4.4. The box below is never lower than 3 pixels.
    double ew = w * 0.16, eh = hgt * (mood == "scared" ? 0.3 : 0.22) * (1 - 0.9 * closure);
    radial_glow(cr, ex, ey, ew, led, 0.35);
    rounded_rect(cr, ex - ew / 2, ey - eh / 2, ew, std::max(eh, 3.0), std::min(ew, eh) * 0.3);
    fill(cr, led);
    if (mood == "annoyed") {
      // a slanted lid over each eye
      set_colour(cr, {0.1, 0.16, 0.22});
      cairo_move_to(cr, ex - ew, ey - eh / 2 - 4 + (side < 0 ? -10 : 12));
      cairo_line_to(cr, ex + ew, ey - eh / 2 - 4 + (side < 0 ? 12 : -10));
      cairo_line_to(cr, ex + ew, ey - eh);
      cairo_line_to(cr, ex - ew, ey - eh);
      cairo_close_path(cr);
      cairo_fill(cr);
    }
  }
  double my = hgt * 0.74;
  if (mood == "scared") {
    set_colour(cr, led);
    cairo_set_line_width(cr, hgt * 0.035);
    cairo_move_to(cr, w * 0.3, my);
    // Eight steps of 0.05 widths cross from 0.3 to 0.7, switching between 8 pixels above and
    // below.
    for (int k = 1; k <= 8; ++k) cairo_line_to(cr, w * 0.3 + k * w * 0.05, my + (k % 2 ? -8 : 8));
    cairo_stroke(cr);
  } else {
    // A bar 4% of the height when silent, growing to 18% with the mouth fully open.
    double mh = hgt * (0.04 + (talk ? 0.14 * mouth_open : 0));
    rounded_rect(cr, w * 0.33, my - mh / 2, w * 0.34, mh, mh * 0.4);
    fill(cr, led);
  }
}

// The story cast's faces: eyes that blink, brows and mouth by mood.
void paint_cast_face(cairo_t* cr, double d, const std::string& ch, const std::string& mood, Rgb body,
                     double closure) {
  // The face fills a square of side d, so its centre and radius are both d / 2 and the features
  // scale with the head. The skin itself is not painted here.
  double r = d / 2, cx = r, cy = r;
  Rgb ink = ink_colour(body), lid = scale(head_colour(body), 0.92);
  double eye_y = cy - r * 0.05, dx = r * 0.38, er = r * 0.14;
  for (int side : {-1, 1}) {
    double ex = cx + side * dx;
    ellipse(cr, ex, eye_y, er * 1.2, er);
    fill(cr, {0.98, 0.98, 0.96});
    // Small pupils widen the visible white for surprise and fear.
    double pr = mood == "surprised" || mood == "scared" ? er * 0.45 : er * 0.7;
    cairo_arc(cr, ex, eye_y, pr, 0, 2 * M_PI);
    fill(cr, ink);
    // eyelid closing from the top
    if (closure > 0) {
      // The clip is a little larger than the eye, so the lid covers its edge but does not spread
      // over the face.
      cairo_save(cr);
      ellipse(cr, ex, eye_y, er * 1.25, er * 1.05);
      cairo_clip(cr);
      // The lid starts 1.2 eye radii above the centre and grows down. At closure 1 it is 2.25 high
      // and ends 1.05 below, past the bottom of the eye.
      cairo_rectangle(cr, ex - er * 1.4, eye_y - er * 1.2, er * 2.8, er * 2.2 * closure + er * 0.05);
      fill(cr, lid);
      cairo_restore(cr);
      if (closure > 0.9)
        limb(cr, ex - er * 1.15, eye_y + er * 0.2, ex + er * 1.15, eye_y + er * 0.2, r * 0.05, ink);
    }
    // brows
    double inner = 0, outer = 0;
    // y points down, so a positive offset lowers the inner end of the brow into a frown, strongest
    // for "angry". The moods in the next line raise it, and surprise lifts both ends.
    if (mood == "angry" || mood == "stern") inner = mood == "angry" ? r * 0.16 : r * 0.07;
    if (mood == "worried" || mood == "sad" || mood == "crying" || mood == "scared") inner = -r * 0.12;
    if (mood == "surprised") inner = outer = -r * 0.1;
    double by = eye_y - r * 0.3;
    // Subtracting side * er places the first point towards the nose on either eye, so `inner`
    // means the same for both brows.
    limb(cr, ex - side * er * 1.2, by + inner, ex + side * er * 1.3, by + outer, r * 0.07, ink);
  }
  // mouth
  double my = cy + r * 0.5;
  set_colour(cr, ink);
  cairo_set_line_width(cr, r * 0.07);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  if (mood == "smile") {
    // Angles from 0.2 to 0.8 pi are the lower part of a circle, a smile; the sad arc below uses
    // 1.2 to 1.8 pi, the upper part, for drooping corners.
    cairo_arc(cr, cx, my - r * 0.2, r * 0.3, M_PI * 0.2, M_PI * 0.8);
    cairo_stroke(cr);
  } else if (mood == "sad" || mood == "crying" || mood == "worried") {
    cairo_arc(cr, cx, my + r * 0.22, r * 0.24, M_PI * 1.2, M_PI * 1.8);
    cairo_stroke(cr);
  } else if (mood == "surprised" || mood == "scared") {
    ellipse(cr, cx, my, r * 0.13, r * 0.17);
    cairo_fill(cr);
  } else if (mood == "angry") {
    cairo_move_to(cr, cx - r * 0.25, my + r * 0.06);
    cairo_line_to(cr, cx + r * 0.25, my - r * 0.04);
    cairo_stroke(cr);
  } else {
    // The straight mouth is the default, used for "neutral", "stern" and moods not named above.
    cairo_move_to(cr, cx - r * 0.22, my);
    cairo_line_to(cr, cx + r * 0.22, my);
    cairo_stroke(cr);
  }
  if (mood == "crying") {
    for (int side : {-1, 1}) {
      double tx = cx + side * dx, ty = eye_y + er * 1.6;
      // Each tear is built of two mirrored curves from a pointed top just under the eye.
      cairo_move_to(cr, tx, ty - r * 0.08);
      cairo_curve_to(cr, tx + r * 0.07, ty + r * 0.05, tx + r * 0.05, ty + r * 0.15, tx, ty + r * 0.15);
      cairo_curve_to(cr, tx - r * 0.05, ty + r * 0.15, tx - r * 0.07, ty + r * 0.05, tx, ty - r * 0.08);
      fill(cr, {0.55, 0.8, 1.0}, 0.9);
    }
  }
  if (mood == "smile") {
    for (int side : {-1, 1}) {
      ellipse(cr, cx + side * r * 0.55, cy + r * 0.3, r * 0.14, r * 0.08);
      fill(cr, {1.0, 0.45, 0.45}, 0.35);
    }
  }
  if (ch == "father") {
    // a bushy moustache
    set_colour(cr, {0.7, 0.7, 0.7});
    // ellipse() opens its own sub-path, so both halves can share one fill without a line between
    // them. The moustache comes after the mouth and lies over it where they meet.
    ellipse(cr, cx - r * 0.17, my - r * 0.16, r * 0.2, r * 0.09);
    ellipse(cr, cx + r * 0.17, my - r * 0.16, r * 0.2, r * 0.09);
    cairo_fill(cr);
  } else if (ch == "clerk") {
    limb(cr, cx - r * 0.2, my - r * 0.16, cx + r * 0.2, my - r * 0.16, r * 0.05, {0.12, 0.1, 0.08});
  }
}

}  // namespace

// The frame number is ignored: a body looks the same in each of its frames.
void paint_body(cairo_t* cr, const SpriteSpec& s, int) {
  std::string ch = s.look.get("char");
  Rgb c = hex_colour(s.look.get("colour"), {0.5, 0.5, 0.6});
  // Without a usable "head" entry the head is centred, a fifth of the way down: a 400 x 1000
  // sprite gets (200, 200) with radius 60.
  Head h = parse_head(s.look, {s.width / 2.0, s.height * 0.2, s.width * 0.15});
  if (ch == "mother")
    body_mother(cr, s, h, c);
  else if (ch == "father")
    body_father(cr, s, h, c);
  else if (ch == "clerk")
    body_clerk(cr, s, h, c);
  else if (ch == "lisbel")
    body_lisbel(cr, s, h, c);
  else if (ch == "charwoman")
    body_charwoman(cr, s, h, c);
  else if (ch == "tenants")
    body_tenants(cr, s, h, c);
  else if (ch == "bug")
    body_bug(cr, s, c);
  else if (ch == "nuvi" || ch == "ysa")
    body_mascot(cr, s, h, c, ch == "ysa");
  else if (ch == "robot") {
    // The robot is laid out in fractions of the sprite and makes no use of `h`. Treads and arms
    // are painted first, so the torso covers where they join.
    double w = s.width, hgt = s.height;
    Rgb metal = c, dark = scale(c, 0.65);
    // treads
    rounded_rect(cr, w * 0.08, hgt * 0.9, w * 0.84, hgt * 0.1, hgt * 0.05);
    set_colour(cr, {0.2, 0.2, 0.22});
    cairo_fill(cr);
    // arms
    limb(cr, w * 0.16, hgt * 0.48, w * 0.06, hgt * 0.8, w * 0.09, dark);
    limb(cr, w * 0.84, hgt * 0.48, w * 0.94, hgt * 0.8, w * 0.09, dark);
    // torso with a chest panel
    rounded_rect(cr, w * 0.16, hgt * 0.44, w * 0.68, hgt * 0.47, w * 0.06);
    set_colour(cr, metal);
    cairo_fill(cr);
    rounded_rect(cr, w * 0.3, hgt * 0.52, w * 0.4, hgt * 0.22, w * 0.03);
    set_colour(cr, scale(metal, 0.55));
    cairo_fill(cr);
    for (int k = 0; k < 4; ++k) {
      cairo_arc(cr, w * (0.36 + k * 0.09), hgt * 0.6, w * 0.025, 0, 2 * M_PI);
      // The four lamps take hues 0, 80, 160 and 240, which keeps them clearly apart.
      set_colour(cr, hsv(k * 80, 0.7, 1));
      cairo_fill(cr);
    }
    // neck, head and antenna
    cairo_rectangle(cr, w * 0.42, hgt * 0.39, w * 0.16, hgt * 0.06);
    set_colour(cr, dark);
    cairo_fill(cr);
    rounded_rect(cr, w * 0.24, hgt * 0.06, w * 0.52, hgt * 0.34, w * 0.06);
    set_colour(cr, lighten(metal, 0.15));
    cairo_fill(cr);
    limb(cr, w * 0.5, hgt * 0.06, w * 0.5, hgt * 0.01, w * 0.02, dark);
    cairo_arc(cr, w * 0.5, hgt * 0.012, w * 0.025, 0, 2 * M_PI);
    set_colour(cr, {1, 0.3, 0.3});
    cairo_fill(cr);
    shade_left_to_right(cr, 0, w, hgt);
  } else {
    Head fallback{s.width / 2.0, s.height * 0.2, s.width * 0.15};
    // A character with no painter of its own gets a plain figure in the default Person
    // proportions, so the sprite is not left empty.
    person(cr, fallback, s.height, c, {}, head_colour(c));
  }
}

void paint_face(cairo_t* cr, const SpriteSpec& s, int frame) {
  std::string ch = s.look.get("char"), mood = s.look.get("mood", "neutral");
  bool talk = s.look.get("mode") == "talk";
  // At least 1, because the mouth formula divides by n. The blink divides by n - 1 and is
  // therefore used only for n above 1; 5 frames give closures of about 0, 0.71, 1, 0.71 and 0.
  int n = std::max(1, s.frames);
  // idle faces blink over their frames and end open; talking faces open and close the mouth
  double closure = (!talk && n > 1) ? std::sin(M_PI * frame / (n - 1)) : 0;
  // sin(pi) comes out as a tiny nonzero number in floating point. Snapping it to 0 keeps the last
  // frame truly open, as paint_cast_face draws a lid for anything above 0.
  if (closure < 1e-6) closure = 0;
  // Divides by n rather than n - 1 because the talking frames loop: 4 frames give 0, 0.5, 1 and
  // 0.5, and the closed mouth comes round again with frame 0.
  double mouth = talk ? 0.5 - 0.5 * std::cos(2 * M_PI * frame / n) : 0;
  if (ch == "nuvi" || ch == "ysa") {
    paint_mascot_face(cr, s.width, s.height, ch, mood, talk, closure, mouth);
  } else if (ch == "robot") {
    paint_robot_face(cr, s.width, s.height, mood, talk, closure, mouth);
  } else {
    Rgb c = hex_colour(s.look.get("colour"), {0.5, 0.5, 0.6});
    // The cast face needs a square, so the shorter side sets its size. It receives no mouth
    // opening; these faces move only their eyes.
    paint_cast_face(cr, std::min(s.width, s.height), ch, mood, c, closure);
  }
}

void paint_attachment(cairo_t* cr, const SpriteSpec& s, int) {
  std::string shape = s.look.get("shape");
  Rgb c = hex_colour(s.look.get("colour"), {0.3, 0.3, 0.3});
  double w = s.width, h = s.height;
  if (shape == "hat") {
    // The brim is painted first, then the crown over it, then the band. The hat ignores "head" and
    // returns before that entry is read.
    ellipse(cr, w / 2, h * 0.82, w * 0.49, h * 0.16);
    fill(cr, c);
    cairo_move_to(cr, w * 0.22, h * 0.82);
    cairo_curve_to(cr, w * 0.2, h * 0.1, w * 0.8, h * 0.1, w * 0.78, h * 0.82);
    cairo_close_path(cr);
    fill(cr, lighten(c, 0.08));
    cairo_rectangle(cr, w * 0.22, h * 0.62, w * 0.56, h * 0.1);
    fill(cr, {0.55, 0.15, 0.15});
    return;
  }
  // For the shapes below, hair is placed around this head, which has to agree with the body's for
  // the two to line up.
  Head head = parse_head(s.look, {w / 2, h * 0.4, w * 0.25});
  if (shape == "hair_back") {
    double r = head.r;
    // The outline goes over the crown, down the right side, along a wavy lower edge and back up
    // the left side. Widths follow the head radius, while the ends follow the sprite height.
    cairo_move_to(cr, head.x - r * 1.25, head.y);
    cairo_curve_to(cr, head.x - r * 1.4, head.y - r * 1.6, head.x + r * 1.4, head.y - r * 1.6,
                   head.x + r * 1.25, head.y);
    cairo_curve_to(cr, head.x + r * 1.5, head.y + r * 1.5, head.x + r * 1.3, h * 0.9, head.x + r * 0.9,
                   h * 0.98);
    cairo_curve_to(cr, head.x + r * 0.4, h * 0.9, head.x, h * 0.99, head.x - r * 0.4, h * 0.92);
    cairo_curve_to(cr, head.x - r * 0.9, h * 0.99, head.x - r * 1.4, h * 0.9, head.x - r * 1.45,
                   head.y + r * 1.5);
    cairo_close_path(cr);
    fill(cr, c);
    set_colour(cr, scale(c, 0.75));
    cairo_set_line_width(cr, r * 0.05);
    // Seven strands fan out slightly on their way down. They gather in one path and are stroked
    // once after the loop.
    for (int k = -3; k <= 3; ++k) {
      cairo_move_to(cr, head.x + k * r * 0.3, head.y + r * 0.9);
      cairo_curve_to(cr, head.x + k * r * 0.35, head.y + r * 1.8, head.x + k * r * 0.4, h * 0.7,
                     head.x + k * r * 0.38, h * 0.9);
    }
    cairo_stroke(cr);
  } else if (shape == "hair_front") {
    double r = head.r;
    // bangs over the forehead, side locks down past the cheeks
    cairo_move_to(cr, head.x - r * 1.08, head.y + r * 0.2);
    cairo_curve_to(cr, head.x - r * 1.2, head.y - r * 1.3, head.x + r * 1.2, head.y - r * 1.3,
                   head.x + r * 1.08, head.y + r * 0.2);
    cairo_line_to(cr, head.x + r * 1.0, head.y + r * 1.3);
    cairo_line_to(cr, head.x + r * 0.75, head.y + r * 0.2);
    // Six points cross from 0.75 to -0.75 radii in steps of 0.3, alternating between 0.38 and 0.62
    // above the centre, which gives the fringe its jagged edge.
    for (int k = 0; k <= 5; ++k) {
      double x = head.x + r * 0.75 - k * r * 0.3;
      cairo_line_to(cr, x, head.y - r * (k % 2 ? 0.62 : 0.38));
    }
    cairo_line_to(cr, head.x - r * 0.75, head.y + r * 0.2);
    cairo_line_to(cr, head.x - r * 1.0, head.y + r * 1.3);
    cairo_close_path(cr);
    fill(cr, c);
    ellipse(cr, head.x - r * 0.35, head.y - r * 0.85, r * 0.3, r * 0.08);
    fill(cr, {1, 1, 1}, 0.25);
  } else if (shape == "arm") {
    double sx = s.look.num("shoulder", w * 0.8), sy = 0;
    std::string sh = s.look.get("shoulder");
    // The part of "shoulder" behind the comma is the height: "80,12" gives 12. Without a comma sy
    // stays 0, the top edge of the sprite.
    if (size_t comma = sh.find(','); comma != std::string::npos) sy = std::atof(sh.c_str() + comma + 1);
    double ex = w * 0.45, ey = h * 0.45, hx = w * 0.22, hy = h * 0.8;
    // Upper arm and forearm share the elbow point, where their round caps overlap and close the
    // joint; the hand goes over the end of the forearm.
    limb(cr, sx, sy, ex, ey, w * 0.2, c);
    limb(cr, ex, ey, hx, hy, w * 0.17, scale(c, 0.9));
    cairo_arc(cr, hx, hy + h * 0.04, w * 0.11, 0, 2 * M_PI);
    fill(cr, kSkin);
  } else {
    // An unrecognised shape fills the sprite with a plain rounded plate, so it is still visible.
    rounded_rect(cr, 0, 0, w, h, std::min(w, h) * 0.2);
    fill(cr, c);
  }
}

}  // namespace assetgen
