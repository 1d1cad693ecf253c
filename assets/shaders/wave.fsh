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

// Each row of pixels moves sideways by up to 6 px, the wave travelling down the image.
void main() {
  vec2 res = max(in_Resolution, vec2(1.0));
  float row = v_vTexcoord.y * res.y;
  float shift = sin(row * 0.045 + in_Time * 3.0) * 6.0 * in_Amount;
  vec2 uv = v_vTexcoord + vec2(shift / res.x, 0.0);
  out_Colour = texture(orvik_BaseTexture, uv) * v_vColour;
}
