// The plain per-pointer walk of the element list, newest first: what the
// resolver must agree with (tests) and what it is measured against (bench).
#ifndef QUIVER_ELEMENT_REFERENCE_H
#define QUIVER_ELEMENT_REFERENCE_H

#include "q_element_resolve.h"

#include <cmath>
#include <random>
#include <vector>

inline int reference_nearest(const QElement *list, uint count, float px, float py) {
    float best = Q_ELEMENT_REACH;
    int result = -1;
    for (int i = int(count) - 1; i >= 0; i--) {
        const float *g = list[i].geometry;
        float d;
        switch (list[i].kind) {
            case QUIVER_ELEMENT_POINT:
                d = (px - g[0]) * (px - g[0]) + (py - g[1]) * (py - g[1]);
                break;
            case QUIVER_ELEMENT_LINE: {
                float dx = g[3] - g[0], dy = g[4] - g[1], l2 = dx * dx + dy * dy;
                float t = l2 > 0 ? ((px - g[0]) * dx + (py - g[1]) * dy) * (1.0f / l2) : 0;
                t = std::fmin(1.0f, std::fmax(0.0f, t));
                float ex = g[0] + t * dx - px, ey = g[1] + t * dy - py;
                d = ex * ex + ey * ey;
                break;
            }
            case QUIVER_ELEMENT_QUAD:
                if (q_quad_contains(g, px, py)) return result >= 0 ? result : i;
                continue;
            default:
                continue;
        }
        if (d < best) {
            best = d;
            result = i;
        }
    }
    return result;
}

// A crowded scene over the middle of the view: mostly points, some short
// lines and a few small panels, all with the given id.
inline std::vector<QElement> random_scene(std::mt19937 &random, int count, void *id) {
    std::uniform_real_distribution<float> where(-0.6f, 0.6f), small(0.005f, 0.2f);
    std::vector<QElement> list;
    for (int i = 0; i < count; i++) {
        QElement e = {};
        e.id = id;
        float x = where(random), y = where(random);
        float *g = e.geometry;
        int kind = int(random() % 20);
        if (kind < 12) {
            e.kind = QUIVER_ELEMENT_POINT;
            g[0] = x, g[1] = y, g[2] = -1;
        } else if (kind < 19) {
            e.kind = QUIVER_ELEMENT_LINE;
            g[0] = x, g[1] = y, g[2] = -1;
            g[3] = x + small(random) - 0.1f, g[4] = y + small(random) - 0.1f, g[5] = -1;
        } else {
            // panels turned either way, and the odd crossed or collapsed one
            e.kind = QUIVER_ELEMENT_QUAD;
            float w = small(random), h = small(random), angle = float(random() % 628) * 0.01f;
            float c = std::cos(angle), s = std::sin(angle);
            float local[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
            int order[4] = {0, 1, 2, 3};
            switch (random() % 6) {
                case 0:
                    order[1] = 3, order[3] = 1;
                    break;  // clockwise
                case 1:
                    order[2] = 3, order[3] = 2;
                    break;  // crossed
                case 2:
                    order[1] = 0;
                    break;  // a corner twice
                default:
                    break;
            }
            for (int k = 0; k < 4; k++) {
                const float *p = local[order[k]];
                g[k * 3] = x + c * p[0] - s * p[1];
                g[k * 3 + 1] = y + s * p[0] + c * p[1];
                g[k * 3 + 2] = -1;
            }
            g[12] = (g[0] + g[3] + g[6] + g[9]) / 4, g[13] = (g[1] + g[4] + g[7] + g[10]) / 4;
        }
        list.push_back(e);
    }
    return list;
}

#endif
