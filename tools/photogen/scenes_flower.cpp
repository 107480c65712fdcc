// A sunflower close up against a soft summer background (a square picture).
#include "photogen/scenes.h"

#include <cmath>

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include "photogen/blur.h"
#include "photogen/noise.h"

namespace mrl::photogen {
namespace {

// Successive florets in drawFlowerHead turn by this golden angle, in radians, so they never line
// up in spokes and the disc fills evenly.
constexpr float kGoldenAngle = 2.39996323f;

// Out-of-focus field: sky above, a blur of green and yellow below, a few bright discs.
void paintBokeh(Canvas& canvas, std::uint32_t seed) {
    const float h = canvas.unit();
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            const float u = static_cast<float>(x) / h;
            const float v = static_cast<float>(y) / h;
            // The noise varies with x alone, as its second coordinate is fixed, so the edge
            // between sky and field wavers across the picture. Where the noise is 0.5 the change
            // runs from v = 0.25 to v = 0.55.
            const float field =
                smoothStep(0.25f, 0.55f, v + 0.1f * (fbm(u * 2.0f, 0.5f, seed, 2) - 0.5f));
            const float blotch = fbm(u * 3.0f, v * 3.0f, seed + 1, 3);
            const Color sky = mixColor(rgb(96, 150, 210), rgb(170, 200, 226), v * 2.0f);
            const Color leaves =
                mixColor(rgb(50, 90, 36), rgb(150, 160, 50), smoothStep(0.4f, 0.7f, blotch));
            canvas.at(x, y) = mixColor(sky, leaves, field);
        }
    }
    Rng rng(seed + 2);
    QImage layer(canvas.width(), canvas.height(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    QPainter p(&layer);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 40; ++i) {
        const float r = rng.range(0.01f, 0.04f) * h;
        const QPointF c(rng.unit() * canvas.width(), rng.range(0.3f, 1.0f) * h);
        const bool sunny = rng.unit() < 0.5f;
        p.setBrush(sunny ? QColor(250, 220, 90, 90) : QColor(200, 230, 150, 70));
        p.drawEllipse(c, r, r);
    }
    // The painter has to let go of the layer before the layer is blurred and composited.
    p.end();
    // The added 1 keeps the blur at one or more where the product truncates to zero: a unit of 100
    // gives 0 + 1, a unit of 600 gives 3 + 1.
    blurLayer(layer, static_cast<int>(0.006f * h) + 1);
    canvas.composite(layer);
}

// The petal is laid out along the x axis of a frame whose origin is the flower's centre, then
// turned into place. The width sets the control points rather than the outline, so each side
// bulges to only about 0.64 of it.
void drawPetal(QPainter& p, QPointF centre, float angle, float inner, float outer, float width,
               QColor base, QColor tip) {
    // Saving and restoring keeps the rotation and the midrib's pen from reaching the next petal or
    // the disc.
    p.save();
    p.translate(centre);
    // QPainter turns in degrees while the angle comes in radians. The translation comes first so
    // that the petal pivots about the flower's centre.
    p.rotate(angle * 180.0f / 3.14159265f);
    QPainterPath petal;
    petal.moveTo(inner, 0);
    petal.cubicTo(inner + (outer - inner) * 0.3f, -width, outer - (outer - inner) * 0.2f,
                  -width * 0.7f, outer, 0);
    petal.cubicTo(outer - (outer - inner) * 0.2f, width * 0.7f, inner + (outer - inner) * 0.3f,
                  width, inner, 0);
    QLinearGradient g(inner, 0, outer, 0);
    g.setColorAt(0.0, base);
    g.setColorAt(1.0, tip);
    p.fillPath(petal, g);
    // The midrib and the fold along it.
    p.setPen(QPen(base.darker(125), std::max(1.0f, width * 0.08f)));
    p.drawLine(QPointF(inner + (outer - inner) * 0.1f, 0), QPointF(outer * 0.95f, 0));
    p.setPen(Qt::NoPen);
    p.restore();
}

// Painting runs from back to front: shaded ring, lit ring, disc, florets. The painter must arrive
// without a pen, or the ellipses would be outlined.
void drawFlowerHead(QPainter& p, QPointF centre, float radius, Rng& rng) {
    const float disc = radius * 0.42f;
    for (int ring = 0; ring < 2; ++ring) {
        const int count = 21;
        const float shade = ring == 0 ? 0.78f : 1.0f; // the back ring lies in shadow
        for (int i = 0; i < count; ++i) {
            // The second ring is turned by half a step, about 0.15 radians, to fill the gaps of
            // the first. Two neighbours can drift at most 0.12 towards each other out of a spacing
            // of 0.30, so they keep their order.
            const float angle = (i + 0.5f * ring) * 6.2831853f / count + rng.range(-0.06f, 0.06f);
            const float outer = radius * rng.range(0.9f, 1.05f);
            const QColor base = QColor::fromRgbF(0.86f * shade, 0.52f * shade, 0.04f);
            const QColor tip =
                QColor::fromRgbF(std::min(1.0f, 1.0f * shade + 0.05f), 0.8f * shade, 0.16f * shade);
            // Petals start at 0.8 of the disc's radius, so the disc painted later covers their
            // roots.
            drawPetal(p, centre, angle, disc * 0.8f, outer, radius * 0.13f, base, tip);
        }
    }
    QRadialGradient g(centre, disc);
    g.setColorAt(0.0, QColor(70, 50, 20));
    g.setColorAt(0.8, QColor(60, 34, 14));
    g.setColorAt(1.0, QColor(90, 60, 20));
    p.setBrush(g);
    p.drawEllipse(centre, disc, disc);
    // Florets in the sunflower's spiral: each a small lit bump.
    const int florets = 900;
    // A radius growing with the square root of n gives each floret an equal share of area. With a
    // disc of 126 pixels the step is 4.2, and floret 225 sits at 63, half way out with a quarter
    // of the florets inside.
    const float step = disc / std::sqrt(static_cast<float>(florets));
    for (int n = 1; n < florets; ++n) {
        const float r = step * std::sqrt(static_cast<float>(n));
        const QPointF at =
            centre + QPointF(r * std::cos(n * kGoldenAngle), r * std::sin(n * kGoldenAngle));
        const float t = r / disc;
        // Since t is the square root of n / 900, floret 100 (t = 0.33) is green, 400 (0.67) dark
        // brown and 625 (0.83) tan.
        const QColor body =
            t < 0.45f ? QColor(96, 88, 30) : (t < 0.8f ? QColor(70, 40, 16) : QColor(150, 100, 30));
        p.setBrush(body);
        p.drawEllipse(at, step * 0.45f, step * 0.45f);
        p.setBrush(QColor(255, 230, 160, 70));
        p.drawEllipse(at - QPointF(step * 0.12f, step * 0.12f), step * 0.18f, step * 0.18f);
    }
}

// The stem starts at the flower's centre, so this has to run before drawFlowerHead covers its
// upper end.
void drawStemAndLeaf(QPainter& p, QPointF head, float radius, float bottom) {
    QLinearGradient stem(head.x() - radius * 0.06f, 0, head.x() + radius * 0.06f, 0);
    stem.setColorAt(0.0, QColor(40, 80, 30));
    stem.setColorAt(0.7, QColor(100, 150, 60));
    stem.setColorAt(1.0, QColor(60, 100, 40));
    p.fillRect(QRectF(head.x() - radius * 0.06f, head.y(), radius * 0.12f, bottom - head.y()),
               stem);
    QPainterPath leaf;
    // Petals reach at most 1.05 radii, so a root 1.4 radii down lies clear of them.
    const QPointF root(head.x(), head.y() + radius * 1.4f);
    leaf.moveTo(root);
    leaf.cubicTo(root + QPointF(radius * 0.3f, -radius * 0.5f),
                 root + QPointF(radius * 0.9f, -radius * 0.4f),
                 root + QPointF(radius * 1.2f, -radius * 0.05f));
    leaf.cubicTo(root + QPointF(radius * 0.9f, radius * 0.3f),
                 root + QPointF(radius * 0.4f, radius * 0.3f), root);
    QLinearGradient leafLight(root, root + QPointF(radius * 1.2f, -radius * 0.3f));
    leafLight.setColorAt(0.0, QColor(50, 100, 36));
    leafLight.setColorAt(1.0, QColor(110, 160, 60));
    p.fillPath(leaf, leafLight);
    p.setPen(QPen(QColor(150, 190, 100), std::max(1.0f, radius * 0.015f)));
    p.drawLine(root, root + QPointF(radius * 1.15f, -radius * 0.06f));
    // No save and restore is used here, so the pen must be switched off again for the flower head
    // that follows.
    p.setPen(Qt::NoPen);
}

} // namespace

