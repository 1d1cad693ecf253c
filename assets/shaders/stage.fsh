#version 330 core
in vec2 v_vTexcoord;
in vec4 v_vColour;
uniform sampler2D orvik_BaseTexture;
uniform float in_Amount;      // strength, 0..1 (may overshoot while easing)
uniform vec2 in_Mouse;        // pointer, pixels from the draw origin
uniform vec2 in_Offset;       // the draw origin in the room
uniform vec2 in_Resolution;   // size of the drawn image in pixels
uniform float in_Time;        // seconds the shader has run
out vec4 out_Colour;

// The stage look of the tour: darker corners, a warm grade, a faint flicker of the lamps
// and a soft pool of light that follows the pointer.
void main() {
  vec4 c = texture(orvik_BaseTexture, v_vTexcoord) * v_vColour;
  vec2 res = max(in_Resolution, vec2(1.0));
  vec2 d = v_vTexcoord - vec2(0.5);
  float vignette = clamp(1.0 - dot(d, d) * 1.1, 0.0, 1.0);
  vec2 to_light = (v_vTexcoord * res - in_Mouse) / res.y;
  float light = exp(-dot(to_light, to_light) * 7.0) * 0.16;
  float flicker = 1.0 + 0.015 * sin(in_Time * 6.3) * sin(in_Time * 2.1);
  vec3 warm = c.rgb * vec3(1.04, 1.0, 0.93);
  vec3 graded = warm * vignette * flicker + vec3(1.0, 0.86, 0.62) * light * c.a;
  out_Colour = vec4(mix(c.rgb, clamp(graded, 0.0, 1.0), clamp(in_Amount, 0.0, 1.0)), c.a);
}
