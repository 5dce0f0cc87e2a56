// 4x4 matrix product and HSV <-> RGB conversions. Pure functions, no state.
#include "ambit.h"

#include <cmath>

extern "C" void ambit_matrix_multiply(float *out, const float *a, const float *b) {
    for (int c = 0; c < 4; c++) {
        for (int r = 0; r < 4; r++) {
            float sum = a[0 * 4 + r] * b[c * 4 + 0];
            sum += a[1 * 4 + r] * b[c * 4 + 1];
            sum += a[2 * 4 + r] * b[c * 4 + 2];
            sum += a[3 * 4 + r] * b[c * 4 + 3];
            out[c * 4 + r] = sum;
        }
    }
}

namespace {
float clamp01(float x) { return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x); }
}  // namespace

extern "C" void ambit_hsv_to_rgb(float *out, float hue, float saturation, float value) {
    // Hue 1 itself stays 1 (it lands in the last sector and is red again).
    if (hue > 1.0f || hue < 0.0f) hue -= std::floor(hue);
    saturation = clamp01(saturation);
    value = clamp01(value);
    float d = hue * 6.0f;
    float low = (1.0f - saturation) * value;
    float span = value - low;
    // A hue that is not a number has no sector; converting it to int would be
    // undefined, so it takes the catch-all sector.
    int sector = d >= 0.0f && d <= 6.0f ? static_cast<int>(d) : 6;
    switch (sector) {
        case 0:
            out[0] = value, out[1] = span * d + low, out[2] = low;
            break;
        case 1:
            out[0] = span * (2.0f - d) + low, out[1] = value, out[2] = low;
            break;
        case 2:
            out[0] = low, out[1] = value, out[2] = span * (d - 2.0f) + low;
            break;
        case 3:
            out[0] = low, out[1] = span * (4.0f - d) + low, out[2] = value;
            break;
        case 4:
            out[0] = span * (d - 4.0f) + low, out[1] = low, out[2] = value;
            break;
        default:
            out[0] = value, out[1] = low, out[2] = span * (6.0f - d) + low;
            break;
    }
}

extern "C" void ambit_rgb_to_hsv(float *out, float red, float green, float blue) {
    // Ties go to the first branch that applies; the order matters.
    float h, s, v;
    if (green > red && blue > red && blue > green) {
        v = blue, s = 1.0f - red / blue, h = (4.0f - (green - red) / (blue - red)) / 6.0f;
    } else if (green > red && blue > red) {
        v = green, s = 1.0f - red / green, h = ((blue - red) / (green - red) + 2.0f) / 6.0f;
    } else if (green > red) {
        v = green, s = 1.0f - blue / green, h = (2.0f - (red - blue) / (green - blue)) / 6.0f;
    } else if (blue > red) {
        v = blue, s = 1.0f - green / blue, h = ((red - green) / (blue - green) + 4.0f) / 6.0f;
    } else if (blue > green) {
        v = red, s = 1.0f - green / red, h = (6.0f - (blue - green) / (red - green)) / 6.0f;
    } else if (red == green && green == blue) {
        h = 0.0f, s = 0.0f, v = red;
    } else {
        v = red, s = 1.0f - blue / red, h = ((green - blue) / (red - blue)) / 6.0f;
    }
    out[0] = h;
    out[1] = s;
    out[2] = v;
}
