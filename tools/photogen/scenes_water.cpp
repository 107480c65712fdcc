// Scenes by the water: a beach with a headland, a lighthouse on a rocky point.
#include "photogen/scenes.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "photogen/noise.h"
#include "photogen/sky.h"
#include "photogen/terrain.h"

namespace mrl::photogen {
namespace {

// Returns the shore's pixel row for a column. Noise makes it waver, and the last term lifts it to
// the right: with a unit of 1000, shoreY 0.74 and noise at its middle, column 0 gives 740 and
// column 1000 gives 710.
float shoreLine(int x, float unit, std::uint32_t seed, float shoreY) {
    const float u = static_cast<float>(x) / unit;
    return (shoreY + 0.05f * (fbm(u * 0.9f, 0.2f, seed, 3) - 0.5f) - 0.03f * u) * unit;
}

// Rows y and shore are in pixels, u and v in units of h. The caller passes only points at or below
// the shore, so the distance is not negative.
Color beachPixel(float y, float shore, float u, float v, float h, std::uint32_t seed) {
    const float below = (y - shore) / h;
    const Color wet = rgb(150, 128, 96);
    const Color dry = rgb(226, 206, 166);
    const float ripples = fbm(u * 30.0f, v * 120.0f, seed + 2, 3);
    // Multiplying by h returns to pixel scale, so the grain changes from pixel to pixel while the
    // ripples spread over many.
    const float grain = hashUnit(static_cast<int>(u * h), static_cast<int>(v * h), seed + 3);
    // With h = 1000 the sand starts to dry 5 pixels below the shore and is fully dry at 60.
    Color c = mixColor(wet, dry, smoothStep(0.005f, 0.06f, below));
    // Sand still wet from the last wave shines with the sky's colour.
    c = mixColor(c, rgb(170, 190, 205), 0.35f * (1.0f - smoothStep(0.0f, 0.02f, below)));
    return c * (0.88f + 0.16f * ripples + 0.08f * (grain - 0.5f));
}

// Sand from the shore line down, shallow water above it, and the foam where the waves run out.
void paintBeach(Canvas& canvas, float shoreY, std::uint32_t seed) {
    const float h = canvas.unit();
    const Color shallow = rgb(64, 170, 170);
    for (int x = 0; x < canvas.width(); ++x) {
        const float shore = shoreLine(x, h, seed, shoreY);
        const float u = static_cast<float>(x) / h;
        // Rows more than 0.12 units above the shore keep the open sea as it is; the maximum stops
        // a high shore line from giving a negative row.
        const int first = std::max(0, static_cast<int>(shore - 0.12f * h));
        for (int y = first; y < canvas.height(); ++y) {
            const float fy = static_cast<float>(y);
            const float v = fy / h;
            if (fy < shore) {
                // Shallow water turns turquoise, and the last wave breaks into foam.
                const float near = smoothStep(shore - 0.12f * h, shore, fy);
                // The tint is zero at the first row, so no seam shows against the open sea, and it
                // reaches 55 percent at the shore.
                Color c = mixColor(canvas.at(x, y), shallow * (0.9f + 0.2f * near), near * 0.55f);
                const float foam = fbm(u * 14.0f, v * 70.0f, seed + 4, 4);
                const float crest = fbm(u * 6.0f, v * 40.0f, seed + 5, 3);
                // Two bell curves place the foam, one at the shore and a narrower one 0.05 units
                // above it. With h = 1000 the first has dropped to 0.37 ten pixels out, and the
                // second peaks 50 pixels out.
                const float band = std::exp(-std::pow((shore - fy) / (0.01f * h), 2.0f));
                const float wave =
                    std::exp(-std::pow((shore - 0.05f * h - fy) / (0.006f * h), 2.0f));
                // The factor of 1.3 and the sum of two bands can pass 1, so the result is clamped
                // before it is used as a mixing weight.
                const float white = clamp01(band * smoothStep(0.4f, 0.62f, foam) * 1.3f +
                                            wave * smoothStep(0.5f, 0.7f, crest));
                canvas.at(x, y) = mixColor(c, rgb(242, 246, 244), white);
            } else {
                canvas.at(x, y) = beachPixel(fy, shore, u, v, h, seed);
            }
        }
    }
}

} // namespace

void paintSeaside(Canvas& canvas, std::uint32_t seed) {
    Rng rng(seed);
    SkyStyle sky{rgb(40, 110, 200), rgb(196, 222, 240), 0.47f, rng.range(0.2f, 0.5f), 0.1f};
    sky.glow = 0.2f;
    paintSky(canvas, sky);
    CloudStyle clouds;
    clouds.cover = rng.range(0.3f, 0.42f);
    clouds.bottom = 0.45f;
    clouds.scale = 2.2f;
    paintClouds(canvas, clouds, sky, seed + 1);
    RidgeStyle headland{0.42f, 0.06f, 2.0f, 0.3f, rgb(80, 104, 64), rgb(180, 204, 224),
                        0.45f, 0.0f};
    headland.texture = 0.5f;
    headland.from = 0.62f;
    headland.to = 1.6f;
    // The light comes from the left because the sun is drawn between 0.2 and 0.5 of the width.
    headland.lightFromRight = -1.0f;
    paintRidge(canvas, headland, seed + 2);
    WaterStyle sea;
    // Matches the sky's horizon of 0.47, so the sea begins where the sky ends; the two should move
    // together.
    sea.top = 0.47f;
    sea.tint = rgb(20, 70, 120);
    sea.ripple = 2.0f;
    sea.reflectivity = 0.6f;
    paintWater(canvas, sea, seed + 3);
    paintBeach(canvas, 0.74f, seed + 4);
}

namespace {

// Foam where the sea meets the foot of the rocks.
void paintSurf(Canvas& canvas, const RidgeStyle& rocks, float seaTop, std::uint32_t seed) {
    const float h = canvas.unit();
    // Each row below scans these heights again, so they are worked out once per column.
    std::vector<float> crest(static_cast<size_t>(canvas.width()));
    for (int x = 0; x < canvas.width(); ++x)
        crest[static_cast<size_t>(x)] = ridgeCrest(rocks, x, canvas.width(), h, seed);
    for (int y = static_cast<int>(seaTop * h); y < canvas.height(); ++y) {
        // The rock's right edge on this row.
        int edge = -1;
        // The scan starts at the left border and stops at the first column whose crest lies below
        // this row. It finds the end of the rock joined to that border, and edge stays -1 when
        // column 0 is already open water.
        for (int x = 0;
             x < canvas.width() && crest[static_cast<size_t>(x)] <= static_cast<float>(y); ++x)
            edge = x;
        if (edge < 0)
            continue;
        // Foam widens towards the viewer: with a unit of 1000 and the sea's top at 0.6, it reaches
        // 10 pixels at the top and 20 at row 800.
        const float reach = (0.01f + 0.05f * (static_cast<float>(y) / h - seaTop)) * h;
        for (int x = edge + 1;
             x < std::min(canvas.width(), edge + 1 + static_cast<int>(reach * 1.5f)); ++x) {
            const float d = static_cast<float>(x - edge) / reach;
            const float foam = fbm(static_cast<float>(x) / h * 40.0f,
                                   static_cast<float>(y) / h * 90.0f, seed + 1, 3);
            // The first factor stays full for a third of the reach and is gone at its end; the
            // noise breaks up what is left.
            canvas.blend(x, y, rgb(236, 242, 244),
                         clamp01((1.0f - d) * 1.5f) * smoothStep(0.35f, 0.6f, foam));
        }
    }
}

// The tapering tower, white with two red bands, lit from the right.
void drawTower(QPainter& p, float x, float base, float height) {
    const float bottomHalf = height * 0.11f;
    const float topHalf = height * 0.075f;
    const float top = base - height * 0.8f;
    QPainterPath tower;
    tower.moveTo(x - bottomHalf, base);
    tower.lineTo(x - topHalf, top);
    tower.lineTo(x + topHalf, top);
    tower.lineTo(x + bottomHalf, base);
    tower.closeSubpath();
    // Lit from the right: the left side falls into shade.
    QLinearGradient body(x - bottomHalf, 0, x + bottomHalf, 0);
    body.setColorAt(0.0, QColor(150, 150, 160));
    body.setColorAt(0.55, QColor(236, 234, 228));
    body.setColorAt(1.0, QColor(250, 248, 240));
    p.fillPath(tower, body);
    QLinearGradient red(x - bottomHalf, 0, x + bottomHalf, 0);
    red.setColorAt(0.0, QColor(96, 20, 22));
    red.setColorAt(0.55, QColor(176, 36, 34));
    red.setColorAt(1.0, QColor(200, 50, 44));
    for (int band = 0; band < 2; ++band) {
        // This is the lower edge of a band. The bands cover 0.22 to 0.34 and 0.50 to 0.62 of the
        // height.
        const float y0 = base - height * (0.22f + 0.28f * band);
        QPainterPath stripe;
        stripe.addRect(
            QRectF(x - bottomHalf * 1.1f, y0 - height * 0.12f, bottomHalf * 2.2f, height * 0.12f));
        // The rectangle is wider than the tower, so cutting it with the tower's outline gives the
        // band the same slanting sides.
        p.fillPath(stripe.intersected(tower), red);
    }
}

// The gallery, the glazed lamp room and its dome on top of the tower.
void drawLantern(QPainter& p, float x, float top, float topHalf, float height) {
    const QRectF gallery(x - topHalf * 1.35f, top - height * 0.025f, topHalf * 2.7f,
                         height * 0.025f);
    p.fillRect(gallery, QColor(40, 40, 44));
    // The lamp room ends 0.12 - 0.095 = 0.025 of the height above the tower, exactly where the
    // gallery begins.
    const QRectF lantern(x - topHalf * 0.8f, top - height * 0.12f, topHalf * 1.6f, height * 0.095f);
    QLinearGradient glass(lantern.left(), 0, lantern.right(), 0);
    glass.setColorAt(0.0, QColor(120, 110, 70));
    glass.setColorAt(0.6, QColor(250, 236, 170));
    glass.setColorAt(1.0, QColor(200, 190, 140));
    p.fillRect(lantern, glass);
    p.setPen(QPen(QColor(30, 30, 34), std::max(1.0f, height * 0.006f)));
    for (int i = 1; i < 3; ++i) {
        const float lx = lantern.left() + lantern.width() * i / 3.0f;
        p.drawLine(QPointF(lx, lantern.top()), QPointF(lx, lantern.bottom()));
    }
    p.setPen(Qt::NoPen);
    QPainterPath dome;
    dome.moveTo(lantern.left() - topHalf * 0.1f, lantern.top());
    // A quadratic curve rises only half way to its control point, so the dome is 0.035 of the
    // height tall and the whole building ends at 0.955.
    dome.quadTo(x, lantern.top() - height * 0.07f, lantern.right() + topHalf * 0.1f, lantern.top());
    dome.closeSubpath();
    p.fillPath(dome, QColor(60, 30, 30));
}

void drawLighthouse(QPainter& p, float x, float base, float height) {
    const float topHalf = height * 0.075f;
    const float top = base - height * 0.8f;
    drawTower(p, x, base, height);
    drawLantern(p, x, top, topHalf, height);
}

} // namespace

void paintLighthouse(Canvas& canvas, std::uint32_t seed) {
    Rng rng(seed);
    // The sun at 0.85 fits the fixed gradients of tower and lantern, which are lit from the right.
    SkyStyle sky{rgb(50, 100, 176), rgb(204, 218, 230), 0.6f, 0.85f, 0.12f};
    sky.glow = 0.25f;
    paintSky(canvas, sky);
    CloudStyle clouds;
    clouds.cover = rng.range(0.4f, 0.5f);
    clouds.bottom = 0.58f;
    clouds.scale = 2.0f;
    paintClouds(canvas, clouds, sky, seed + 1);
    WaterStyle sea;
    sea.top = 0.6f;
    sea.tint = rgb(24, 64, 100);
    sea.ripple = 2.0f;
    sea.reflectivity = 0.6f;
    paintWater(canvas, sea, seed + 2);

    RidgeStyle rocks{0.66f, 0.04f, 2.5f, 0.35f, rgb(120, 108, 92), rgb(190, 204, 220), 0.0f, 0.0f};
    rocks.from = -1.0f;
    rocks.to = 0.75f;
    rocks.texture = 1.2f;
    rocks.turf = 0.02f;
    paintRidge(canvas, rocks, seed + 3);
    // The seed and style have to be those given to paintRidge, or the foam would follow a
    // different outline. The 0.6 repeats the sea's top.
    paintSurf(canvas, rocks, 0.6f, seed + 3);

    const float h = canvas.unit();
    const float towerX = 0.38f * static_cast<float>(canvas.width());
    // The same seed again gives the height of the painted rock under the tower. The foot is set
    // 0.02 units below it, so the base overlaps the rock instead of resting on a single point.
    const float crest = ridgeCrest(rocks, static_cast<int>(towerX), canvas.width(), h, seed + 3);
    QImage layer(canvas.width(), canvas.height(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    QPainter painter(&layer);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    drawLighthouse(painter, towerX, crest + 0.02f * h, 0.42f * h);
    painter.end();
    canvas.composite(layer);
}

} // namespace mrl::photogen
