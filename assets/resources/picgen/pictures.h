// The resource pictures, each made by code from nothing but its parameters.
#pragma once

#include "assets/resources/picgen/canvas.h"

namespace host {
const BakedFont& titleFont();  // large bold face baked for the intro title
}

namespace picgen {

// 64x64 texture images, in resource-id order 5004 to 5013.
Canvas bricksTexture();
Canvas checkerTexture();
Canvas woodTexture();
Canvas marbleTexture();
Canvas stripesTexture();
Canvas dotsTexture();
Canvas numberTilesTexture();
Canvas ringsTexture();
Canvas emblemTexture();  // the default texture
Canvas wavesTexture();

Canvas fieldTexture();       // 128x128 tiles that show perspective
Canvas sceneBackground();    // 320x320 sky and hills
Canvas introPicture();       // 176x200 title picture
Canvas transformIcon();      // 28x28 main-menu pictures
Canvas projectionIcon();
Canvas lightingIcon();
Canvas textureIcon();

// Repeating value noise in [0, 1] with the given period in cells.
float tileNoise(float x, float y, int period, std::uint32_t seed);
float tileFractal(float x, float y, int period, std::uint32_t seed, int octaves);

}  // namespace picgen
