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
uniform float tint_r;
uniform float tint_g;
uniform float tint_b;

void main() {
  vec4 c = texture(orvik_BaseTexture, v_vTexcoord) * v_vColour;
  vec3 tint = vec3(tint_r, tint_g, tint_b);
  if (tint == vec3(0.0)) tint = vec3(1.0, 0.85, 0.62);
  out_Colour = vec4(mix(c.rgb, c.rgb * tint, clamp(in_Amount, 0.0, 1.0)), c.a);
}