void paintSunflower(Canvas& canvas, std::uint32_t seed) {
    paintBokeh(canvas, seed);
    // One generator serves both flowers, so a draw added to or removed from the back one also
    // changes the front one.
    Rng rng(seed + 3);
    const float h = canvas.unit();
    const float w = static_cast<float>(canvas.width());

    // A second flower further back, out of focus.
    QImage back(canvas.width(), canvas.height(), QImage::Format_ARGB32_Premultiplied);
    back.fill(Qt::transparent);
    QPainter bp(&back);
    bp.setRenderHint(QPainter::Antialiasing);
    bp.setPen(Qt::NoPen);
    // The seed decides which side each flower stands on.
    const bool mirrored = (hash32(seed) & 1U) != 0;
    // Mirroring maps 0.2 to 0.8. The back flower's range of 0.14 to 0.24 and the front one's of
    // 0.55 to 0.64 flip together, so they stay apart.
    const auto across = [&](float x) { return w * (mirrored ? 1.0f - x : x); };
    const QPointF backCentre(across(rng.range(0.14f, 0.24f)), h * rng.range(0.16f, 0.28f));
    drawStemAndLeaf(bp, backCentre, h * 0.16f, h);
    drawFlowerHead(bp, backCentre, h * 0.16f, rng);
    bp.end();
    blurLayer(back, static_cast<int>(0.012f * h) + 1);
    canvas.composite(back);

    QImage front(canvas.width(), canvas.height(), QImage::Format_ARGB32_Premultiplied);
    front.fill(Qt::transparent);
    QPainter fp(&front);
    fp.setRenderHint(QPainter::Antialiasing);
    fp.setPen(Qt::NoPen);
    const QPointF centre(across(rng.range(0.55f, 0.64f)), h * rng.range(0.4f, 0.5f));
    const float radius = h * rng.range(0.28f, 0.36f);
    drawStemAndLeaf(fp, centre, radius, h);
    drawFlowerHead(fp, centre, radius, rng);
    fp.end();
    canvas.composite(front);
}

} // namespace mrl::photogen
