#version 330 core
// Shared vertex stage: target pixels to clip space, colour and texture coordinate through.
in vec2 in_Position;
in vec4 in_Colour;
in vec2 in_TextureCoord;
uniform mat4 orvik_WorldViewProjection;
out vec2 v_vTexcoord;
out vec4 v_vColour;
void main() {
  gl_Position = orvik_WorldViewProjection * vec4(in_Position, 0.0, 1.0);
  v_vTexcoord = in_TextureCoord;
  v_vColour = in_Colour;
}
